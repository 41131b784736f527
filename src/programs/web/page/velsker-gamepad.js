// The gamepads, through the browser's Gamepad API, as more of the game's
// keys: the d-pad and the left stick are the arrows, the south button
// Space (serve, start), Start F1 (a new game). A pad in the "standard"
// mapping has its d-pad as buttons 12 to 15; any other pad gives buttons 0
// and 9 and the stick's axes 0 and 1, where most put them.
//
// A pad's state is only known when it is asked for, so the pads are polled
// at each of the browser's animation frames (60 a second on most screens,
// and none while the page is hidden) as long as one is connected: a 40 ms
// game frame sees two or three polls, and a press that one of them catches
// is latched by the page's key table until the program reads it, however
// short it was. A press shorter than one poll interval can be missed.
//
// Nothing reaches the game while blocked() says so (a dialog, an open menu,
// the page in the background): a button held then counts only once it is
// released and pressed again, so that a press meant for elsewhere does not
// leak into the game afterwards.
"use strict";

window.velskerGamepads = function (keys, { press, lift, blocked }) {
  const key = (name) => keys.indexOf(name);
  const Space = key("Space");
  const F1 = key("F1");
  const [Left, Right, Up, Down] = ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"].map(key);
  // The buttons that are keys: [button, key].
  const Standard = [[0, Space], [9, F1], [12, Up], [13, Down], [14, Left], [15, Right]];
  const Fallback = [[0, Space], [9, F1]];
  // The stick leans one way from half its travel on, and counts as back in
  // the middle only below 0.3, so that it does not chatter at the edge.
  const Engage = 0.5;
  const Release = 0.3;
  const lean = (was, value) => {
    if (value >= Engage || (was > 0 && value >= Release)) return 1;
    if (value <= -Engage || (was < 0 && value <= -Release)) return -1;
    return 0;
  };

  // Each pad's stick, x and y as -1, 0 or 1, by the pad's index, with the
  // poll that last saw the pad.
  const sticks = new Map();
  // The pads unplugged: left out even if the browser still lists them.
  const unplugged = new Set();
  // What the pads press now (as the game sees it), and the keys held through
  // a block, which wait for their release.
  const down = new Array(keys.length).fill(false);
  const waiting = new Array(keys.length).fill(false);

  // The keys that any of the pads holds, filled anew at each poll, which
  // runs at every animation frame: it makes nothing new but each pad's
  // stick when the pad is first seen.
  const wanted = new Array(keys.length).fill(false);
  // The polls so far: a pad's stick not seen by the latest is forgotten.
  let polls = 0;
  // Fills wanted; returns how many pads are connected.
  const sample = () => {
    wanted.fill(false);
    let connected = 0;
    for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
      if (!pad || !pad.connected || unplugged.has(pad.index)) continue;
      ++connected;
      for (const [button, index] of pad.mapping === "standard" ? Standard : Fallback) {
        if (pad.buttons[button] && pad.buttons[button].pressed) wanted[index] = true;
      }
      let stick = sticks.get(pad.index);
      if (!stick) sticks.set(pad.index, (stick = { x: 0, y: 0, seen: 0 }));
      stick.x = lean(stick.x, pad.axes[0] || 0);
      stick.y = lean(stick.y, pad.axes[1] || 0);
      stick.seen = polls;
      if (stick.x !== 0) wanted[stick.x < 0 ? Left : Right] = true;
      if (stick.y !== 0) wanted[stick.y < 0 ? Up : Down] = true;
    }
    for (const [index, stick] of sticks) if (stick.seen !== polls) sticks.delete(index);
    return connected;
  };
  // Returns whether any pad is connected.
  const poll = () => {
    ++polls;
    const connected = sample();
    const shut = blocked();
    for (let index = 0; index < keys.length; ++index) {
      if (!wanted[index]) waiting[index] = false;
      else if (shut) waiting[index] = true;
      const on = wanted[index] && !waiting[index];
      if (on && !down[index]) press(index);
      else if (!on && down[index]) lift(index);
      down[index] = on;
    }
    return connected > 0;
  };

  let frame = 0;
  const tick = () => {
    frame = 0;
    if (poll()) frame = requestAnimationFrame(tick);
  };
  const run = () => { if (!frame) frame = requestAnimationFrame(tick); };
  window.addEventListener("gamepadconnected", (event) => {
    unplugged.delete(event.gamepad.index);
    run();
  });
  // The pad's keys are lifted at once, not at the next animation frame.
  window.addEventListener("gamepaddisconnected", (event) => {
    unplugged.add(event.gamepad.index);
    poll();
  });
  // A page loaded again with a pad already known to it.
  run();

  return {
    // The page let go of every key (a menu opened, the page left the
    // foreground): the pads' held keys wait for their release.
    release() {
      for (let index = 0; index < keys.length; ++index) {
        waiting[index] = waiting[index] || down[index];
        down[index] = false;
      }
    },
  };
};
