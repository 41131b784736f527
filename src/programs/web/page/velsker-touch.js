// The on-screen controls for touch screens: a cross for the arrows (up and
// down change the counter, left and right walk along it), a large serve
// button (Space, which also starts a game from the title), start (Enter),
// new game (F1) and full screen. They press and lift the game's keys as
// the touch source, one finger each (pointer events per pointerId), so that
// moving and serving work at once. They show on a coarse pointer and on any
// touch, and hide once a key is pressed or a mouse is used.
"use strict";

// codes: the game's keys in the page's order (press and lift take the
// index); sources: the page's key sources.
window.velskerTouch = function (parts, { press, lift, codes, sources, fullScreen, changed }) {
  const Key = { Left: codes.indexOf("ArrowLeft"), Right: codes.indexOf("ArrowRight"), Up: codes.indexOf("ArrowUp"),
    Down: codes.indexOf("ArrowDown"), Space: codes.indexOf("Space"), Enter: codes.indexOf("Enter"),
    F1: codes.indexOf("F1") };
  const { move, act } = parts;
  // The pixel-art glyphs: rectangles on a grid of 8, drawn crisp.
  const glyph = (cells) => {
    const rects = cells.map(([x, y, w, h, c]) => `<rect x="${x}" y="${y}" width="${w}" height="${h}" fill="${c}"/>`);
    return `<svg viewBox="0 0 8 8" shape-rendering="crispEdges" aria-hidden="true">${rects.join("")}</svg>`;
  };
  const Ink = "#3a1f0e";
  const Foam = "#fff4d6";
  const Beer = "#e08a1e";
  const arrow = glyph([[3, 1, 2, 1, Ink], [2, 2, 4, 1, Ink], [1, 3, 6, 1, Ink], [3, 4, 2, 3, Ink]]);
  const Glyphs = {
    mug: glyph([[1, 1, 4, 2, Foam], [1, 3, 4, 4, Beer], [5, 3, 2, 1, Ink], [6, 4, 1, 2, Ink], [5, 5, 1, 1, Ink],
      [1, 7, 4, 1, Ink]]),
    start: glyph([[1, 0, 1, 8, Ink], [2, 1, 2, 6, Ink], [4, 2, 2, 4, Ink], [6, 3, 1, 2, Ink]]),
    again: glyph([[2, 1, 3, 1, Ink], [1, 2, 1, 4, Ink], [2, 6, 4, 1, Ink], [6, 4, 1, 2, Ink], [5, 0, 1, 3, Ink],
      [6, 1, 1, 1, Ink]]),
    full: glyph([[0, 0, 3, 1, Ink], [0, 1, 1, 2, Ink], [5, 0, 3, 1, Ink], [7, 1, 1, 2, Ink], [0, 7, 3, 1, Ink],
      [0, 5, 1, 2, Ink], [5, 7, 3, 1, Ink], [7, 5, 1, 2, Ink]]),
  };

  const make = (name, label, html) => {
    const element = document.createElement("div");
    element.className = "touch-control " + name;
    element.setAttribute("role", "button");
    element.setAttribute("aria-label", label);
    element.innerHTML = html;
    return element;
  };
  // The cross: one surface, the finger's place on it tells the arrow, so
  // that a thumb sliding from up to down changes the counter.
  const pad = make("pad", "arrows", "");
  for (const [name, turn] of [["up", 0], ["right", 90], ["down", 180], ["left", 270]]) {
    const part = document.createElement("span");
    part.className = "arm " + name;
    part.innerHTML = arrow;
    part.firstChild.style.transform = `rotate(${turn}deg)`;
    pad.appendChild(part);
  }
  const serve = make("serve", "serve (Space)", Glyphs.mug);
  const start = make("small start", "start (Enter)", Glyphs.start);
  const again = make("small again", "new game (F1)", Glyphs.again);
  const full = make("small full", "full screen", Glyphs.full);
  move.appendChild(pad);
  const row = document.createElement("div");
  row.className = "touch-row";
  row.append(start, again, full);
  act.append(serve, row);

  // Each finger's key; a key is lifted when no finger holds it any more.
  const fingers = new Map();
  const holds = (key) => [...fingers.values()].some((entry) => entry.key === key);
  const setKey = (id, key) => {
    const entry = fingers.get(id);
    const old = entry ? entry.key : -1;
    if (old === key) return;
    entry.key = key;
    if (old >= 0 && !holds(old)) lift(old, sources.Touch);
    if (key >= 0) press(key, sources.Touch);
    paint();
  };
  const padKey = (event) => {
    const box = pad.getBoundingClientRect();
    const dx = (event.clientX - box.left) / box.width - 0.5;
    const dy = (event.clientY - box.top) / box.height - 0.5;
    // The middle is no arrow, so that a resting thumb holds nothing.
    if (Math.max(Math.abs(dx), Math.abs(dy)) < 0.12) return -1;
    if (Math.abs(dy) >= Math.abs(dx)) return dy < 0 ? Key.Up : Key.Down;
    return dx < 0 ? Key.Left : Key.Right;
  };
  const ArmOf = { [Key.Up]: "up", [Key.Down]: "down", [Key.Left]: "left", [Key.Right]: "right" };
  // The pressed look: the cross's arm or the button under a finger.
  const paint = () => {
    const down = new Set([...fingers.values()].map((entry) => entry.key));
    for (const [key, name] of Object.entries(ArmOf)) {
      pad.querySelector(".arm." + name).classList.toggle("held", down.has(Number(key)));
    }
    for (const [element, key] of [[serve, Key.Space], [start, Key.Enter], [again, Key.F1]]) {
      element.classList.toggle("held", down.has(key));
    }
  };

  const hold = (element, keyOf) => {
    element.addEventListener("pointerdown", (event) => {
      if (event.pointerType === "mouse") return;
      // No scrolling, zooming or mouse events made up from the touch.
      event.preventDefault();
      element.setPointerCapture(event.pointerId);
      fingers.set(event.pointerId, { key: -1, element });
      setKey(event.pointerId, keyOf(event));
    });
    element.addEventListener("pointermove", (event) => {
      if (fingers.has(event.pointerId) && element === pad) setKey(event.pointerId, keyOf(event));
    });
    const end = (event) => {
      if (!fingers.has(event.pointerId)) return;
      setKey(event.pointerId, -1);
      fingers.delete(event.pointerId);
    };
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) element.addEventListener(type, end);
  };
  hold(pad, padKey);
  hold(serve, () => Key.Space);
  hold(start, () => Key.Enter);
  hold(again, () => Key.F1);
  // Full screen at the finger's release, which lets a page ask for it (a
  // touch's press does not, and a touch prevented makes no click).
  full.addEventListener("pointerdown", (event) => event.preventDefault());
  full.addEventListener("pointerup", () => fullScreen());
  // A touch that starts on a control makes no mouse events either.
  for (const element of [move, act]) {
    element.addEventListener("touchstart", (event) => { if (event.cancelable) event.preventDefault(); },
      { passive: false });
  }

  // Shown on a coarse pointer from the start; a touch shows them, a key or
  // a mouse hides them.
  const coarse = ["(pointer: coarse)", "(any-pointer: coarse)"].some((query) => window.matchMedia(query).matches);
  let visible = false;
  const show = (on) => {
    if (on === visible) return;
    visible = on;
    if (!on) {
      for (const [id] of fingers) setKey(id, -1);
      fingers.clear();
    }
    changed(on);
  };
  window.addEventListener("touchstart", () => show(true), { capture: true, passive: true });
  window.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "mouse") show(false);
    else show(true);
  }, true);
  window.addEventListener("pointermove", (event) => {
    if (event.pointerType === "mouse" && (event.movementX !== 0 || event.movementY !== 0)) show(false);
  }, true);
  // Typing in a dialog (an on-screen keyboard's keys among them) is not
  // playing with a keyboard.
  window.addEventListener("keydown", (event) => {
    if (event.key !== "Unidentified" && !event.isComposing && !document.querySelector("dialog[open]")) show(false);
  }, true);
  return {
    start() { if (coarse) show(true); },
    shown: () => visible,
    // Every finger let go, as the page lets go every key (it lost the
    // focus or was hidden, or a menu opened).
    release() {
      fingers.clear();
      paint();
    },
  };
};
