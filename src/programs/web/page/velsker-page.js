// The page around the game: loads the program (velsker.js and its .wasm),
// and gives its browser adapters what they ask of the page: the canvas,
// the menu bar (its keyboard in velsker-menus.js) and the push buttons, the
// keys (the gamepads' in velsker-gamepad.js), links and full screen, and
// the dialogs (velsker-dialogs.js). Once the program has ended, the page
// says so in the game's language and offers to play again.
// A test may start a replay instead of the game: velskerReplay(script,
// frames, scoreServer) plays a script of the headless format and resolves
// to its state log (pages opened with "?replay" wait for it).
"use strict";

(function () {
  // The browser's key code of each of the program's keys, by the key's name
  // in the program; the page's key numbers are their places in KeyCodes,
  // and the program's numbers reach the page at start (constants).
  const KeyNames = { Left: "ArrowLeft", Right: "ArrowRight", Up: "ArrowUp", Down: "ArrowDown", Space: "Space",
    Enter: "Enter", F1: "F1" };
  const KeyCodes = Object.values(KeyNames);
  // The page's key number of each of the program's, by the program's.
  let keyOfProgram = [];
  // The page's sources of the game's keys, a bit each: the keyboard, the
  // on-screen touch controls and the gamepads press and lift a key on their
  // own, and it is held while any of them holds it.
  const KeySource = { Keyboard: 1, Touch: 2, Gamepad: 4 };
  const held = new Array(KeyCodes.length).fill(0);
  // A press is kept until the program reads it, so that one pressed and
  // lifted between two frames is not lost.
  const latched = new Array(KeyCodes.length).fill(false);
  const press = (key, source) => {
    held[key] |= source;
    latched[key] = true;
  };
  const lift = (key, source) => { held[key] &= ~source; };
  // The program's window event kinds' numbers by their names, from the
  // program at start; an event before then is not posted.
  let Kind = {};

  const Ended = { German: { text: "Das Spiel ist beendet.", again: "Noch einmal spielen" },
    English: { text: "The game has ended.", again: "Play again" } };

  const game = document.getElementById("game");
  const canvas = document.getElementById("screen");
  const menubar = document.getElementById("menubar");
  const buttonLayer = document.getElementById("buttons");
  const status = document.getElementById("status");
  const view = document.getElementById("view");
  const touchRoom = document.getElementById("touch-move");
  const context = canvas.getContext("2d", { alpha: false });
  let client = { width: canvas.width, height: canvas.height };
  let currentScale = 1;
  let chosenScale = 0;
  let image = null;
  const buttons = new Map();
  const menuItems = new Map();
  let replay = null;
  // The menu items' own keys (Ctrl+Q), as the desktop's shortcuts.
  let shortcuts = [];
  let ended = false;
  // The program's module (its exports and memory), once it is loading.
  let program = null;

  const post = (kind, id, button, x, y, buttonsDown, isDown) => {
    if (kind !== undefined && program && program._velsker_web_event) program._velsker_web_event(kind, id, button, x, y, buttonsDown, isDown ? 1 : 0);
  };
  const dialogOpen = () => document.querySelector("dialog[open]") !== null;

  const keyIndex = (event) => KeyCodes.indexOf(event.code === "NumpadEnter" ? "Enter" : event.code);
  // The full-screen keys of the desktop (F11, Alt+Enter) are the window's
  // maximise box, which the program answers by switching full screen.
  let programFullScreen = false;
  const release = () => {
    held.fill(0);
    latched.fill(false);
    gamepads.release();
    touch.release();
  };
  const menus = window.velskerMenus(menubar, { opened: release, leave: () => game.focus() });
  // The pads press the game's keys as the keyboard does, and only where the
  // keyboard's would reach the game.
  const gamepads = window.velskerGamepads(KeyCodes, { press: (key) => press(key, KeySource.Gamepad),
    lift: (key) => lift(key, KeySource.Gamepad), blocked: () => ended || menus.active() || !page.inForeground() });
  // The on-screen controls of a touch screen (velsker-touch.js); the page
  // lays out anew when they show or hide.
  const touch = window.velskerTouch({ move: document.getElementById("touch-move"),
    act: document.getElementById("touch-act") }, { press, lift, codes: KeyCodes, sources: KeySource,
    fullScreen: () => post(Kind.MaximiseBox, 0, 0, 0, 0, 0, false), changed: () => layOut() });
  const shortcutOf = (event) => shortcuts.find((entry) => entry.key === event.key.toUpperCase() &&
    entry.ctrl === event.ctrlKey && entry.alt === event.altKey && entry.shift === event.shiftKey && !event.metaKey);
  window.addEventListener("keydown", (event) => {
    if (ended || dialogOpen()) return;
    const shortcut = shortcutOf(event);
    if (shortcut) {
      event.preventDefault();
      menus.close();
      if (!shortcut.item.disabled) shortcut.item.click();
      return;
    }
    if (event.code === "F11" || (event.altKey && event.key === "Enter")) {
      event.preventDefault();
      post(Kind.MaximiseBox, 0, 0, 0, 0, 0, false);
      return;
    }
    if (menus.keyDown(event)) return;
    const index = keyIndex(event);
    if (index < 0 || event.ctrlKey || event.altKey || event.metaKey) return;
    // Space and the arrows do not scroll the page; F1 is the game's help.
    event.preventDefault();
    press(index, KeySource.Keyboard);
  });
  window.addEventListener("keyup", (event) => {
    const index = keyIndex(event);
    if (index >= 0) lift(index, KeySource.Keyboard);
    if (ended || dialogOpen() || menus.keyUp(event) || index < 0) return;
    event.preventDefault();
  });
  window.addEventListener("blur", () => {
    release();
    menus.forgetAlt();
    post(Kind.Deactivate, 0, 0, 0, 0, 0, false);
  });
  document.addEventListener("visibilitychange", () => {
    release();
    post(document.hidden ? Kind.Minimise : Kind.Restore, 0, 0, 0, 0, 0, false);
  });

  const clientPoint = (event) => {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) / currentScale), Math.floor((event.clientY - box.top) / currentScale)];
  };
  const mouseFlags = (event) => (event.buttons & 1 ? 1 : 0) | (event.buttons & 2 ? 2 : 0);
  canvas.addEventListener("mousedown", (event) => {
    game.focus();
    const [x, y] = clientPoint(event);
    post(Kind.MouseButton, event.button === 2 ? 2 : 1, 0, x, y, mouseFlags(event), true);
  });
  canvas.addEventListener("mouseup", (event) => {
    const [x, y] = clientPoint(event);
    post(Kind.MouseButton, event.button === 2 ? 2 : 1, 0, x, y, mouseFlags(event), false);
  });
  canvas.addEventListener("mousemove", (event) => {
    const [x, y] = clientPoint(event);
    post(Kind.MouseMove, 0, 0, x, y, mouseFlags(event), false);
  });
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());

  const closeMenus = () => {
    menubar.querySelectorAll(".menu.open").forEach((menu) => menu.classList.remove("open"));
    game.classList.remove("sheet");
  };
  document.addEventListener("mousedown", (event) => {
    menus.forgetAlt();
    if (!menubar.contains(event.target) && !buttonLayer.contains(event.target)) closeMenus();
  });
  // A touch control closes a menu or the sheet as a click beside them does
  // (its touch makes no mouse events).
  for (const part of document.querySelectorAll(".touch")) {
    part.addEventListener("pointerdown", () => {
      if (!menus.active() && !game.classList.contains("sheet")) return;
      closeMenus();
      game.focus();
    });
  }

  // Full screen shows the menu bar across the top of the screen and the
  // client area below it, centred, scaled to fill the rest of the screen by
  // whatever factor fits (drawn pixelated), so that the picture is never
  // smaller than in the window.
  const fullScreen = () => document.fullscreenElement === game;
  // The largest whole scale at which the window fits the page's room, at
  // most the program's largest (it tells at start).
  let scaleLimit = 1;
  const largestScale = () => {
    const width = window.innerWidth - 24;
    const height = window.innerHeight - 64 - menubar.offsetHeight;
    return Math.max(1, Math.min(scaleLimit, Math.floor(Math.min(width / client.width, height / client.height))));
  };
  const fullScreenScale = () => Math.max(1, Math.min(window.innerWidth / client.width,
    (window.innerHeight - menubar.offsetHeight) / client.height));
  // The scale the canvas is drawn at, and the windowed one the View menu
  // ticks.
  let windowScale = 1;
  const applyScale = (scale) => {
    currentScale = compact ? scale : Math.max(1, scale);
    canvas.style.width = client.width * currentScale + "px";
    canvas.style.height = client.height * currentScale + "px";
    // The compact layout shows only the picture's part of the client area:
    // its push buttons are in the sheet.
    const shown = compact ? picture() : { x: 0, y: 0, width: client.width, height: client.height };
    Object.assign(canvas.style, { left: -shown.x * currentScale + "px", top: -shown.y * currentScale + "px" });
    Object.assign(view.style, compact ? { width: shown.width * currentScale + "px",
      height: shown.height * currentScale + "px" } : { width: "", height: "" });
    for (const [, entry] of buttons) placeButton(entry);
    menubar.style.width = fullScreen() && !compact ? canvas.style.width : "";
  };
  const placeButton = (entry) => {
    const s = currentScale;
    Object.assign(entry.element.style, compact ? { left: "", top: "", width: "", height: "", fontSize: "" } :
      { left: entry.x * s + "px", top: entry.y * s + "px", width: entry.width * s + "px",
        height: entry.height * s + "px", fontSize: Math.round(11 * s) + "px" });
  };
  // The picture's place in the client area, as the program last drew it.
  const picture = () => page.lastFrame || { x: 0, y: 0, width: client.width, height: client.height };
  // Phones and tablets: the compact layout, when the touch controls show or
  // the window at 1x does not fit the page's width. Upright, the picture
  // fills the width with the controls below, by a whole scale where one
  // fills most of it (pixel-exact is worth a narrow margin, not a third of
  // a tablet's width), else by the fraction that fills it; on its side, it
  // takes the height between the controls.
  let compact = false;
  const WholeShare = 0.85;
  const SideRoom = 340;
  const compactScale = () => {
    const shown = picture();
    const portrait = window.innerHeight >= window.innerWidth;
    const width = window.innerWidth - (portrait || !touch.shown() ? 0 : SideRoom);
    const below = portrait && touch.shown() ? touchRoom.offsetHeight : 0;
    const fit = Math.min(width / shown.width, (window.innerHeight - menubar.offsetHeight - below) / shown.height);
    if (fullScreen()) return fit;
    const whole = Math.floor(fit);
    const scale = portrait && whole >= 1 && whole >= WholeShare * fit ? whole : fit;
    return chosenScale ? Math.min(scale, chosenScale) : scale;
  };
  // The windowed scale: the one chosen (at most 3 when none is), as far as
  // the window fits.
  const DefaultScale = 3;
  const layOut = () => {
    compact = touch.shown() || window.innerWidth < client.width + 24;
    const portrait = window.innerHeight >= window.innerWidth;
    document.body.classList.toggle("compact", compact);
    game.classList.toggle("compact", compact);
    game.classList.toggle("portrait", compact && portrait);
    game.classList.toggle("landscape", compact && !portrait);
    game.classList.toggle("touch", touch.shown());
    if (!compact) game.classList.remove("sheet");
    game.style.setProperty("--bar-height", menubar.offsetHeight + "px");
    windowScale = Math.min(chosenScale || DefaultScale, largestScale());
    applyScale(compact ? compactScale() : fullScreen() ? fullScreenScale() : windowScale);
  };
  window.addEventListener("resize", layOut);
  document.addEventListener("fullscreenchange", () => {
    layOut();
    // The browser left full screen on its own (its Esc): the program is
    // told as if the maximise box had been pressed again.
    if (!document.fullscreenElement && programFullScreen) {
      programFullScreen = false;
      post(Kind.MaximiseBox, 0, 0, 0, 0, 0, false);
    }
  });

  const page = {
    dialogs: window.velskerDialogs,
    // The program's numbers of its keys and window events and its largest
    // windowed scale, handed once at start.
    constants({ largestScale: largest, keys, kinds }) {
      scaleLimit = largest;
      keyOfProgram = [];
      for (const [name, number] of Object.entries(keys)) keyOfProgram[number] = KeyCodes.indexOf(KeyNames[name]);
      Kind = kinds;
    },
    keyDown(programKey) {
      const key = keyOfProgram[programKey];
      if (key === undefined || key < 0) return false;
      const pressed = held[key] !== 0 || latched[key];
      latched[key] = false;
      return pressed && this.inForeground();
    },
    inForeground() { return document.hasFocus() && document.visibilityState === "visible" && !dialogOpen(); },
    // scale: the one stored at an earlier visit, 0 for none.
    createWindow(title, width, height, scale) {
      client = { width, height };
      canvas.width = width;
      canvas.height = height;
      image = null;
      chosenScale = scale;
      touch.start();
      layOut();
      game.focus();
    },
    setMenuBar(entries) {
      menubar.textContent = "";
      menuItems.clear();
      shortcuts = [];
      for (const entry of entries) {
        const menu = document.createElement("div");
        menu.className = "menu";
        const title = document.createElement("button");
        title.textContent = entry.caption.replace(/&(.)/g, "$1");
        title.addEventListener("mousedown", (event) => {
          event.preventDefault();
          const open = menu.classList.contains("open");
          closeMenus();
          if (!open) {
            menu.classList.add("open");
            release();
          }
        });
        menu.appendChild(title);
        const list = document.createElement("ul");
        list.setAttribute("role", "menu");
        for (const item of entry.items) {
          const row = document.createElement("li");
          const button = document.createElement("button");
          button.setAttribute("role", "menuitem");
          button.dataset.command = String(item.id);
          const caption = document.createElement("span");
          caption.textContent = item.caption.replace(/&(.)/g, "$1");
          button.appendChild(caption);
          if (item.keys) {
            const keys = document.createElement("span");
            keys.className = "keys";
            keys.textContent = item.keys;
            button.appendChild(keys);
            const parts = item.keys.split("+");
            shortcuts.push({ item: button, key: parts.at(-1).toUpperCase(), ctrl: parts.includes("Ctrl"),
              alt: parts.includes("Alt"), shift: parts.includes("Shift") });
          }
          button.disabled = !item.enabled;
          button.addEventListener("click", () => { closeMenus(); game.focus(); post(Kind.Command, item.id, 0, 0, 0, 0, false); });
          row.appendChild(button);
          list.appendChild(row);
          menuItems.set(item.id, button);
        }
        if (entry.items.length === 0) {
          title.addEventListener("click", () => { closeMenus(); post(Kind.Command, entry.id, 0, 0, 0, 0, false); });
        }
        menu.appendChild(list);
        menubar.appendChild(menu);
      }
      // The window's maximise box: full screen, as F11 or Alt+Enter.
      const box = document.createElement("button");
      box.className = "maximise";
      box.title = "Full screen (F11)";
      box.textContent = "□";
      box.addEventListener("click", () => { game.focus(); post(Kind.MaximiseBox, 0, 0, 0, 0, 0, false); });
      // The push buttons' sheet of the compact layout.
      const more = document.createElement("button");
      more.className = "more";
      more.title = "Buttons";
      more.textContent = "☰";
      more.addEventListener("click", () => {
        const open = !game.classList.contains("sheet");
        closeMenus();
        game.classList.toggle("sheet", open);
      });
      menubar.append(more, box);
    },
    setChecked(id, checked) {
      const item = menuItems.get(id);
      if (item) item.classList.toggle("checked", checked);
    },
    setButton(handle, caption, x, y, width, height, multiLine) {
      const element = document.createElement("button");
      element.textContent = caption;
      element.tabIndex = -1;
      if (multiLine) element.classList.add("multi");
      element.addEventListener("click", () => {
        closeMenus();
        game.focus();
        post(Kind.ButtonClick, 0, handle, 0, 0, 0, false);
      });
      const entry = { element, x, y, width, height };
      buttons.set(handle, entry);
      placeButton(entry);
      buttonLayer.appendChild(element);
    },
    moveButton(handle, x, y, width, height) {
      const entry = buttons.get(handle);
      if (!entry) return;
      Object.assign(entry, { x, y, width, height });
      placeButton(entry);
    },
    setButtonCaption(handle, caption) {
      const entry = buttons.get(handle);
      if (entry) entry.element.textContent = caption;
    },
    present(pixels, width, height, x, y) {
      // The program's buffer as it is, no copy: a new view only when the
      // memory grew or the picture's place changed.
      if (!image || image.data.buffer !== program.HEAPU8.buffer || image.pointer !== pixels || image.width !== width ||
          image.height !== height) {
        image = new ImageData(new Uint8ClampedArray(program.HEAPU8.buffer, pixels, width * height * 4), width, height);
        image.pointer = pixels;
      }
      context.putImageData(image, x, y);
      const moved = !this.lastFrame || this.lastFrame.x !== x || this.lastFrame.y !== y ||
        this.lastFrame.width !== width || this.lastFrame.height !== height;
      this.lastFrame = { x, y, width, height };
      if (moved && compact) layOut();
    },
    fullScreen(on) {
      programFullScreen = on;
      if (on && !document.fullscreenElement && game.requestFullscreen) {
        game.requestFullscreen().catch(() => { programFullScreen = false; });
      } else if (!on && document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      }
      return true;
    },
    scale() { return windowScale; },
    largestScale,
    setScale(scale) { chosenScale = scale; layOut(); },
    closeWindow() {
      ended = true;
      closeMenus();
      release();
    },
    // The program has returned: the menus and buttons go, the last picture
    // stays dimmed under the word that the game has ended, in its language,
    // and a button that loads the game anew.
    ended(german) {
      ended = true;
      // The bar stays, empty, so that the picture does not move.
      menubar.style.minHeight = menubar.offsetHeight + "px";
      menubar.textContent = "";
      menuItems.clear();
      shortcuts = [];
      buttonLayer.textContent = "";
      buttons.clear();
      game.classList.add("ended");
      const words = german ? Ended.German : Ended.English;
      const panel = document.createElement("div");
      panel.id = "ended";
      panel.lang = german ? "de" : "en";
      const text = document.createElement("p");
      text.textContent = words.text;
      const again = document.createElement("button");
      again.textContent = words.again;
      again.addEventListener("click", () => location.reload());
      panel.append(text, again);
      area.appendChild(panel);
      status.textContent = "";
      again.focus();
    },
    openLink(address, hosts) {
      let url;
      try { url = new URL(address); } catch (e) { return false; }
      const allowed = hosts.map((host) => host.toLowerCase());
      if ((url.protocol !== "http:" && url.protocol !== "https:") || url.username || url.password ||
          !allowed.includes(url.hostname.toLowerCase())) return false;
      // With "noopener" the browser gives no handle back, so whether a
      // blocker stopped the tab cannot be told: the link counts as opened.
      window.open(url.href, "_blank", "noopener");
      return true;
    },
    replayFrames() { return replay ? replay.frames : -1; },
    replayPaced() { return replay ? replay.paced === true : false; },
    replayServer() { return replay && replay.scoreServer ? replay.scoreServer : ""; },
    replayDone(code) {
      let log = "";
      try { log = program.FS.readFile("/replay/state.log", { encoding: "utf8" }); } catch (e) { log = ""; }
      replay.resolve({ status: code, stateLog: log });
    },
    started() {
      status.textContent = "";
      window.velskerStarted = performance.now();
      window.dispatchEvent(new Event("velsker-started"));
    },
  };

  // The program's file for the score report is the module itself: the
  // bytes it starts from are put into its file system.
  const start = () => {
    const wasm = fetch("velsker.wasm", { credentials: "same-origin" }).then((response) => {
      if (!response.ok) throw new Error("velsker.wasm: HTTP " + response.status);
      return response.arrayBuffer();
    });
    program = window.velskerProgram = {
      velskerPage: page,
      velskerAudio: window.velskerAudio,
      velskerClock: window.velskerClock,
      canvas,
      noExitRuntime: true,
      preRun: [],
      instantiateWasm(imports, receive) {
        wasm.then((bytes) => WebAssembly.instantiate(bytes, imports)).then((result) => {
          program.velskerWasm = result.module;
          receive(result.instance, result.module);
        }).catch((error) => { status.textContent = "The game could not start: " + error; });
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    };
    program.preRun.push(() => {
      program.addRunDependency("velsker-wasm-file");
      wasm.then((bytes) => {
        program.FS.writeFile("/velsker.wasm", new Uint8Array(bytes));
        if (replay) {
          program.FS.mkdirTree("/replay/settings");
          program.FS.writeFile("/replay/script.txt", replay.script);
        }
        program.removeRunDependency("velsker-wasm-file");
      });
    });
    const script = document.createElement("script");
    script.src = "velsker.js";
    script.onload = () => { VelskerProgram(program); };
    script.onerror = () => { status.textContent = "The game is not built here (velsker.js is missing)."; };
    document.body.appendChild(script);
  };

  // The running program's state, as a state-log line parsed (tests).
  window.velskerState = () => {
    if (!program || !program._velsker_web_state) return null;
    const pointer = program._velsker_web_state();
    const text = program.UTF8ToString(pointer);
    program._free(pointer);
    return text ? JSON.parse(text) : null;
  };
  // scoreServer: "host:port" of a score service to report to (the
  // page's own origin, for a same-origin fetch); none plays offline.
  // paced: at the game's own pace, as the desktop's --replay (else as fast
  // as it goes, as the headless program).
  window.velskerReplay = (script, frames, scoreServer, paced) => new Promise((resolve) => {
    replay = { script, frames, scoreServer, paced, resolve };
    start();
  });
  if (!new URLSearchParams(location.search).has("replay")) start();
})();
