// The browser game on phones and tablets: the layout at every width from
// 320 CSS px up, the touch controls driven by real touch events (CDP
// Input.dispatchTouchEvent, several fingers at once), and a touch game
// recorded as script key lines giving the same state log in the page and in
// the native headless program.
//
//   node phone.test.mjs --service PATH --native PATH --web-root DIR
//
// Screenshots go to VELSKER_SHOTS when it names a folder, else to the run's
// work folder. Each case prints one line ("ok", or "FAIL" and why); the run
// exits 1 when a case failed, 2 when something it needs is missing.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { assert, cases, launchBrowser, openPage, parseOptions, startService, until } from "./harness.mjs";

const options = parseOptions(process.argv, ["service", "native", "web-root"], "phone.test.mjs");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "velsker-phone-"));
const shots = process.env.VELSKER_SHOTS && fs.existsSync(process.env.VELSKER_SHOTS) ? process.env.VELSKER_SHOTS : work;
const run = cases();
const check = run.check;

const service = await startService(options.service, options["web-root"], work);
const browser = await launchBrowser();
const phone = { hasTouch: true, isMobile: true };

// A page of its own storage at that viewport, once its first frame is drawn.
async function openSized(viewport) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, `${service.origin}/play/`, viewport);
  await until(page, () => window.velskerStarted !== undefined, "the first frame");
  page.context = context;
  return page;
}

// Every box that must be in reach, with what it is, and the page's measures.
const measure = (page) => page.evaluate(() => {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { name: element.getAttribute("aria-label") || element.textContent.trim().slice(0, 20) || element.className,
      left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const game = document.getElementById("game");
  const seen = (element) => element.getClientRects().length > 0;
  return { innerWidth, innerHeight, scrollWidth: document.documentElement.scrollWidth,
    compact: game.classList.contains("compact"), touch: game.classList.contains("touch"),
    bar: document.getElementById("menubar").offsetHeight,
    titles: [...document.querySelectorAll("#menubar > *")].filter(seen).map(box),
    buttons: [...document.querySelectorAll("#buttons button")].filter(seen).map(box),
    controls: [...document.querySelectorAll(".touch-control, .pad .arm")].filter((e) => !e.classList.contains("pad"))
      .filter(seen).map(box),
    view: box(document.getElementById("view")), canvas: box(document.getElementById("screen")),
    frame: velskerProgram.velskerPage.lastFrame };
});
const outside = (boxes, width, height) => boxes.filter((b) => b.left < -0.5 || b.top < -0.5 || b.right > width + 0.5 ||
  b.bottom > height + 0.5).map((b) => `${b.name} at ${Math.round(b.left)},${Math.round(b.top)}-` +
  `${Math.round(b.right)},${Math.round(b.bottom)}`);
const small = (boxes) => boxes.filter((b) => b.height < 44 || b.width < 44)
  .map((b) => `${b.name} ${b.width}x${b.height}`);

// Each viewport: whether it is touch, and what the picture's box must be.
const viewports = [
  ["phone upright", { width: 390, height: 844, deviceScaleFactor: 3, ...phone }],
  ["phone on its side", { width: 844, height: 390, deviceScaleFactor: 3, ...phone }],
  ["tablet", { width: 768, height: 1024, deviceScaleFactor: 2, ...phone }],
  ["small phone", { width: 320, height: 568, deviceScaleFactor: 2, ...phone }],
  ["desktop", { width: 1280, height: 800 }],
];
for (const [name, viewport] of viewports) {
  await check(`${name} ${viewport.width}x${viewport.height}: everything in reach, the controls ${
    viewport.hasTouch ? "shown" : "hidden"}`, async () => {
    const page = await openSized(viewport);
    try {
      const { width, height } = viewport;
      const file = `${width}x${height}`;
      const at = await measure(page);
      await page.screenshot({ path: path.join(shots, `phone-${file}.png`) });
      assert(at.innerWidth === width, `the layout viewport is ${at.innerWidth} wide, not ${width}`);
      assert(at.scrollWidth <= at.innerWidth, `the page is ${at.scrollWidth} wide in ${at.innerWidth}`);
      const off = outside([...at.titles, ...at.controls, at.view], width, height);
      assert(off.length === 0, "outside the viewport: " + off.join(", "));
      assert(at.touch === Boolean(viewport.hasTouch), `the touch controls are ${at.touch ? "shown" : "hidden"}`);
      assert(!viewport.hasTouch || at.controls.length === 8, `${at.controls.length} touch controls`);
      const tiny = small(at.controls);
      assert(tiny.length === 0, "controls under 44 px: " + tiny.join(", "));
      let scale = at.view.width / at.frame.width;
      if (!viewport.hasTouch) {
        // Today's desktop window: 2x with the push buttons beside the picture.
        assert(!at.compact && at.canvas.width === 1104 && at.canvas.height === 600,
          `the desktop window is ${at.canvas.width}x${at.canvas.height}`);
        scale = at.canvas.width / 552;
      } else if (height > width) {
        // Upright: the whole scale that fills most of the width, else the
        // fraction that fills it.
        const fit = width / at.frame.width;
        const want = Math.floor(fit) >= 0.85 * fit ? Math.floor(fit) : fit;
        assert(Math.abs(scale - want) < 0.01, `the picture's scale is ${scale.toFixed(3)}, not ${want.toFixed(3)}`);
      } else {
        assert(Math.abs(at.view.height - (height - at.bar)) < 1,
          `the picture is ${at.view.height} tall in the ${height - at.bar} below the menu bar`);
      }
      // Each menu opened, its items in reach.
      const menus = await page.$$eval("#menubar > .menu", (all) => all.filter((m) => m.querySelector("li")).length);
      for (let i = 0; i < menus; ++i) {
        const items = await page.evaluate((index) => {
          const menu = [...document.querySelectorAll("#menubar > .menu")].filter((m) => m.querySelector("li"))[index];
          menu.querySelector(":scope > button").dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
          return [...menu.querySelectorAll("li button")].map((item) => {
            const r = item.getBoundingClientRect();
            return { name: item.textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom,
              width: r.width, height: r.height };
          });
        }, i);
        const out = outside(items, width, height);
        assert(out.length === 0, `menu ${i + 1}: outside the viewport: ${out.join(", ")}`);
        if (at.compact) {
          const low = items.filter((item) => item.height < 44).map((item) => item.name);
          assert(low.length === 0, `menu ${i + 1}: items under 44 px: ${low.join(", ")}`);
        }
        if (i === menus - 1) await page.screenshot({ path: path.join(shots, `phone-${file}-menu.png`) });
      }
      // The push buttons: beside the picture on the desktop, in the sheet
      // behind the menu bar's control on a narrow page.
      if (at.compact) {
        await page.evaluate(() => document.querySelector("#menubar > .more").click());
        await page.screenshot({ path: path.join(shots, `phone-${file}-buttons.png`) });
      }
      const sheet = await measure(page);
      assert(sheet.buttons.length === 7, `${sheet.buttons.length} push buttons shown`);
      const outButtons = outside(sheet.buttons, width, height);
      assert(outButtons.length === 0, "push buttons outside the viewport: " + outButtons.join(", "));
      if (at.compact) {
        const low = sheet.buttons.filter((b) => b.height < 44).map((b) => b.name);
        assert(low.length === 0, "push buttons under 44 px: " + low.join(", "));
        // A tap on one is the program's click: the first shows the rules,
        // and the sheet closes.
        await page.tap("#buttons button");
        await until(page, () => document.querySelector("dialog.velsker-information[open]") !== null,
          "the rules from the sheet's first button");
        assert(await page.evaluate(() => !document.getElementById("game").classList.contains("sheet")),
          "the sheet stayed open after its button");
      }
      assert(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
      return `picture ${Math.round(at.view.width)}x${Math.round(at.view.height)} at ${scale.toFixed(2)}x, ` +
        `menu bar ${at.bar} px, ${at.controls.length} controls`;
    } finally {
      await page.context.close();
    }
  });
}

// Fingers on the touch screen, by CDP: a touchStart or touchMove lists
// every finger down after it.
class Fingers {
  constructor(page, client) {
    this.page = page;
    this.client = client;
    this.down = new Map();
  }
  async centre(selector) {
    return this.page.$eval(selector, (element) => {
      const r = element.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
  }
  points() { return [...this.down].map(([id, at]) => ({ id, ...at })); }
  async put(id, selector) {
    this.down.set(id, await this.centre(selector));
    await this.client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: this.points() });
  }
  async slide(id, selector) {
    this.down.set(id, await this.centre(selector));
    await this.client.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: this.points() });
  }
  // A touchEnd ends the fingers it lists.
  async lift(id) {
    const at = this.down.get(id);
    this.down.delete(id);
    await this.client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [{ id, ...at }] });
  }
  async tap(id, selector) {
    await this.put(id, selector);
    await this.lift(id);
  }
}

// The keys the program read as down, by the frame that read them: during
// frame N the page's state is that of frame N - 1 (none before frame 0).
// Snapshots of the state are kept as the game goes, to hold against the
// replay's log.
const recordKeys = (page) => page.evaluate(() => {
  const shown = velskerProgram.velskerPage;
  const keyDown = shown.keyDown.bind(shown);
  window.keysRead = [];
  window.snapshots = [];
  shown.keyDown = (key) => {
    const pressed = keyDown(key);
    if (pressed) {
      const state = window.velskerState();
      window.keysRead.push([state ? state.frame + 1 : 0, key]);
    }
    return pressed;
  };
});
const state = (page) => page.evaluate(() => window.velskerState());

let recorded = null;
await check("touch: taps and holds start a game, change the counter and serve, two fingers at once", async () => {
  const page = await openSized({ width: 844, height: 390, deviceScaleFactor: 2, ...phone });
  try {
    await recordKeys(page);
    const client = await page.createCDPSession();
    const fingers = new Fingers(page, client);
    // Serve starts the game from the title.
    await fingers.tap(1, ".serve");
    // A scene takes keys from its second frame: the presses read in the
    // frame it is entered belong to the one before.
    const ready = (scene) => until(page, (name) => {
      const now = window.velskerState();
      return now.scene === name && !now.busy && now.frameCounter > 1;
    }, `the ${scene} scene`, 10000, scene);
    await ready("play");
    const start = await state(page);
    // Down, held, and the serve button with a second finger meanwhile.
    await fingers.put(1, ".pad .down");
    await until(page, (lane) => window.velskerState().bartender.lane !== lane, "the move down", 5000,
      start.bartender.lane);
    const moved = await state(page);
    await fingers.put(2, ".serve");
    const shot = path.join(shots, "phone-touch-two-fingers.png");
    await until(page, () => document.querySelectorAll(".touch .held").length === 2, "both controls held");
    await page.screenshot({ path: shot });
    // The glass fills while the serve button is held, with the other thumb
    // still on the cross, and goes down the counter when it is let go.
    await until(page, () => window.velskerState().bartender.serving, "the serve while the thumb holds down");
    await fingers.lift(2);
    await until(page, () => window.velskerState().glasses.length > 0, "the glass served");
    const serving = await state(page);
    // The thumb slides from down to up: the counter goes back up.
    await fingers.slide(1, ".pad .up");
    await until(page, (lane) => window.velskerState().bartender.lane !== lane, "the move up", 5000,
      serving.bartender.lane);
    const back = await state(page);
    await fingers.lift(1);
    await until(page, () => document.querySelectorAll(".touch .held").length === 0, "every control let go");
    // New game (F1) goes back to the title, and start (Enter) leaves it.
    await fingers.tap(3, ".touch-control.again");
    await ready("title");
    await fingers.tap(4, ".touch-control.start");
    await ready("play");
    const after = await state(page);
    // Let the game run on a little, so that the record ends past the keys.
    await until(page, (frame) => window.velskerState().frame > frame + 20, "frames after the new game", 5000,
      after.frame);
    recorded = await page.evaluate(() => ({ keys: window.keysRead, state: window.velskerState() }));
    const audio = await page.evaluate(() => velskerAudio.status().context);
    await client.detach();
    assert(audio === "running", `the audio is ${audio} after the first touch`);
    assert(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
    return `lane ${start.bartender.lane} -> ${moved.bartender.lane}, ` +
      `${serving.glasses.length} glass served holding down, ` +
      `back to ${back.bartender.lane}; ${recorded.keys.length} key reads by frame ${recorded.state.frame}`;
  } finally {
    await page.context.close();
  }
});

await check("the controls hide at a key or a mouse and show again at a touch, on a phone and a desktop", async () => {
  const notes = [];
  for (const viewport of [{ width: 390, height: 844, deviceScaleFactor: 2, ...phone }, { width: 1280, height: 800 }]) {
    const page = await openSized(viewport);
    try {
      const client = await page.createCDPSession();
      // The desktop's screen turns out to take touches after the start.
      if (!viewport.hasTouch) {
        await client.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
      }
      const fingers = new Fingers(page, client);
      const shown = () => page.evaluate(() => document.getElementById("game").classList.contains("touch"));
      const steps = [];
      const step = async (what, act, want) => {
        await act();
        await until(page, (on) => document.getElementById("game").classList.contains("touch") === on,
          `the controls ${want ? "shown" : "hidden"} after ${what}`, 5000, want);
        steps.push(`${what}:${want ? "shown" : "hidden"}`);
      };
      // A coarse pointer shows them from the start; a fine one does not,
      // until a touch.
      const first = await shown();
      assert(first === Boolean(viewport.isMobile), `the controls are ${first ? "shown" : "hidden"} at the start`);
      if (!first) {
        await step("a touch", () => fingers.tap(1, "#view"), true);
        await page.screenshot({ path: path.join(shots, `phone-${viewport.width}x${viewport.height}-touched.png`) });
        const off = outside((await measure(page)).controls, viewport.width, viewport.height);
        assert(off.length === 0, "outside the viewport: " + off.join(", "));
      }
      await step("a key", () => page.keyboard.press("ArrowDown"), false);
      await step("a touch", () => fingers.tap(1, "#view"), true);
      await step("a mouse", async () => {
        await page.mouse.move(100, 100);
        await page.mouse.move(120, 110);
      }, false);
      await step("a touch", () => fingers.tap(1, "#view"), true);
      // A menu opened by a tap closes at a touch control, as at a click
      // beside it.
      if (viewport.isMobile) {
        const open = () => page.evaluate(() => document.querySelector("#menubar > .menu.open") !== null);
        await fingers.tap(1, "#menubar > .menu > button");
        await until(page, () => document.querySelector("#menubar > .menu.open") !== null, "the menu opened by a tap");
        await fingers.tap(1, ".touch-control.start");
        assert(!(await open()), "the menu stayed open after a touch control");
        steps.push("a menu closed by a control");
      }
      await client.detach();
      assert(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
      notes.push(`${viewport.width}x${viewport.height} ${steps.join(" ")}`);
    } finally {
      await page.context.close();
    }
  }
  return notes.join("; ");
});

await check("the touch controls' full-screen button fills the screen with the game and its controls", async () => {
  const notes = [];
  for (const viewport of [{ width: 844, height: 390, deviceScaleFactor: 2, ...phone },
    { width: 390, height: 844, deviceScaleFactor: 2, ...phone }]) {
    const page = await openSized(viewport);
    try {
      const client = await page.createCDPSession();
      const fingers = new Fingers(page, client);
      const before = await measure(page);
      await fingers.tap(1, ".touch-control.full");
      await until(page, () => document.fullscreenElement !== null, "full screen");
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
      const full = await measure(page);
      await page.screenshot({ path: path.join(shots, `phone-${viewport.width}x${viewport.height}-fullscreen.png`) });
      const { width, height } = viewport;
      const off = outside([...full.titles, ...full.controls, full.view], width, height);
      assert(off.length === 0, "outside the screen: " + off.join(", "));
      assert(full.view.width >= before.view.width - 0.5,
        `the picture went from ${before.view.width} to ${full.view.width} wide`);
      await fingers.tap(1, ".touch-control.full");
      await until(page, () => document.fullscreenElement === null, "leaving full screen");
      await client.detach();
      assert(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
      notes.push(`${width}x${height} ${Math.round(before.view.width)}x${Math.round(before.view.height)} -> ` +
        `${Math.round(full.view.width)}x${Math.round(full.view.height)}`);
    } finally {
      await page.context.close();
    }
  }
  return notes.join(", ");
});

// The keys as script lines: a key goes down at the first frame of each run
// of frames that read it down, and up at the frame after the run.
function scriptOf(reads) {
  const Names = ["left", "right", "up", "down", "space", "enter", "f1"];
  const frames = Names.map(() => new Set());
  for (const [frame, key] of reads) frames[key].add(frame);
  const lines = [];
  frames.forEach((set, key) => {
    for (const frame of [...set].sort((a, b) => a - b)) {
      if (!set.has(frame - 1)) lines.push([frame, `at ${frame} key ${Names[key]} down`]);
      if (!set.has(frame + 1)) lines.push([frame + 1, `at ${frame + 1} key ${Names[key]} up`]);
    }
  });
  lines.sort((a, b) => a[0] - b[0]);
  return "# A touch game in the page, its keys as the program read them.\n" +
    lines.map(([, line]) => line).join("\n") + "\n";
}

await check("a touch game's keys as a script give the same state log in the page and the native program", async () => {
  assert(recorded, "no touch game was recorded");
  const script = path.join(work, "touch-game.script");
  fs.writeFileSync(script, scriptOf(recorded.keys));
  const frames = recorded.state.frame + 1;
  const log = path.join(work, "touch-game-native.jsonl");
  const result = spawnSync(options.native, ["--headless", "--script", script, "--frames", String(frames),
    "--state-log", log, "--settings", path.join(work, "touch-game-settings")], { encoding: "utf8" });
  assert(result.status === 0, `the native program failed: ${result.stderr}`);
  const expected = fs.readFileSync(log, "utf8");
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, `${service.origin}/play/?replay`);
    const replayed = await page.evaluate((text, count) => window.velskerReplay(text, count),
      fs.readFileSync(script, "utf8"), frames);
    assert(replayed.status === 0, `the replay ended with ${replayed.status}`);
    const a = expected.split("\n");
    const b = replayed.stateLog.split("\n");
    const first = a.findIndex((line, i) => line !== b[i]);
    assert(a.length === b.length && first < 0, `the page's and the native logs differ from line ${first + 1}`);
    // The live game's last state is the replay's, but for the clock's
    // readings (the live game's is the wall clock's) and whether the frame
    // was drawn (a late frame is not). The game's own state does not read
    // the clock in this game: no guest leaves through the door, where the
    // speed bonus does.
    const game = (line) => {
      const { clock, gamePlayTime, runPlayTime, drawn, dialogs, sounds, links, command, ...rest } = line;
      return JSON.stringify(rest);
    };
    const last = JSON.parse(a[recorded.state.frame]);
    assert(game(last) === game(recorded.state),
      `the live game's frame ${recorded.state.frame} differs from the replay's: ` +
      `${game(recorded.state).slice(0, 300)} / ${game(last).slice(0, 300)}`);
  } finally {
    await context.close();
  }
  return `${recorded.keys.length} key reads, ${frames} frames alike`;
});

await browser.close();
service.child.kill();
if (run.failures === 0 && !process.env.KEEP_WORK && shots !== work) fs.rmSync(work, { recursive: true, force: true });
else console.log(`phone.test.mjs: kept ${work}`);
process.exit(run.failures === 0 ? 0 : 1);
