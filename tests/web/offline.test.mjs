// The browser game installed and offline: its service worker, its manifest,
// a new build replacing the kept one, the score report that never comes
// from the kept files, and the send-game form's share button. The service
// serves a copy of the built play folder, so that a case can rebuild it.
//
//   node offline.test.mjs --service PATH --web-root DIR
//
// Each case prints one line ("ok", or "FAIL" and why) with what it measured;
// the run exits 1 when a case failed, 2 when something it needs is missing.
// Screenshots go to VELSKER_SHOTS when it names a directory.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { assert, cases, launchBrowser, openPage, parseOptions, startService, until } from "./harness.mjs";

const options = parseOptions(process.argv, ["service", "web-root"], "offline.test.mjs");
const here = path.dirname(fileURLToPath(import.meta.url));
const work = fs.mkdtempSync(path.join(os.tmpdir(), "velsker-offline-"));
const shots = process.env.VELSKER_SHOTS || "";
const run = cases();
const check = run.check;

// A play folder of the test's own, copied from the build.
const copyPlay = (name) => {
  const folder = path.join(work, name);
  fs.cpSync(options["web-root"], folder, { recursive: true });
  return folder;
};
// The build's own step that writes the worker with the files' hashes, run
// on a folder as the build runs it on its play folder.
const writeWorker = (folder) => {
  const result = spawnSync("cmake", [`-DVELSKER_PLAY=${folder}`,
    `-DVELSKER_WORKER_TEMPLATE=${path.join(here, "../../src/programs/web/page/velsker-sw.js.in")}`,
    "-P", path.join(here, "../../src/programs/web/OfflineFiles.cmake")], { encoding: "utf8" });
  if (result.status !== 0) throw new Error("writing the worker failed: " + result.stderr);
};
const versionOf = (folder) =>
  /version: "([0-9a-f]{16})"/.exec(fs.readFileSync(path.join(folder, "velsker-sw.js"), "utf8"))[1];
const serviceIn = (folder, name) => {
  const logs = path.join(work, name);
  fs.mkdirSync(logs);
  return startService(options.service, folder, logs, ["--access-log", path.join(logs, "access.log")]);
};
// The requests that reached the service so far.
const served = (service) => {
  const log = path.join(work, service.name, "access.log");
  return fs.existsSync(log) ? fs.readFileSync(log, "utf8").split("\n").filter((line) => line !== "").length : 0;
};
const shot = async (page, name) => {
  if (!shots) return;
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, `offline-${name}.png`) });
};

const started = (page) => until(page, () => window.velskerStarted !== undefined &&
  window.velskerState() && window.velskerState().titleShowing, "the title", 30000);
const controlled = (page) => until(page, () => navigator.serviceWorker.controller !== null, "the worker's control");
const cacheNames = (page) => page.evaluate(() => caches.keys());
// A load of the page that is not over before its first frame. The page is
// brought to the front first: the game stands still in a hidden tab.
const reload = async (page) => {
  await page.bringToFront();
  await page.reload({ waitUntil: "load" });
  await started(page);
};

const first = copyPlay("play");
const service = await serviceIn(first, "service");
service.name = "service";
const origin = service.origin;
const browser = await launchBrowser();
let page;

await check("the first visit installs the worker, which controls the page after a reload", async () => {
  page = await openPage(browser, `${origin}/play/`, { width: 1280, height: 720 });
  await started(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await reload(page);
  await controlled(page);
  const names = await cacheNames(page);
  assert(JSON.stringify(names) === JSON.stringify([`velsker-${versionOf(first)}`]), "the caches: " + names.join(", "));
  assert(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await shot(page, "title");
  return `cache ${names[0]}`;
});

await check("the manifest makes the game installable", async () => {
  const session = await page.createCDPSession();
  const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
  assert(installabilityErrors.length === 0, "installability errors: " + JSON.stringify(installabilityErrors));
  const manifest = await session.send("Page.getAppManifest");
  assert(manifest.errors.length === 0, "manifest errors: " + JSON.stringify(manifest.errors));
  assert(manifest.url === `${origin}/play/velsker.webmanifest`, "the manifest's address: " + manifest.url);
  await session.detach();
  return "no installability or manifest errors";
});

// What one load asks of the network, and how soon its first frame shows.
const measureLoad = async (bypass) => {
  const measured = await openPage(browser, "about:blank");
  await measured.setBypassServiceWorker(bypass);
  const before = served(service);
  const begun = Date.now();
  await measured.goto(`${origin}/play/`, { waitUntil: "load" });
  await started(measured);
  const result = { ms: Date.now() - begun, requests: served(service) - before };
  await measured.close();
  return result;
};

await check("a visit with the worker asks the service for nothing but the worker's script", async () => {
  const without = await measureLoad(true);
  const withWorker = await measureLoad(false);
  // The browser checks the worker's script for a new build at a
  // navigation, as it may.
  assert(withWorker.requests <= 1, `${withWorker.requests} requests reached the service`);
  return `without the worker ${without.requests} requests, first frame in ${without.ms} ms; ` +
    `with it ${withWorker.requests}, in ${withWorker.ms} ms`;
});

await check("the score report and the service's pages are never answered by the worker", async () => {
  const seen = [];
  let listen;
  // The page's events come after its fetches have resolved.
  const allSeen = new Promise((resolve) => {
    listen = (response) => {
      seen.push({ url: response.url(), method: response.request().method(), worker: response.fromServiceWorker() });
      if (seen.length === 4) resolve();
    };
  });
  page.on("response", listen);
  await page.evaluate(async () => {
    await fetch("/highscores.asp?gameid=73");
    await fetch("/dll/", { method: "POST", body: "a=1" });
    await fetch("/play/velsker.css", { method: "POST", body: "a=1" });
    await fetch("/play/no-such-file.js");
  });
  await Promise.race([allSeen, new Promise((resolve) => setTimeout(resolve, 5000))]);
  page.off("response", listen);
  const answered = seen.filter((entry) => entry.worker);
  assert(seen.length === 4 && answered.length === 0, "answered by the worker: " + JSON.stringify(answered));
  const kept = await page.evaluate(async () => {
    const names = [];
    for (const name of await caches.keys()) {
      for (const request of await (await caches.open(name)).keys()) names.push(request.url);
    }
    return names;
  });
  const outside = kept.filter((url) => !url.startsWith(`${origin}/play/`) || url.endsWith("velsker-sw.js"));
  assert(kept.length > 0 && outside.length === 0, "kept outside the game's files: " + outside.join(", "));
  return `${kept.length} files kept, all of the play folder`;
});

// A game over with a best score, registered with any login: the box the
// program shows when the report cannot be sent.
const registerFails = async (target, name) => {
  await until(target, () => !document.querySelector("dialog[open]"), "no dialog");
  await target.evaluate(() => { velskerProgram.velskerPage.openLink = () => true; });
  await target.focus("#game");
  await target.keyboard.press("Space");
  await until(target, () => window.velskerState().scene === "play", "the game's start");
  await target.keyboard.press("Space");
  const top = (kind) => until(target, (k) => {
    const all = document.querySelectorAll("dialog[open]");
    return all.length > 0 && all[all.length - 1].classList.contains("velsker-" + k);
  }, kind + " dialog", 90000, kind);
  await top("question");
  await target.keyboard.press("Enter");
  await top("register");
  await target.keyboard.type("ann@x.example");
  await target.keyboard.press("Tab");
  await target.keyboard.type("secret");
  await target.keyboard.press("Enter");
  await top("message");
  await shot(target, name);
  const text = await target.evaluate(() => [...document.querySelectorAll("dialog[open]")].at(-1).innerText);
  await target.keyboard.press("Enter");
  return text.replace(/\s+/g, " ").trim();
};
// The game's clock four times as fast, so that a game is over in seconds.
const fastClock = () => {
  const now = performance.now.bind(performance);
  const start = now();
  performance.now = () => start + (now() - start) * 4;
  const timeout = window.setTimeout.bind(window);
  window.setTimeout = (callback, delay, ...rest) => timeout(callback, (delay || 0) / 4, ...rest);
};

await check("the synthesiser's files are kept once the first gesture has fetched them", async () => {
  await page.focus("#game");
  await page.keyboard.press("Shift");
  await until(page, async () => {
    const kept = (await (await caches.open((await caches.keys())[0])).keys()).map((request) => request.url);
    return ["TimGM6mb.sf2", "libfluidsynth-2.3.0.js", "js-synthesizer.min.js"].every((name) =>
      kept.some((url) => url.endsWith("/" + name)));
  }, "the synthesiser's files in the cache", 20000);
  return "TimGM6mb.sf2, libfluidsynth-2.3.0.js, js-synthesizer.min.js kept";
});

// The page's network emulated off: the page's own requests fail (the
// report among them), though not the worker's, which the browser makes
// apart; so the service counts what still reaches it.
let offlineMessage = "";
await check("offline, the game starts from the kept files and a report says there is no connection", async () => {
  await page.evaluateOnNewDocument(fastClock);
  await page.setOfflineMode(true);
  const before = served(service);
  await reload(page);
  offlineMessage = await registerFails(page, "register-offline");
  await page.setOfflineMode(false);
  const reached = fs.readFileSync(path.join(work, "service", "access.log"), "utf8").split("\n").slice(before)
    .filter((line) => line !== "" && !line.includes("GET /play/velsker-sw.js "));
  assert(reached.length === 0, "reached the service while offline: " + reached.join(" | "));
  return `"${offlineMessage.slice(0, 80)}…"`;
});

// The service stopped: nothing at all answers but the worker.
await check("with the service stopped the game starts, with its tune, and the report says the same", async () => {
  service.child.kill();
  await new Promise((resolve) => service.child.once("exit", resolve));
  page.errors.length = 0;
  await reload(page);
  await page.focus("#game");
  await page.keyboard.press("Shift");
  await until(page, () => window.velskerAudio.status().synth === 1, "the synthesiser's start", 20000);
  const stopped = await registerFails(page, "register-stopped");
  assert(stopped === offlineMessage, `stopped: "${stopped}", offline: "${offlineMessage}"`);
  // The report's own failure is the one error the console shows.
  const others = page.errors.filter((error) => !error.endsWith("net::ERR_CONNECTION_REFUSED"));
  assert(others.length === 0 && page.errors.length === 1, "console errors: " + page.errors.join(" | "));
  await page.close();
  return "the same box";
});

await check("a new build replaces the kept files once no page of the old one is open, and the old cache goes", async () => {
  const folder = copyPlay("update");
  const updated = await serviceIn(folder, "update-service");
  const context = await browser.createBrowserContext();
  let target = await openPage(context, `${updated.origin}/play/`);
  try {
    await started(target);
    await target.evaluate(() => navigator.serviceWorker.ready);
    await reload(target);
    await controlled(target);
    // A second tab of the same build.
    const other = await openPage(context, `${updated.origin}/play/`);
    await started(other);
    const oldVersion = versionOf(folder);
    // A rebuild: a page file changes, and the build's step writes the worker.
    fs.appendFileSync(path.join(folder, "velsker.css"), "/* rebuilt */\n");
    writeWorker(folder);
    const newVersion = versionOf(folder);
    assert(newVersion !== oldVersion, "the version did not change");
    const style = (page) => page.evaluate(async () => (await fetch("velsker.css")).text());
    // The first load after the rebuild finds the new worker, which waits:
    // the page runs on the old build's files.
    await reload(target);
    await until(target, async () => (await navigator.serviceWorker.getRegistration()).waiting !== null,
      "the new worker's install");
    assert(!(await style(target)).includes("rebuilt"), "the old page got the new style sheet");
    assert((await cacheNames(target)).length === 2, "the new cache is not beside the old one");
    // A load of an open page stays with the old build, the other tab
    // closed or not.
    await other.close();
    await reload(target);
    assert(!(await style(target)).includes("rebuilt"), "a reload got the new style sheet");
    // With no page of the old build open, the next visit is the new build's,
    // all of it.
    await target.close();
    target = await openPage(context, `${updated.origin}/play/`);
    await started(target);
    await until(target, (version) => navigator.serviceWorker.controller !== null && caches.keys().then((names) =>
      names.length === 1 && names[0] === "velsker-" + version), "the new build's cache alone", 10000, newVersion);
    assert((await style(target)).includes("rebuilt"), "the new style sheet is not served");
    const names = await cacheNames(target);
    assert(target.errors.length === 0, "console errors: " + target.errors.join(" | "));
    return `${oldVersion} -> ${names.join(", ")}`;
  } finally {
    await context.close();
    updated.child.kill();
  }
});

// The send-game form's buttons, opened from the menu, with navigator.share
// and canShare as the case sets them; the data shared is recorded.
const shareCase = async (label, setUp, language) => {
  const context = await browser.createBrowserContext();
  const folder = path.join(work, "share-" + label.replace(/\W+/g, "-"));
  fs.mkdirSync(folder);
  const shareService = await startService(options.service, first, folder);
  try {
    const target = await context.newPage();
    await target.setViewport({ width: 1100, height: 800 });
    await target.evaluateOnNewDocument(setUp);
    await target.goto(`${shareService.origin}/play/`, { waitUntil: "load" });
    await started(target);
    if (language) {
      await target.evaluate((id) => document.querySelector(`[data-command="${id}"]`).click(), language.command);
      await until(target, (text) => document.body.innerText.includes(text), "the language's switch", 5000,
        language.shows);
    }
    await target.evaluate(() => document.querySelector('[data-command="40031"]').click());
    await until(target, () => document.querySelector("dialog.velsker-sendgame[open]") !== null, "the send-game form");
    const buttons = await target.$$eval("dialog[open] .velsker-dialog-buttons button", (all) =>
      all.map((button) => button.textContent));
    let shared = null;
    if (await target.$("dialog[open] button.share")) {
      await shot(target, "share-" + label.replace(/\W+/g, "-"));
      await target.click("dialog[open] button.share");
      await until(target, () => window.velskerShared.length === 1, "the share");
      shared = await target.evaluate(() => window.velskerShared[0]);
    }
    return { buttons, shared, origin: shareService.origin };
  } finally {
    await context.close();
    shareService.child.kill();
  }
};

await check("the send-game form shares the play address where the browser can share", async () => {
  const fakes = [
    { label: "German", language: { command: 40026, shows: "Spielanleitung" }, caption: "Teilen …",
      setUp: () => {
        window.velskerShared = [];
        Object.defineProperty(Navigator.prototype, "share", { configurable: true,
          value: (data) => { window.velskerShared.push(data); return Promise.resolve(); } });
        Object.defineProperty(Navigator.prototype, "canShare", { configurable: true, value: () => true });
      } },
    { label: "English, the share cancelled", language: { command: 40025, shows: "How to play" }, caption: "Share …",
      setUp: () => {
        window.velskerShared = [];
        Object.defineProperty(Navigator.prototype, "share", { configurable: true, value: (data) => {
          window.velskerShared.push(data);
          return Promise.reject(new DOMException("The player cancelled", "AbortError"));
        } });
      } },
  ];
  const notes = [];
  for (const fake of fakes) {
    const { buttons, shared, origin: at } = await shareCase(fake.label, fake.setUp, fake.language);
    assert(buttons.length === 3 && buttons[2] === fake.caption, `${fake.label}: the buttons ${buttons.join(" | ")}`);
    assert(shared && shared.url === `${at}/play/` && shared.title === "Velsker Vidurezar" && shared.text,
      `${fake.label}: shared ${JSON.stringify(shared)}`);
    notes.push(`${fake.label}: ${buttons.join(" | ")}`);
  }
  return notes.join("; ");
});

await check("without the Web Share API, or where it cannot share the address, the form has no share button", async () => {
  const without = [
    { label: "no share", setUp: () => { delete Navigator.prototype.share; delete Navigator.prototype.canShare; } },
    { label: "cannot share", setUp: () => {
      Object.defineProperty(Navigator.prototype, "share", { configurable: true, value: () => Promise.resolve() });
      Object.defineProperty(Navigator.prototype, "canShare", { configurable: true, value: () => false });
    } },
  ];
  for (const { label, setUp } of without) {
    const { buttons } = await shareCase(label, setUp);
    assert(buttons.length === 2, `${label}: the buttons ${buttons.join(" | ")}`);
  }
  return "Send and Cancel alone";
});

await browser.close();
fs.rmSync(work, { recursive: true, force: true });
process.exit(run.failures === 0 ? 0 : 1);
