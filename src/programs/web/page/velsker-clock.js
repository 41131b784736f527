// The game's clock in the page: milliseconds of performance.now() less
// the time the page spent hidden or frozen, so that the game stands still
// while nobody sees it and goes on where it stood when it is shown again
// (the frame timer sees no time pass, so it has no frames to catch up).
// WebClock reads it and sleeps through it; the audio pauses with it.
// yieldToPage() hands the page back to the browser for as short as it
// can: a message posted on a channel of its own, which no timer's floor
// delays.
"use strict";

window.velskerClock = (function () {
  let frozen = false;
  let stoppedAt = null;
  let stoppedFor = 0;
  // Sleeps waiting for the page to be shown again.
  let waiting = [];
  const listeners = [];

  const hidden = () => frozen || document.visibilityState === "hidden";
  const now = () => (stoppedAt === null ? performance.now() : stoppedAt) - stoppedFor;

  const update = () => {
    const stop = hidden();
    if (stop === (stoppedAt !== null)) return;
    if (stop) {
      stoppedAt = performance.now();
    } else {
      stoppedFor += performance.now() - stoppedAt;
      stoppedAt = null;
      const resumed = waiting;
      waiting = [];
      for (const wake of resumed) wake();
    }
    for (const listener of listeners) listener(stop);
  };
  document.addEventListener("visibilitychange", update);
  document.addEventListener("freeze", () => { frozen = true; update(); });
  document.addEventListener("resume", () => { frozen = false; update(); });

  const channel = new MessageChannel();
  const yields = [];
  channel.port1.onmessage = () => yields.shift()();

  return {
    now,
    // Resolves once the game's clock has gone on by the milliseconds given.
    sleep(milliseconds) {
      const until = now() + milliseconds;
      return new Promise((resolve) => {
        const wait = () => {
          if (stoppedAt !== null) {
            waiting.push(wait);
            return;
          }
          const left = until - now();
          if (left <= 0) resolve();
          else setTimeout(wait, left);
        };
        wait();
      });
    },
    yieldToPage() {
      return new Promise((resolve) => {
        yields.push(resolve);
        channel.port2.postMessage(0);
      });
    },
    standing() { return stoppedAt !== null; },
    // listener(true) when the clock stops, listener(false) when it goes on.
    onChange(listener) { listeners.push(listener); },
  };
})();
