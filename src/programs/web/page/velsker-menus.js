// The menu bar's keyboard, by the desktop program's rules: Alt alone or
// F10 opens the first menu with its first item current, Left and Right move
// between the menus, Up and Down between a menu's items, Enter chooses, Esc
// closes and gives the keys back to the game. While a menu is open or the
// menu bar has the focus (Tab reaches its titles), it takes every key, so
// none of them reaches the game.
"use strict";

window.velskerMenus = function (menubar, { opened, leave }) {
  const titles = () => [...menubar.querySelectorAll(":scope > .menu")].filter((menu) => items(menu).length > 0);
  const items = (menu) => [...menu.querySelectorAll("li button")].filter((item) => !item.disabled);
  const openMenu = () => menubar.querySelector(":scope > .menu.open");
  const menuOf = (element) => (element && element.closest ? element.closest("#menubar > .menu") : null);
  const active = () => openMenu() !== null || menubar.contains(document.activeElement);
  // The one after (by 1) or before (by -1) the current one, round the end.
  const step = (list, current, by) => {
    let index = list.indexOf(current);
    if (index < 0) index = by > 0 ? -1 : 0;
    return list[(index + by + list.length) % list.length];
  };
  const close = () => menubar.querySelectorAll(".menu.open").forEach((menu) => menu.classList.remove("open"));
  const open = (menu) => {
    const list = menu ? items(menu) : [];
    if (list.length === 0) return;
    close();
    menu.classList.add("open");
    list[0].focus();
    opened();
  };
  const giveBack = () => { close(); leave(); };
  let altAlone = false;

  return {
    close,
    // Whether a menu is open or the menu bar has the focus.
    active,
    // True when the key is the menu bar's.
    keyDown(event) {
      if (event.key === "Alt") {
        if (!event.repeat) altAlone = !event.ctrlKey && !event.shiftKey && !event.metaKey;
        return active();
      }
      altAlone = false;
      const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
      if (event.key === "F10" && plain && !event.shiftKey) {
        event.preventDefault();
        if (active()) giveBack();
        else open(titles()[0]);
        return true;
      }
      if (!active()) return false;
      const menu = openMenu();
      const focused = document.activeElement;
      if (event.key === "Tab" && !menu) return true;
      event.preventDefault();
      if (!plain) return true;
      const current = menu || menuOf(focused);
      switch (event.key) {
      case "Escape": giveBack(); break;
      case "ArrowLeft":
      case "ArrowRight": {
        const next = step(titles(), current, event.key === "ArrowRight" ? 1 : -1);
        if (menu) open(next);
        else next.querySelector(":scope > button").focus();
        break;
      }
      case "ArrowUp":
      case "ArrowDown":
        if (!menu) open(current);
        else step(items(menu), focused, event.key === "ArrowDown" ? 1 : -1).focus();
        break;
      case "Enter":
        if (menu) {
          if (menu.contains(focused) && focused.getAttribute("role") === "menuitem") focused.click();
        } else if (current && items(current).length > 0) {
          open(current);
        } else if (focused && focused.click) {
          // A plain command on the bar, or the maximise box.
          focused.click();
        }
        break;
      default: break;
      }
      return true;
    },
    keyUp(event) {
      if (event.key === "Alt" && altAlone) {
        altAlone = false;
        event.preventDefault();
        if (active()) giveBack();
        else open(titles()[0]);
        return true;
      }
      if (!active()) return false;
      event.preventDefault();
      return true;
    },
    // A click or the page losing the focus between Alt's press and its
    // release: the release opens nothing.
    forgetAlt() { altAlone = false; },
  };
};
