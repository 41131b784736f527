// The gamepads in the browser game: velsker-service on loopback serving the
// built game, Debian's Chromium driven by puppeteer-core, and pads played
// by a stand-in for navigator.getGamepads that is in the page before its
// scripts run. The pads start, steer and serve the game, and their presses
// go through the page's key table: latched between two frames, lifted when
// the pad is unplugged, kept from the game while a dialog or a menu is
// open.
//
//   node gamepad.test.mjs --service PATH --web-root DIR
//
// Each case prints one line ("ok", or "FAIL" and why); the run exits 1
// when a case failed, 2 when something it needs is missing. KEEP_WORK=1
// keeps the scratch folder (the service's log, a screenshot).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { assert, cases, launchBrowser, openPage, parseOptions, recordKeys, startService, until } from "./harness.mjs";

const options = parseOptions(process.argv, ["service", "web-root"], "gamepad.test.mjs");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "velsker-gamepad-"));
const run = cases();
const check = run.check;

// The stand-in pads: plugged, pressed, leant and unplugged by the test.
// window.padPolls counts the page's polls, so that the test can wait until
// the page has seen a change.
function fakePads() {
  const pads = [];
  window.padPolls = 0;
  Object.defineProperty(Navigator.prototype, "getGamepads", { configurable: true, value: () => {
    ++window.padPolls;
    const list = [null, null, null, null];
    for (const pad of pads) list[pad.index] = pad;
    return list;
  } });
  const announce = (type, pad) => {
    const event = new Event(type);
    event.gamepad = pad;
    window.dispatchEvent(event);
  };
  const find = (index) => pads.find((pad) => pad.index === index);
  window.pads = {
    plug(index, mapping) {
      const pad = { index, id: `test pad ${index}`, mapping, connected: true, timestamp: 0, axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      pads.push(pad);
      announce("gamepadconnected", pad);
    },
    unplug(index) {
      const pad = find(index);
      pads.splice(pads.indexOf(pad), 1);
      pad.connected = false;
      announce("gamepaddisconnected", pad);
    },
    button(index, button, pressed) {
      Object.assign(find(index).buttons[button], { pressed, touched: pressed, value: pressed ? 1 : 0 });
    },
    axis(index, axis, value) { find(index).axes[axis] = value; },
  };
}

const service = await startService(options.service, options["web-root"], work);
const browser = await launchBrowser();
const live = await openPage(browser, `${service.origin}/play/`, undefined, fakePads);
await until(live, () => window.velskerStarted !== undefined, "the first frame");
await live.focus("#game");
await recordKeys(live);

const state = () => live.evaluate(() => window.velskerState());
const lane = async () => (await state()).bartender.lane;
const laneAfter = (start, delta) => (start + delta + 4) % 4;
async function frames(count) {
  const now = (await state()).frame;
  await until(live, (frame, wanted) => window.velskerState().frame >= frame + wanted, `${count} frames`, 5000, now, count);
}
// Sets a pad's button (kind "button", pressed or not) or axis ("axis", a
// value) and waits until the page has polled the pads since.
async function set(index, kind, number, value) {
  const polls = await live.evaluate((i, k, n, v) => {
    window.pads[k](i, n, v);
    return window.padPolls;
  }, index, kind, number, value);
  await until(live, (count) => window.padPolls > count, "a poll of the pads", 5000, polls);
}
// As set, and then the program has read its keys in a whole frame.
async function change(index, kind, number, value) {
  await set(index, kind, number, value);
  await frames(2);
}
// The game's frames stand still, and go on again: the page's clock as a
// frozen page stops it.
const holdFrames = (hold) => live.evaluate((on) => document.dispatchEvent(new Event(on ? "freeze" : "resume")), hold);
// A level-1 guest walks up to the bartender's end in about 18 s of play,
// which stops the game's keys for a while: the cases in play take less.
const inPlay = async () => {
  const now = await state();
  assert(now.scene === "play" && !now.freeze && now.warnings === 3, `the game is ${now.scene}, ${now.warnings} warnings`);
  return now;
};

await check("the south button starts a game from the title", async () => {
  await live.evaluate(() => window.pads.plug(0, "standard"));
  assert((await state()).titleShowing, "the title is not showing");
  await change(0, "button", 0, true);
  await change(0, "button", 0, false);
  await until(live, () => window.velskerState().scene === "play", "the game's start");
});

// Each step: a change to pad 0 and the lane it leaves the bartender in,
// counted from the lane before the case.
const Moves = [
  ["the d-pad down and up", [["button", 13, true, 1], ["button", 13, false, 1], ["button", 12, true, 0],
    ["button", 12, false, 0]]],
  ["the stick down and up", [["axis", 1, 0.9, 1], ["axis", 1, 0, 1], ["axis", 1, -0.9, 0], ["axis", 1, 0, 0]]],
  // Back towards the middle the stick stays down until below 0.3: no
  // second press where it wavers about half its travel.
  ["the stick wavering about the dead zone's edge", [["axis", 1, 0.9, 1], ["axis", 1, 0.45, 1], ["axis", 1, 0.55, 1],
    ["axis", 1, 0.35, 1], ["axis", 1, 0.2, 1], ["axis", 1, 0.6, 2], ["axis", 1, 0, 2]]],
];
for (const [name, steps] of Moves) {
  await check(`${name} move the bartender`, async () => {
    const start = (await inPlay()).bartender.lane;
    const seen = [];
    for (const [kind, number, value, wanted] of steps) {
      await change(0, kind, number, value);
      seen.push(await lane());
      assert(seen.at(-1) === laneAfter(start, wanted),
        `lane ${start} -> ${seen.join(" -> ")}, not ${laneAfter(start, wanted)} at the last`);
    }
    return `lanes ${start} -> ${seen.join(" -> ")}`;
  });
}

// The program's frame is held while the pad is pressed and released again:
// the press the page saw in between still counts, once.
for (const [name, kind, number, on, off, delta] of [["the d-pad", "button", 12, true, false, -1],
  ["the stick", "axis", 1, 0.9, 0, 1]]) {
  await check(`${name} pressed and released between two frames counts once`, async () => {
    const start = (await inPlay()).bartender.lane;
    await holdFrames(true);
    const frame = (await state()).frame;
    await set(0, kind, number, on);
    await set(0, kind, number, off);
    const held = (await state()).frame;
    await holdFrames(false);
    assert(held === frame, `the frame went on from ${frame} to ${held} while held`);
    await until(live, (was) => window.velskerState().bartender.lane !== was, "the move", 5000, start);
    await frames(4);
    const now = await lane();
    assert(now === laneAfter(start, delta), `lane ${start} -> ${now}, not ${laneAfter(start, delta)}`);
    return `frame ${frame} held; lane ${start} -> ${now}`;
  });
}

const Down = 3;
await check("a second pad without the standard mapping counts too, and lets go of its key when unplugged", async () => {
  const start = (await inPlay()).bartender.lane;
  await live.evaluate(() => window.pads.plug(1, ""));
  await change(1, "axis", 1, 0.9);
  const moved = await lane();
  assert(moved === laneAfter(start, 1), `the second pad's stick moved lane ${start} to ${moved}`);
  const downSeen = async () => {
    await live.evaluate(() => { window.keysSeen = []; });
    await frames(2);
    return live.evaluate((key) => window.keysSeen.includes(key), Down);
  };
  assert(await downSeen(), "Down is not held by the second pad");
  await live.evaluate(() => window.pads.unplug(1));
  assert(!(await downSeen()), "Down is still held after the unplug");
  // The first pad goes on.
  await change(0, "button", 13, true);
  await change(0, "button", 13, false);
  assert(await lane() === laneAfter(start, 2), "the first pad's d-pad did not move the bartender after the unplug");
  return `lane ${start} -> ${moved}, let go when unplugged`;
});

// With the game rules' box or a menu open the d-pad is pressed and
// released, or held through it: the game sees no press, neither while it
// is open nor once it is closed, and a held button counts again once
// pressed anew.
const openRules = () => live.evaluate(() => document.querySelector('[data-command="40002"]').click());
const closeRules = () => live.evaluate(() => document.querySelector("dialog[open] .velsker-dialog-buttons button").click());
const openMenu = () => live.evaluate(() => document.querySelector("#menubar > .menu > button")
  .dispatchEvent(new MouseEvent("mousedown", { bubbles: true })));
const closeMenu = () => live.keyboard.press("Escape");
const shown = () => document.querySelector("dialog[open], #menubar > .menu.open") !== null;
for (const [name, open, close, releaseInside] of [
  ["pressed and released while a dialog is open", openRules, closeRules, true],
  ["held while a dialog is open", openRules, closeRules, false],
  ["held while a menu is open", openMenu, closeMenu, false]]) {
  await check(`the d-pad ${name} does not reach the game`, async () => {
    const start = (await inPlay()).bartender.lane;
    await open();
    await until(live, shown, "the opening");
    await set(0, "button", 13, true);
    if (releaseInside) await set(0, "button", 13, false);
    await close();
    await until(live, () => document.querySelector("dialog[open], #menubar > .menu.open") === null, "the close");
    await live.focus("#game");
    await frames(3);
    const after = await lane();
    assert(after === start, `lane ${start} -> ${after} from a press made meanwhile`);
    if (!releaseInside) await change(0, "button", 13, false);
    await change(0, "button", 13, true);
    await change(0, "button", 13, false);
    assert(await lane() === laneAfter(start, 1), "the d-pad does not move the bartender afterwards");
    return `lane ${start} kept`;
  });
}

// Last in play: the glass may break or come back unserved.
await check("the south button serves a glass", async () => {
  const before = (await inPlay()).glasses.length;
  await change(0, "button", 0, true);
  await change(0, "button", 0, false);
  await until(live, (count) => window.velskerState().glasses.length > count, "a glass", 5000, before);
  await live.screenshot({ path: path.join(work, "served.png") });
  return `${before} glasses, then more`;
});

await check("Start gives a new game", async () => {
  assert((await state()).scene === "play", "not in play");
  await change(0, "button", 9, true);
  await change(0, "button", 9, false);
  await until(live, () => window.velskerState().titleShowing, "the title of a new game");
  assert(live.errors.length === 0, "console errors: " + live.errors.join(" | "));
});

await browser.close();
service.child.kill();
if (run.failures === 0 && !process.env.KEEP_WORK) fs.rmSync(work, { recursive: true, force: true });
else console.log(`gamepad.test.mjs: kept ${work}`);
process.exit(run.failures === 0 ? 0 : 1);
