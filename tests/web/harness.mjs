// What the browser tests share: the score service on loopback serving the
// built game at /play, Debian's Chromium through puppeteer-core, pages with
// their errors kept, waiting for a condition, and the cases' report lines.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
export const puppeteer = require("puppeteer-core");

// --name value pairs of the command line; the named ones must be there.
export function parseOptions(argv, required, usage) {
  const options = {};
  for (let i = 2; i < argv.length; i += 2) options[argv[i].replace(/^--/, "")] = argv[i + 1];
  for (const name of required) {
    if (!options[name]) {
      console.error(`${usage}: --${name} is missing`);
      process.exit(2);
    }
  }
  if (options["web-root"] && !fs.existsSync(path.join(options["web-root"], "velsker.wasm"))) {
    console.error(`${usage}: ${options["web-root"]} holds no built game (scripts/build-web)`);
    process.exit(2);
  }
  return options;
}

export const freePort = () => new Promise((resolve, reject) => {
  const server = net.createServer();
  server.listen(0, "127.0.0.1", () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
  server.on("error", reject);
});

// velsker-service on a free loopback port, its database and log in work;
// resolves once it answers /ping.
export async function startService(program, webRoot, work, extra = []) {
  const port = await freePort();
  const child = spawn(program, ["--listen", `127.0.0.1:${port}`, "--db", path.join(work, "scores.db"),
    "--web-root", webRoot, "--report-limit", "0", "--duplicate-window", "0", ...extra],
    { stdio: ["ignore", "ignore", fs.openSync(path.join(work, "service.log"), "w")] });
  for (let i = 0; i < 100; ++i) {
    try {
      const reply = await fetch(`http://127.0.0.1:${port}/ping`);
      if (reply.ok) return { child, port, origin: `http://127.0.0.1:${port}` };
    } catch (e) { /* not yet */ }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  child.kill();
  throw new Error("velsker-service did not start: " + fs.readFileSync(path.join(work, "service.log"), "utf8"));
}

export const launchBrowser = (args = []) => puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true, args: ["--no-sandbox", "--disable-background-networking", "--disable-gpu", "--disable-dev-shm-usage",
    "--autoplay-policy=no-user-gesture-required", ...args] });

// A fresh page of that browser or browser context, its console errors and
// page errors kept in page.errors; first, a function that runs in each
// document before its own scripts, when one is given.
export async function openPage(owner, url, viewport = { width: 1280, height: 900 }, beforeScripts = null) {
  const page = await owner.newPage();
  await page.setViewport(viewport);
  if (beforeScripts) await page.evaluateOnNewDocument(beforeScripts);
  page.errors = [];
  page.on("console", (message) => { if (message.type() === "error") page.errors.push(message.text()); });
  page.on("pageerror", (error) => page.errors.push(error.message));
  await page.goto(url, { waitUntil: "load" });
  return page;
}

// From now on window.keysSeen gathers each key that the game's key source
// reads as down, once for each read.
export const recordKeys = (page) => page.evaluate(() => {
  const shown = velskerProgram.velskerPage;
  const keyDown = shown.keyDown.bind(shown);
  window.keysSeen = [];
  shown.keyDown = (key) => {
    const pressed = keyDown(key);
    if (pressed) window.keysSeen.push(key);
    return pressed;
  };
});

export async function until(page, test, what, milliseconds = 10000, ...values) {
  try {
    await page.waitForFunction(test, { timeout: milliseconds, polling: 50 }, ...values);
  } catch (e) {
    throw new Error(`${what} did not happen within ${milliseconds} ms`);
  }
}

export function assert(condition, text) {
  if (!condition) throw new Error(text);
}

// The cases of one run: each prints "ok" or "FAIL" and why, with what it
// measured; failures counts the failed ones.
export function cases() {
  const run = { failures: 0 };
  run.check = async (name, body) => {
    const started = Date.now();
    try {
      const note = await body();
      console.log(`ok   ${name} (${Date.now() - started} ms)${note ? ": " + note : ""}`);
    } catch (error) {
      ++run.failures;
      console.log(`FAIL ${name}: ${error.message}`);
    }
  };
  return run;
}
