// The browser game's tests: velsker-service on loopback serving the built
// game at /play, Debian's Chromium driven by puppeteer-core, and the native
// program beside it for the same scripts.
//
//   node run.mjs --service PATH --native PATH --web-root DIR --replays DIR
//
// Each case prints one line ("ok", or "FAIL" and why) with what it measured;
// the run exits 1 when a case failed, 2 when something it needs is missing.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { assert, cases, launchBrowser, openPage, parseOptions, recordKeys, startService, until } from "./harness.mjs";

const options = parseOptions(process.argv, ["service", "native", "web-root", "replays"], "run.mjs");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "velsker-web-"));
const run = cases();
const check = run.check;

// The native headless program on the same script: its state log and,
// when asked, its screenshot of one frame.
function native(script, frames, extra = []) {
  const name = path.basename(script, ".script");
  const log = path.join(work, `${name}-native.jsonl`);
  const result = spawnSync(options.native, ["--headless", "--script", script, "--frames", String(frames),
    "--state-log", log, "--settings", path.join(work, `${name}-settings-${frames}`), ...extra], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`the native program failed: ${result.stderr}`);
  return fs.readFileSync(log, "utf8");
}

const service = await startService(options.service, options["web-root"], work);
const origin = service.origin;
const browser = await launchBrowser();
const open = (url) => openPage(browser, url);

let live;
await check("the page loads and shows the title", async () => {
  const begun = Date.now();
  live = await open(`${origin}/play/`);
  await until(live, () => window.velskerStarted !== undefined, "the first frame");
  const shown = Date.now() - begun;
  const state = await live.evaluate(() => window.velskerState());
  assert(state && state.titleShowing, "the title is not showing: " + JSON.stringify(state).slice(0, 200));
  assert(live.errors.length === 0, "console errors: " + live.errors.join(" | "));
  await live.screenshot({ path: path.join(work, "title.png") });
  return `first frame ${shown} ms after navigation`;
});

await check("keys start a game and move the bartender", async () => {
  await live.focus("#game");
  await live.keyboard.press("Space");
  await until(live, () => window.velskerState().scene === "play", "the game's start");
  const before = await live.evaluate(() => window.velskerState().bartender.lane);
  await live.keyboard.press("ArrowDown");
  await until(live, (lane) => window.velskerState().bartender.lane !== lane, "the bartender's move", 5000, before);
  const after = await live.evaluate(() => window.velskerState().bartender.lane);
  return `lane ${before} -> ${after}`;
});

await check("a menu command in both languages", async () => {
  const captions = () => live.$$eval("#menubar > .menu > button", (items) => items.map((item) => item.textContent));
  const english = 40025;
  const german = 40026;
  const choose = (id) => live.evaluate((command) => {
    document.querySelector(`#menubar [data-command="${command}"]`).click();
  }, id);
  await choose(english);
  await until(live, () => [...document.querySelectorAll("#menubar > .menu > button")].some((b) => b.textContent === "Game"),
    "the English menu");
  const inEnglish = (await captions()).join(",");
  await choose(german);
  await until(live, () => [...document.querySelectorAll("#menubar > .menu > button")].some((b) => b.textContent === "Spiel"),
    "the German menu");
  return `${inEnglish} / ${(await captions()).join(",")}`;
});

// The page hidden (its visibility overridden, as a background tab's reads)
// and also frozen by the browser: the game's clock stands still, so no
// frame runs meanwhile and none are caught up afterwards; the sound pauses
// with it.
for (const [how, frozen] of [["hidden", false], ["hidden and frozen", true]]) {
  await check(`the game stands still while the page is ${how}`, async () => {
    const span = 3000;
    const show = (visible) => live.evaluate((shown) => {
      if (window.freezes === undefined) {
        window.freezes = 0;
        document.addEventListener("freeze", () => ++window.freezes);
      }
      Object.defineProperty(document, "visibilityState", { value: shown ? "visible" : "hidden", configurable: true });
      Object.defineProperty(document, "hidden", { value: !shown, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
      return { state: window.velskerState(), audio: velskerAudio.status().context, clock: velskerClock.now(),
        at: performance.now(), freezes: window.freezes };
    }, visible);
    const client = await live.createCDPSession();
    const left = await show(false);
    assert(left.state.scene === "play", `not in play: ${left.state.scene}`);
    if (frozen) await client.send("Page.setWebLifecycleState", { state: "frozen" });
    await new Promise((resolve) => setTimeout(resolve, span));
    if (frozen) await client.send("Page.setWebLifecycleState", { state: "active" });
    const meanwhile = await live.evaluate(() => ({ state: window.velskerState(), audio: velskerAudio.status().context,
      clock: velskerClock.now() }));
    const back = await show(true);
    await client.detach();
    assert(back.freezes - left.freezes === (frozen ? 1 : 0), `the page was frozen ${back.freezes - left.freezes} times`);
    assert(JSON.stringify(meanwhile.state) === JSON.stringify(left.state),
      `the game went on from frame ${left.state.frame} to ${meanwhile.state.frame}`);
    assert(meanwhile.clock - left.clock < 1, `the clock went on by ${(meanwhile.clock - left.clock).toFixed(1)} ms`);
    assert(meanwhile.audio === "suspended", `the audio was ${meanwhile.audio} while hidden`);
    // Shown again it goes on at its pace, a frame every 40 ms, where
    // catching up would play the span's 75 at once.
    await new Promise((resolve) => setTimeout(resolve, 500));
    const after = await live.evaluate(() => ({ state: window.velskerState(), audio: velskerAudio.status().context,
      at: performance.now() }));
    const played = after.state.frame - back.state.frame;
    const since = after.at - back.at;
    assert(played > 0 && played <= since / 40 + 3, `${played} frames in the ${since.toFixed(0)} ms after it was shown`);
    assert(after.state.scene === "play", `the game is ${after.state.scene} after it was shown`);
    assert(after.audio === "running", `the audio is ${after.audio} after it was shown`);
    assert(live.errors.length === 0, "console errors: " + live.errors.join(" | "));
    return `frame ${left.state.frame} for ${span} ms, then ${played} frames in ${since.toFixed(0)} ms`;
  });
}

// A fresh page at the title, the keys that reach the game's key source
// recorded.
async function openAtTitle() {
  const page = await open(`${origin}/play/`);
  await until(page, () => window.velskerStarted !== undefined, "the first frame");
  await recordKeys(page);
  await page.focus("#game");
  return page;
}
const menuNow = (page) => page.evaluate(() => {
  const menus = [...document.querySelectorAll("#menubar > .menu")].filter((menu) => menu.querySelector("li"));
  const focused = document.activeElement;
  return { open: menus.findIndex((menu) => menu.classList.contains("open")),
    item: focused.getAttribute("role") === "menuitem" ? focused.dataset.command : null,
    title: focused.closest("#menubar > .menu") ? menus.indexOf(focused.closest("#menubar > .menu")) : -1,
    game: focused.id === "game", keys: window.keysSeen.slice(), state: window.velskerState() };
});
const choose = (page, id) => page.evaluate((command) => {
  document.querySelector(`#menubar [data-command="${command}"]`).click();
}, id);

await check("the menu bar from the keyboard takes the keys until Esc gives them back", async () => {
  const page = await openAtTitle();
  const noted = [];
  // Each step: the keys pressed, and the open menu (its index, -1 for none)
  // and the current item's command that follow.
  const menuKeys = [
    [["Alt"], 0, "40001"],
    [["ArrowDown"], 0, "40028"],
    [["ArrowUp", "ArrowUp"], 0, "40024"],
    [["ArrowRight"], 1, "40002"],
    [["ArrowLeft", "ArrowLeft"], -2, null],
    [["ArrowRight"], 0, "40001"],
    [["Space"], 0, "40001"],
    [["Escape"], -1, null],
    [["F10"], 0, "40001"],
    [["F10"], -1, null],
  ];
  const count = await page.$$eval("#menubar > .menu", (menus) => menus.filter((m) => m.querySelector("li")).length);
  for (const [keys, wantOpen, wantItem] of menuKeys) {
    for (const key of keys) await page.keyboard.press(key);
    const now = await menuNow(page);
    // -2: the last menu, round the start.
    const open = wantOpen === -2 ? count - 1 : wantOpen;
    assert(now.open === open, `after ${keys.join("+")} menu ${now.open} is open, not ${open}`);
    if (wantItem) assert(now.item === wantItem, `after ${keys.join("+")} the item is ${now.item}, not ${wantItem}`);
    if (open < 0) assert(now.game, `after ${keys.join("+")} the keys are not the game's`);
    noted.push(`${keys.join("+")}:${now.open}/${now.item}`);
    if (keys[0] === "ArrowDown") await page.screenshot({ path: path.join(work, "menu-keys.png") });
  }
  const untouched = await menuNow(page);
  assert(untouched.keys.length === 0, `the game saw the keys ${untouched.keys} while the menu bar had them`);
  assert(untouched.state.titleShowing, "a key pressed in the menus left the title: " + untouched.state.scene);
  // Tab reaches a title and Enter opens it; Enter on an item runs its
  // command (English, from the language menu).
  await page.keyboard.press("Tab");
  const tabbed = await menuNow(page);
  assert(tabbed.title === 0 && tabbed.open < 0, `Tab reached title ${tabbed.title}, menu ${tabbed.open} open`);
  await page.keyboard.press("Enter");
  assert((await menuNow(page)).item === "40001", "Enter on a title did not open its menu");
  const language = await page.evaluate(() => {
    const menus = [...document.querySelectorAll("#menubar > .menu")].filter((m) => m.querySelector("li"));
    const menu = menus.findIndex((m) => m.querySelector('[data-command="40025"]'));
    const items = [...menus[menu].querySelectorAll("li button")].filter((b) => !b.disabled);
    return { menu, item: items.findIndex((b) => b.dataset.command === "40025") };
  });
  for (let i = 0; i < language.menu; ++i) await page.keyboard.press("ArrowRight");
  for (let i = 0; i < language.item; ++i) await page.keyboard.press("ArrowDown");
  assert((await menuNow(page)).item === "40025", "the arrows did not reach the English item");
  await page.keyboard.press("Enter");
  await until(page, () => document.querySelector("#menubar > .menu > button").textContent === "Game", "the English menu");
  const back = await menuNow(page);
  assert(back.open < 0 && back.game, "the menu stayed open after its command");
  // A menu opened with the mouse takes the keys as well.
  await page.evaluate(() => document.querySelector("#menubar > .menu > button")
    .dispatchEvent(new MouseEvent("mousedown", { bubbles: true })));
  await page.keyboard.press("Space");
  await page.keyboard.press("Escape");
  const afterMouse = await menuNow(page);
  assert(afterMouse.open < 0 && afterMouse.keys.length === 0 && afterMouse.state.titleShowing,
    `with the mouse's menu open: menu ${afterMouse.open}, keys ${afterMouse.keys}`);
  // The keys are the game's again: Space starts a game.
  await page.keyboard.press("Space");
  await until(page, () => window.velskerState().scene === "play", "the game's start after Esc");
  assert(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await page.close();
  return noted.join(" ");
});

// Both orders, so that each language is chosen from the other one.
for (const [language, command, title, text, again] of [
  ["German", 40026, "Spiel", "Das Spiel ist beendet.", "Noch einmal spielen"],
  ["English", 40025, "Game", "The game has ended.", "Play again"],
  ["German", 40026, "Spiel", "Das Spiel ist beendet.", "Noch einmal spielen"]]) {
  await check(`Ctrl+Q quits, and the page says so in ${language} and plays again`, async () => {
    const page = await openAtTitle();
    await choose(page, command);
    await until(page, (caption) => document.querySelector("#menubar > .menu > button").textContent === caption,
      `the ${language} menu`, 10000, title);
    await page.focus("#game");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyQ");
    await page.keyboard.up("Control");
    await until(page, () => document.getElementById("ended") !== null, "the ended state");
    const shown = await page.evaluate(() => {
      const panel = document.getElementById("ended");
      return { text: panel.querySelector("p").textContent, again: panel.querySelector("button").textContent,
        lang: panel.lang, focused: document.activeElement === panel.querySelector("button"),
        menus: document.querySelectorAll("#menubar button").length,
        buttons: document.querySelectorAll("#buttons button").length, state: window.velskerState() };
    });
    await page.screenshot({ path: path.join(work, `ended-${language}.png`) });
    assert(shown.text === text && shown.again === again, `the page says "${shown.text}" / "${shown.again}"`);
    assert(shown.lang === (language === "German" ? "de" : "en"), `the panel's language is ${shown.lang}`);
    assert(shown.menus === 0 && shown.buttons === 0, `${shown.menus} menu and ${shown.buttons} push buttons remain`);
    assert(shown.state === null, "the ended program still gives a state");
    assert(shown.focused, "the button to play again does not have the focus");
    await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.keyboard.press("Enter")]);
    await until(page, () => window.velskerStarted !== undefined, "the first frame after playing again");
    const state = await page.evaluate(() => window.velskerState());
    assert(state && state.titleShowing, "the game did not start again");
    assert(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
    await page.close();
    return `"${shown.text}", "${shown.again}", then the title again`;
  });
}

for (const [name, frames, online] of [["short-game", 300, false], ["best-score-register", 1650, true]]) {
  await check(`the replay ${name} gives the native program's state log`, async () => {
    const script = path.join(options.replays, `${name}.script`);
    const server = online ? `127.0.0.1:${service.port}` : "";
    const expected = native(script, frames, online ? ["--score-server", server] : []);
    const page = await open(`${origin}/play/?replay`);
    const result = await page.evaluate((text, count, host) => window.velskerReplay(text, count, host),
      fs.readFileSync(script, "utf8"), frames, server);
    await page.close();
    assert(result.status === 0, `the replay ended with ${result.status}`);
    const a = expected.split("\n");
    const b = result.stateLog.split("\n");
    const first = a.findIndex((line, i) => line !== b[i]);
    assert(a.length === b.length && first < 0, `they differ from line ${first + 1}`);
    return `${frames} frames alike`;
  });
}

await check("the canvas shows the native program's picture", async () => {
  const script = path.join(options.replays, "short-game.script");
  const frame = 250;
  const picture = path.join(work, "native-frame.png");
  native(script, frame + 1, ["--screenshot", `${frame}:${picture}`]);
  const page = await open(`${origin}/play/?replay`);
  await page.evaluate((text, count) => window.velskerReplay(text, count), fs.readFileSync(script, "utf8"), frame + 1);
  const png = "data:image/png;base64," + fs.readFileSync(picture).toString("base64");
  const result = await page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const scratch = document.createElement("canvas");
    scratch.width = image.width;
    scratch.height = image.height;
    const context = scratch.getContext("2d");
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, image.width, image.height).data;
    const shown = velskerProgram.velskerPage.lastFrame;
    const got = document.getElementById("screen").getContext("2d")
      .getImageData(shown.x, shown.y, image.width, image.height).data;
    let differing = 0;
    for (let i = 0; i < want.length; ++i) if (want[i] !== got[i]) ++differing;
    return { width: image.width, height: image.height, shown, differing };
  }, png);
  await page.close();
  assert(result.width === result.shown.width && result.height === result.shown.height,
    `sizes ${result.width}x${result.height} and ${result.shown.width}x${result.shown.height}`);
  assert(result.differing === 0, `${result.differing} bytes differ`);
  return `frame ${frame}, ${result.width}x${result.height} alike`;
});

await check("a best score registered through the page's dialogs shows on the high-score page", async () => {
  const login = "web-player@bar.example";
  const password = "pw-web-1";
  const form = new URLSearchParams({ login, password });
  const signedUp = await fetch(`${origin}/signup.asp`, { method: "POST", body: form });
  assert(signedUp.status === 200, `sign-up answered ${signedUp.status}`);
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  // The game's clock four times as fast, so that a game is over in seconds.
  await page.evaluateOnNewDocument(() => {
    const now = performance.now.bind(performance);
    const start = now();
    performance.now = () => start + (now() - start) * 4;
    const timeout = window.setTimeout.bind(window);
    window.setTimeout = (callback, delay, ...rest) => timeout(callback, (delay || 0) / 4, ...rest);
  });
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  await page.goto(`${origin}/play/`, { waitUntil: "load" });
  await until(page, () => window.velskerStarted !== undefined, "the first frame");
  // Links are recorded, not opened: a new tab would hide the game's.
  await page.evaluate(() => { velskerProgram.velskerPage.openLink = () => true; });
  const top = (kind) => page.waitForFunction((k) => {
    const all = document.querySelectorAll("dialog[open]");
    return all.length > 0 && all[all.length - 1].classList.contains("velsker-" + k);
  }, { timeout: 90000, polling: 50 }, kind);
  await page.focus("#game");
  // The first guest served, then the game lets the guests use up the
  // warnings: over, with a best score.
  await page.keyboard.press("Space");
  await new Promise((resolve) => setTimeout(resolve, 350));
  await page.keyboard.press("Space");
  await top("question");
  await page.keyboard.press("Enter");
  await top("register");
  await page.keyboard.type(login);
  await page.keyboard.press("Tab");
  await page.keyboard.type(password);
  await page.keyboard.press("Enter");
  // The thanks for a registered score, over the form.
  await top("message");
  const thanks = await page.evaluate(() => [...document.querySelectorAll("dialog[open]")].at(-1).innerText);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => !document.querySelector("dialog[open]"), { timeout: 10000 });
  await page.close();
  const scores = await (await fetch(`${origin}/highscores.asp?gameid=73`)).text();
  // The public page names a member by the login's part before the domain.
  const shown = login.slice(0, login.indexOf("@") + 2) + "…";
  assert(scores.includes(shown), "the member is not on the high-score page; the page said: " + thanks.slice(0, 120));
  assert(!scores.includes(login), "the high-score page shows the whole login");
  return `"${thanks.replace(/\s+/g, " ").slice(0, 60)}…", and the score is listed`;
});

// The View menu's scale items (their commands) and the ticked one, and the
// canvas's CSS box.
const scaleView = (page) => page.evaluate(() => {
  const items = [...document.querySelectorAll('#menubar [data-command^="401"]')];
  const box = document.getElementById("screen").getBoundingClientRect();
  return { items: items.map((item) => Number(item.dataset.command) - 40100),
    ticked: items.filter((item) => item.classList.contains("checked")).map((item) => Number(item.dataset.command) - 40100),
    width: box.width, height: box.height };
});
// A page of its own storage at that viewport, once its first frame is drawn.
async function openSized(context, width, height) {
  const page = await openPage(context, `${origin}/play/`, { width, height });
  await until(page, () => window.velskerStarted !== undefined, "the first frame");
  return page;
}

await check("the View menu offers the scales that fit, ticks the shown one and keeps the chosen one", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openSized(context, 1280, 800);
    const shown = (want) => JSON.stringify(want);
    const expect = async (what, want) => {
      const view = await scaleView(page);
      const got = { items: view.items, ticked: view.ticked, width: view.width, height: view.height };
      assert(shown(got) === shown(want), `${what}: ${shown(got)}, not ${shown(want)}`);
    };
    const choose = async (scale) => {
      await page.evaluate((command) => document.querySelector(`#menubar [data-command="${command}"]`).click(),
        40100 + scale);
      await until(page, (command) => document.querySelector(`#menubar [data-command="${command}"]`)
        .classList.contains("checked"), `the tick of ${scale}x`, 5000, 40100 + scale);
    };
    await expect("at the start", { items: [1, 2], ticked: [2], width: 1104, height: 600 });
    await page.screenshot({ path: path.join(work, "scale-1280x800.png") });
    await choose(1);
    await expect("after 1x", { items: [1, 2], ticked: [1], width: 552, height: 300 });
    await choose(2);
    await expect("after 2x", { items: [1, 2], ticked: [2], width: 1104, height: 600 });
    await choose(1);
    await page.reload({ waitUntil: "load" });
    await until(page, () => window.velskerStarted !== undefined, "the first frame after the reload");
    await expect("after a reload", { items: [1, 2], ticked: [1], width: 552, height: 300 });
    assert(page.errors.length === 0, "page errors: " + page.errors.join(" | "));
  } finally {
    await context.close();
  }
  return "1x and 2x at 1280x800; 1x kept over a reload";
});

await check("full screen shows the picture at least as large as the window", async () => {
  const notes = [];
  for (const [width, height] of [[1366, 768], [1920, 1080]]) {
    const context = await browser.createBrowserContext();
    try {
      const page = await openSized(context, width, height);
      const windowed = await scaleView(page);
      await page.focus("#game");
      await page.keyboard.press("F11");
      await until(page, () => document.fullscreenElement !== null, `full screen at ${width}x${height}`);
      // The page lays out anew on the change of mode's event, which comes
      // before the next frame's callbacks.
      const nextFrame = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
      await nextFrame();
      const full = await scaleView(page);
      await page.screenshot({ path: path.join(work, `fullscreen-${width}x${height}.png`) });
      assert(full.width >= windowed.width && full.height >= windowed.height,
        `${width}x${height}: full screen ${full.width}x${full.height}, windowed ${windowed.width}x${windowed.height}`);
      assert(full.width <= width && full.height <= height, `${width}x${height}: ${full.width}x${full.height} overflows`);
      assert(JSON.stringify(full.ticked) === JSON.stringify(windowed.ticked), `${width}x${height}: the tick moved to ${full.ticked}`);
      await page.keyboard.press("F11");
      await until(page, () => document.fullscreenElement === null, `leaving full screen at ${width}x${height}`);
      await nextFrame();
      const back = await scaleView(page);
      assert(back.width === windowed.width && back.height === windowed.height,
        `${width}x${height}: back at ${back.width}x${back.height}, not ${windowed.width}x${windowed.height}`);
      assert(page.errors.length === 0, "page errors: " + page.errors.join(" | "));
      notes.push(`${width}x${height} ${windowed.width}x${windowed.height} -> ${Math.round(full.width)}x${Math.round(full.height)}`);
    } finally {
      await context.close();
    }
  }
  return notes.join(", ");
});

await check("sound: the tune through the synthesiser, the effects over it", async () => {
  const here = path.dirname(new URL(import.meta.url).pathname);
  const result = spawnSync(process.execPath, [path.join(here, "sound.mjs"), `${origin}/play/`],
    { encoding: "utf8", timeout: 120000 });
  assert(result.status === 0, (result.stdout + result.stderr).trim().split("\n").slice(-3).join(" | "));
  return result.stdout.trim().split("\n").find((line) => line.startsWith("sound:"))?.replace("sound: ", "") || "";
});

await browser.close();
service.child.kill();
if (run.failures === 0 && !process.env.KEEP_WORK) fs.rmSync(work, { recursive: true, force: true });
else console.log(`run.mjs: kept ${work}`);
process.exit(run.failures === 0 ? 0 : 1);
