// The browser game's dialogs in headless Chromium: each dialog is opened
// the way a player opens it and answered with keys and clicks.
//
//   node tests/web/dialogs.test.mjs [PLAY_DIR]     (default: build-web/play)
//
// Serves PLAY_DIR on a free loopback port; a POST (the score report) is
// answered, after a pause that lets the form be seen sending, with the
// reply the test sets. Screenshots go to VELSKER_SHOTS when it names a
// directory. Exits non-zero on a failure.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { existsSync, mkdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const playDir = path.resolve(process.argv[2] || path.join(here, "../../build-web/play"));
const shots = process.env.VELSKER_SHOTS || "";
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
// The game runs this many times faster than the wall clock, so that a game
// that ends with a best score takes seconds.
const Speed = 4;
const SendPause = 700;

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".sf2": "application/octet-stream",
  ".png": "image/png", ".webmanifest": "application/manifest+json" };
const reports = [];
// The service's answer to a report: 2 sends the player to the sign-up page,
// 0 registers the score.
let reply = "2";
const server = createServer(async (request, response) => {
  if (request.method === "POST") {
    let body = "";
    request.on("data", (chunk) => { body += chunk; });
    request.on("end", () => {
      reports.push(body);
      setTimeout(() => {
        response.writeHead(200, { "Content-Type": "text/plain" });
        response.end(reply + "\n");
      }, SendPause);
    });
    return;
  }
  const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
  const file = path.join(playDir, name);
  if (!file.startsWith(playDir + path.sep) || !types[path.extname(file)] || !existsSync(file)) {
    response.writeHead(404, { "Content-Type": "text/plain" });
    response.end("not here");
    return;
  }
  response.writeHead(200, { "Content-Type": types[path.extname(file)], "Cache-Control": "no-store" });
  response.end(await readFile(file));
});

const failures = [];
const check = (ok, what) => {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures.push(what);
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The buttons of each message box in each of the game's languages, the
// menu command that switches to the language and a caption it shows.
const Languages = {
  German: { command: 40026, shows: "Spielanleitung",
    error: ["OK"], sent: ["Ja", "Nein"], failure: ["OK"], thanks: ["OK", "Abbruch"] },
  English: { command: 40025, shows: "How to play",
    error: ["OK"], sent: ["Yes", "No"], failure: ["OK"], thanks: ["OK", "Cancel"] },
};
let language = "German";
const checkButtons = (dialog, box) => {
  const texts = dialog.buttons.map((b) => b.text);
  check(JSON.stringify(texts) === JSON.stringify(Languages[language][box]),
    `${language} ${box} box: buttons ${texts.join(" | ")}`);
};

let browser = null;
let page = null;
let shotNumber = 0;
const shot = async (name) => {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  shotNumber += 1;
  await page.screenshot({ path: path.join(shots, String(shotNumber).padStart(2, "0") + "-" + name + ".png") });
};

// What the open dialogs show, topmost last.
const openDialogs = () => page.evaluate(() => [...document.querySelectorAll("dialog[open]")].map((dialog) => ({
  kind: [...dialog.classList].find((name) => name.startsWith("velsker-") && name !== "velsker-dialog"),
  caption: dialog.querySelector(".velsker-dialog-caption").textContent,
  body: (dialog.querySelector(".velsker-dialog-body, .velsker-dialog-text") || {}).textContent || "",
  buttons: [...dialog.querySelectorAll(".velsker-dialog-buttons button")].map((b) => ({ text: b.textContent,
    disabled: b.disabled })),
  fields: [...dialog.querySelectorAll("input")].map((input) => ({ type: input.type, value: input.value,
    disabled: input.disabled })),
  focus: dialog.contains(document.activeElement) ? (document.activeElement.tagName === "INPUT"
    ? "field" + [...dialog.querySelectorAll("input")].indexOf(document.activeElement)
    : document.activeElement.tagName === "BUTTON" ? "button" + document.activeElement.dataset.index
    : "text") : "",
})));
const topDialog = async () => (await openDialogs()).at(-1);
const waitForDialog = async (kind, timeout = 10000) => {
  await page.waitForFunction((k) => {
    const all = document.querySelectorAll("dialog[open]");
    return all.length > 0 && all[all.length - 1].classList.contains("velsker-" + k);
  }, { timeout, polling: 50 }, kind);
  return topDialog();
};
const waitForNoDialog = () => page.waitForFunction(() => !document.querySelector("dialog[open]"),
  { timeout: 10000, polling: 50 });
const command = (id) => page.evaluate((c) => document.querySelector(`[data-command="${c}"]`).click(), id);
const clickButton = (index) => page.evaluate((i) => {
  const all = document.querySelectorAll("dialog[open]");
  all[all.length - 1].querySelectorAll(".velsker-dialog-buttons button")[i].click();
}, index);
const scrollOf = () => page.evaluate(() => {
  const text = document.querySelector("dialog[open] .velsker-dialog-text");
  return { top: text.scrollTop, height: text.scrollHeight, client: text.clientHeight };
});

// The addresses the program asked the page to open, and whether the page
// let them through.
const linksAsked = () => page.evaluate(() => window.velskerLinks);
// The box that says a link could not be opened, where the page's rules
// refuse one: answered with Enter, it is not what is tested here.
const pastLinkFailures = async (kind) => {
  await page.waitForFunction((k) => {
    const top = [...document.querySelectorAll("dialog[open]")].at(-1);
    return top && (top.classList.contains("velsker-" + k) ||
      (top.classList.contains("velsker-message") && top.querySelector("h2").textContent === "error"));
  }, { timeout: 10000, polling: 50 }, kind);
  let dialog = await topDialog();
  while (dialog.kind === "velsker-message" && dialog.caption === "error") {
    checkButtons(dialog, "error");
    await page.evaluate(() => { [...document.querySelectorAll("dialog[open]")].at(-1).dataset.answered = "1"; });
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !document.querySelector("dialog[open][data-answered]"), { timeout: 5000 });
    dialog = await topDialog();
  }
  return dialog;
};

// Loads the game and waits for its first frame; the keys that reach the
// game and the links it asks for are recorded from then on.
const openGame = async (origin) => {
  await page.goto(origin + "/index.html");
  await page.waitForFunction(() => window.velskerStarted !== undefined, { timeout: 30000 });
  await page.evaluate(() => {
    // The keys that get past the dialogs to where the game listens.
    window.velskerGameKeys = [];
    window.addEventListener("keydown", (event) => window.velskerGameKeys.push(event.key));
    // The links the program asks the browser to open are only recorded:
    // a real new tab would hide the game's for the rest of the test.
    window.velskerLinks = [];
    velskerProgram.velskerPage.openLink = (address, hosts) => {
      window.velskerLinks.push({ address, hosts, done: true });
      return true;
    };
  });
  await page.click("#screen");
};

const run = async () => {
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({ executablePath: chromium, headless: true,
    args: ["--no-sandbox", "--disable-background-networking", "--disable-gpu", "--window-size=1100,900"] });
  page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 900 });
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => { if (message.type() === "error") console.log("console: " + message.text()); });
  await page.evaluateOnNewDocument((speed) => {
    const now = performance.now.bind(performance);
    const start = now();
    performance.now = () => start + (now() - start) * speed;
    const timeout = window.setTimeout.bind(window);
    window.setTimeout = (callback, delay, ...rest) => timeout(callback, (delay || 0) / speed, ...rest);
  }, Speed);
  await openGame(origin);

  // The game rules: a long text that scrolls, OK focused; Esc does nothing,
  // Enter closes it wherever the focus is but on another button.
  await command(40002);
  let dialog = await waitForDialog("information");
  check(dialog.caption.length > 0 && dialog.body.length > 200, "information: caption and long text");
  check(dialog.buttons.length === 1 && dialog.focus === "button0", "information: one button, focused");
  let scroll = await scrollOf();
  check(scroll.height > scroll.client, "information: the text scrolls");
  await shot("information");
  await page.keyboard.press("Escape");
  await sleep(150);
  check((await openDialogs()).length === 1, "information: Esc leaves it open");
  await page.keyboard.press("Escape");
  await sleep(150);
  check((await openDialogs()).length === 1, "information: a second Esc leaves it open");
  await page.keyboard.press("Tab");
  check((await topDialog()).focus === "text", "information: Tab reaches the text");
  await page.keyboard.press("PageDown");
  await sleep(100);
  scroll = await scrollOf();
  check(scroll.top > 0, "information: keys scroll the text");
  await page.keyboard.press("Enter");
  await waitForNoDialog();
  check(true, "information: Enter closes it");
  await sleep(300);
  check(await page.evaluate(() => document.querySelector("#status").textContent === ""), "the game runs on");

  // Send the game: the sender's field has the focus; Send opens the
  // service's page and asks about more friends; Yes keeps the form with
  // the recipient emptied, Esc cancels.
  await command(40031);
  dialog = await waitForDialog("sendgame");
  check(dialog.fields.length === 2 && dialog.fields.every((f) => f.type === "text"), "send game: two text fields");
  check(dialog.focus === "field0" && dialog.buttons.length === 2, "send game: sender focused, Send and Cancel");
  await page.keyboard.type("me@x.example");
  await page.keyboard.press("Tab");
  await page.keyboard.type("friend@x.example");
  await shot("send-game");
  await page.keyboard.press("Enter");
  dialog = await pastLinkFailures("message");
  check((await openDialogs()).length === 2, "send game: the question shows over the form");
  check(dialog.buttons.length === 2 && dialog.focus === "button0", "send game: Yes/No, Yes focused");
  checkButtons(dialog, "sent");
  await shot("sent-question");
  check((await linksAsked()).map(({ address }) => decodeURIComponent(address)).some((address) =>
    address.includes("sendgamefromgame.asp") && address.includes("&from=me@x.example&to=friend@x.example")),
    "send game: the service's page asked for with both addresses");
  await clickButton(0);
  dialog = await waitForDialog("sendgame");
  check(dialog.fields[0].value === "me@x.example" && dialog.fields[1].value === "",
    "send game: after Yes the sender stays, the recipient is emptied");
  await page.keyboard.press("Escape");
  await waitForNoDialog();
  check(true, "send game: Esc cancels");

  // A game with a best score: the first guest is served, then the guests
  // use up the warnings. The question's Esc does nothing; Yes opens the
  // register form.
  await page.click("#screen");
  await page.keyboard.press("Space");
  await sleep(600 / Speed + 200);
  await page.keyboard.press("Space");
  dialog = await waitForDialog("question", 90000);
  check(dialog.buttons.length === 2 && dialog.focus === "button0", "question: Yes and No, Yes focused");
  await shot("question");
  await page.keyboard.press("Escape");
  await sleep(150);
  check((await topDialog())?.kind === "velsker-question", "question: Esc leaves it open");
  await page.keyboard.press("Enter");
  dialog = await waitForDialog("register");
  check(dialog.fields.length === 2 && dialog.fields[1].type === "password", "register: login and masked password");
  check(dialog.buttons.length === 3 && dialog.focus === "field0", "register: three buttons, login focused");
  check(/[1-9][0-9]*/.test(dialog.caption), "register: the caption carries the score");
  await page.keyboard.type("ann@x.example");
  await page.keyboard.press("Enter");
  await sleep(200);
  check(reports.length === 0 && (await openDialogs()).length === 1, "register: no password, nothing sent");
  const okCaption = (await topDialog()).buttons[0].text;
  await page.keyboard.press("Tab");
  check((await topDialog()).focus === "field1", "register: Tab goes to the password");
  await page.keyboard.type("secret");
  await shot("register");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.querySelector("dialog.velsker-register.busy"), { timeout: 3000 });
  dialog = await topDialog();
  check(dialog.buttons.every((b) => b.disabled) && dialog.fields.every((f) => f.disabled) &&
    dialog.buttons[0].text !== okCaption, "register: sending shows its caption and takes no input");
  const sendingCaption = dialog.buttons[0].text;
  await shot("register-sending");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => !document.querySelector("dialog.velsker-register.busy"), { timeout: 5000 });
  dialog = await pastLinkFailures("register");
  check(reports.length === 1 && dialog?.kind === "velsker-register", "register: one report, the form stays open");
  check(dialog.buttons[0].text !== okCaption && !dialog.buttons[0].disabled, "register: OK reads try again");
  check(dialog.focus === "field1", "register: the focus is back in the password");
  const signUp = (links) => links.filter(({ address }) => address.includes("button=new_user")).length;
  check(signUp(await linksAsked()) === 1, "register: the sign-up page asked for");
  await shot("register-again");
  await clickButton(2);
  dialog = await pastLinkFailures("register");
  check(signUp(await linksAsked()) === 2 && (await openDialogs()).length === 1, "register: New user keeps the form");

  // A reply the game does not know: a box over the form says so, and the
  // form behind it already reads try again rather than sending.
  reply = "5";
  await clickButton(0);
  dialog = await pastLinkFailures("message");
  let [formUnder] = await openDialogs();
  check(dialog.buttons.length === 1 && formUnder.kind === "velsker-register" &&
    formUnder.buttons[0].text !== sendingCaption, "register: a failure box over the form, which reads try again");
  checkButtons(dialog, "failure");
  await shot("register-failed");
  await page.keyboard.press("Enter");
  dialog = await waitForDialog("register");
  check(reports.length === 2, "register: after the failure box the form stays");

  // Registered: the thanks (OK and Cancel) show over the form; Esc answers
  // Cancel (no member page) and the form closes, the best score spent.
  reply = "0";
  await clickButton(0);
  dialog = await pastLinkFailures("message");
  [formUnder] = await openDialogs();
  check(dialog.buttons.length === 2 && dialog.focus === "button0", "register: the thanks with OK and Cancel");
  checkButtons(dialog, "thanks");
  check(formUnder.kind === "velsker-register" && !formUnder.buttons[0].disabled,
    "register: under the thanks the form is no longer sending");
  await shot("registered");
  await page.keyboard.press("Escape");
  await waitForNoDialog();
  check(reports.length === 3, "register: Esc on the thanks closes the form");
  check(!(await linksAsked()).some(({ address }) => address.includes("/user/")), "register: Cancel opens no member page");
  await command(40007);
  await sleep(400);
  check((await openDialogs()).length === 0, "register: with the best score spent the form does not open");

  check(JSON.stringify(await page.evaluate(() => window.velskerGameKeys)) === JSON.stringify([" ", " "]),
    "no key pressed in a dialog reached the game, only the two outside one");

  // In English: the same boxes, switched to at once from the menu, and the
  // register form's in a new session (the best score of this one is spent)
  // that starts in the language chosen.
  language = "English";
  await command(Languages[language].command);
  // The program takes one command a frame.
  await page.waitForFunction((text) => document.body.innerText.includes(text), { timeout: 5000, polling: 50 },
    Languages[language].shows);
  await command(40031);
  await waitForDialog("sendgame");
  await page.keyboard.press("Tab");
  await page.keyboard.type("friend@x.example");
  await page.keyboard.press("Enter");
  dialog = await pastLinkFailures("message");
  checkButtons(dialog, "sent");
  await shot("sent-question-english");
  await clickButton(1);
  await waitForNoDialog();
  await openGame(origin);
  await page.keyboard.press("Space");
  await sleep(600 / Speed + 200);
  await page.keyboard.press("Space");
  await waitForDialog("question", 90000);
  await page.keyboard.press("Enter");
  dialog = await waitForDialog("register");
  if (dialog.focus === "field0") {
    await page.keyboard.type("ann@x.example");
    await page.keyboard.press("Tab");
  }
  await page.keyboard.type("secret");
  reply = "5";
  await page.keyboard.press("Enter");
  dialog = await pastLinkFailures("message");
  checkButtons(dialog, "failure");
  await page.keyboard.press("Enter");
  await waitForDialog("register");
  reply = "0";
  await clickButton(0);
  dialog = await pastLinkFailures("message");
  checkButtons(dialog, "thanks");
  await shot("registered-english");
  await page.keyboard.press("Escape");
  await waitForNoDialog();
  check(JSON.stringify(await page.evaluate(() => window.velskerGameKeys)) === JSON.stringify([" ", " "]),
    "English: no key pressed in a dialog reached the game, only the two outside one");

  const refused = (await linksAsked()).filter(({ done }) => !done);
  if (refused.length) console.log("note: the page refused " + JSON.stringify(refused));
  check(errors.length === 0, "no page errors" + (errors.length ? ": " + errors.join("; ") : ""));
};

try {
  await run();
} catch (error) {
  failures.push(String(error && error.stack || error));
  console.log("FAIL " + failures.at(-1));
  if (page) await shot("failure").catch(() => {});
} finally {
  if (browser) await browser.close();
  server.close();
}
console.log(failures.length ? `${failures.length} failed` : "all passed");
process.exit(failures.length ? 1 : 0);
