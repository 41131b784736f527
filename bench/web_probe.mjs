// The browser game's start-up, transfer and CPU, in headless Chromium,
// for bench/web_startup_and_cpu.sh:
//
//   node bench/web_probe.mjs ORIGIN REPLAY_SCRIPT SECONDS RUNS
//
// prints "startup-ms M" (the median, navigation to the first drawn frame:
// the browser's rendering step after the program's first frame, each run
// in a fresh browser context with an empty cache), "transfer-bytes B" (the
// bytes on the wire before it, compressed as served),
// "unpaced-replay-ms R" (the median wall time of the replay's first 3000
// frames played as fast as they go, as the browser tests play them) and
// "cpu-percent P" (the CPU time of all of Chromium's processes while a
// paced replay plays, over SECONDS of wall time).
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import url from "node:url";

const here = path.dirname(url.fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../tests/web/"));
const puppeteer = require("puppeteer-core");
const [origin, script, seconds, runs] = process.argv.slice(2);
const ticks = 100; // CLK_TCK on Linux

const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
  args: ["--no-sandbox", "--disable-background-networking", "--disable-gpu", "--disable-dev-shm-usage"] });

const startups = [];
let transfer = 0;
for (let run = 0; run < Number(runs); ++run) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const client = await page.createCDPSession();
  await client.send("Network.setCacheDisabled", { cacheDisabled: true });
  // The first frame is drawn in the rendering step after the program
  // showed it: a message posted from that step's animation frame callback
  // comes once the step is done, as late as anything that held the page's
  // thread let it.
  await page.evaluateOnNewDocument(() => {
    let started;
    Object.defineProperty(window, "velskerStarted", { configurable: true, get: () => started, set: (value) => {
      started = value;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => { window.velskerDrawn = performance.now(); };
        channel.port2.postMessage(0);
      });
    } });
  });
  await page.goto(`${origin}/play/`, { waitUntil: "domcontentloaded" });
  await page.waitForFunction(() => window.velskerDrawn !== undefined, { timeout: 30000, polling: 20 });
  // What came over the wire (headers and compressed bodies) for the page
  // and every file it had finished loading by the first drawn frame.
  const [startup, bytes] = await page.evaluate(() => {
    const first = window.velskerDrawn;
    const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
    return [first, entries.filter((entry) => entry.responseEnd <= first).reduce((sum, entry) => sum + entry.transferSize, 0)];
  });
  startups.push(startup);
  transfer = bytes;
  await context.close();
}
startups.sort((a, b) => a - b);
console.log(`startup-ms ${startups[Math.floor(startups.length / 2)].toFixed(1)}`);
console.log(`transfer-bytes ${transfer}`);

// The CPU ticks of every process of this Chromium (the browser's and its
// descendants'), by process id.
function cpuTicks() {
  const parents = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), Number(fields[1]));
      times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch (e) { /* gone */ }
  }
  const root = browser.process().pid;
  const ours = new Map();
  for (const [pid, time] of times) {
    for (let p = pid; p > 1; p = parents.get(p) || 0) {
      if (p === root) { ours.set(pid, time); break; }
    }
  }
  return ours;
}
// The ticks used since then by the processes running now: one that ended
// meanwhile (a closed context's renderer) takes its ticks with it, which
// would make a difference of sums come out low, even negative.
const ticksSince = (before) => {
  let used = 0;
  for (const [pid, time] of cpuTicks()) used += time - (before.get(pid) || 0);
  return used;
};

const replays = [];
for (let run = 0; run < 3; ++run) {
  const page = await browser.newPage();
  await page.goto(`${origin}/play/?replay`, { waitUntil: "load" });
  replays.push(await page.evaluate(async (text) => {
    const begun = performance.now();
    await window.velskerReplay(text, 3000, "", false);
    return performance.now() - begun;
  }, fs.readFileSync(script, "utf8")));
  await page.close();
}
replays.sort((a, b) => a - b);
console.log(`unpaced-replay-ms ${replays[1].toFixed(1)}`);

const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 900 });
await page.goto(`${origin}/play/?replay`, { waitUntil: "load" });
page.evaluate((text) => window.velskerReplay(text, 1000000, "", true), fs.readFileSync(script, "utf8")).catch(() => {});
await new Promise((resolve) => setTimeout(resolve, 1000));
const before = cpuTicks();
const start = Date.now();
await new Promise((resolve) => setTimeout(resolve, Number(seconds) * 1000));
const used = ticksSince(before) / ticks;
console.log(`cpu-percent ${((100 * used) / ((Date.now() - start) / 1000)).toFixed(1)}`);
await browser.close();
