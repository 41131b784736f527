// The browser game's sound in headless Chromium, against the page served at
// the address given (the directory build-web/play):
//
//   node tests/web/sound.mjs http://127.0.0.1:PORT/
//
// After a key press the audio runs, the synthesiser loads, the tune is
// heard and a served glass's effect rises above it; a page without Web
// Audio shows the sound device's message once. Exits 1 on a failure.
import puppeteer from "puppeteer-core";

const base = process.argv[2];
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true,
  args: ["--no-sandbox", "--disable-background-networking", "--disable-gpu", "--autoplay-policy=no-user-gesture-required"] });

async function open(withoutAudio) {
  const page = await browser.newPage();
  const seen = { errors: [], messages: [] };
  page.on("console", (message) => { if (message.type() === "error") seen.errors.push(message.text()); });
  page.on("pageerror", (error) => seen.errors.push(error.message));
  page.on("dialog", async (dialog) => { seen.messages.push(dialog.message()); await dialog.accept(); });
  if (withoutAudio) {
    await page.evaluateOnNewDocument(() => { delete window.AudioContext; delete window.webkitAudioContext; });
  }
  await page.goto(new URL("index.html", base).href);
  // The start, or the message a failed device shows first.
  await page.waitForFunction(() => window.velskerStarted || document.querySelector("dialog[open]"), { timeout: 30000 });
  return { page, seen };
}

// The mix's level, block by block, from the program's render call (after
// its first call, which binds the export for good).
const listen = (page) => page.evaluate(() => {
  window.soundLevels = [];
  const render = velskerProgram._velsker_audio_render;
  velskerProgram._velsker_audio_render = (frames) => {
    const pointer = render(frames);
    let peak = 0;
    for (let i = pointer >> 2, end = i + 2 * frames; i < end; ++i) peak = Math.max(peak, Math.abs(velskerProgram.HEAPF32[i]));
    window.soundLevels.push(peak);
    return pointer;
  };
});
const levels = (page) => page.evaluate(() => { const got = window.soundLevels; window.soundLevels = []; return got; });

{
  const { page, seen } = await open(false);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => velskerAudio.status().synth !== 0 && velskerAudio.status().blocks > 0,
    { timeout: 30000 });
  await listen(page);
  await pause(2000);
  const status = await page.evaluate(() => velskerAudio.status());
  check(status.context === "running", `the audio context is ${status.context}`);
  check(status.synth === 1, "the synthesiser did not load");
  const tune = await levels(page);
  check(tune.length > 20, `only ${tune.length} blocks in 2 s`);
  const loudest = Math.max(0, ...tune);
  check(loudest > 0.02 && loudest < 0.5, `the tune peaks at ${loudest}`);
  // Serving glasses: the effect sounds over the tune.
  let served = 0;
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press("Space");
    await pause(600);
    served = Math.max(served, ...(await levels(page)));
  }
  check(served > loudest + 0.1, `serving peaks at ${served}, the tune alone at ${loudest}`);
  check(seen.errors.length === 0, `console errors: ${seen.errors.join(" | ")}`);
  check(seen.messages.length === 0, `messages: ${seen.messages.join(" | ")}`);
  console.log(`sound: ${status.rate} Hz, tune peak ${loudest.toFixed(3)}, serve peak ${served.toFixed(3)}`);
  await page.close();
}
{
  const { page, seen } = await open(true);
  // The program's message box: its caption and text, answered with Enter.
  const shown = () => page.evaluate(() => [...document.querySelectorAll("dialog[open]")].map((d) => d.innerText));
  const messages = await shown();
  await page.keyboard.press("Enter");
  await pause(1000);
  const after = await shown();
  check(messages.length === 1 && messages[0].includes("wave_device err") &&
    messages[0].includes("No device driver is present."), `without Web Audio: ${JSON.stringify(messages)}`);
  check(after.length === 0, `the message stayed or came again: ${JSON.stringify(after)}`);
  check(await page.evaluate(() => window.velskerStarted !== undefined), "the game did not start after the message");
  check(seen.errors.length === 0, `console errors without Web Audio: ${seen.errors.join(" | ")}`);
  await page.close();
}
await browser.close();
for (const failure of failures) console.error("sound: " + failure);
process.exit(failures.length ? 1 : 0);
