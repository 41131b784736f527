// The program's modal dialogs as <dialog> elements: the information text,
// the question, the message box and the two online forms. The program
// awaits each answer (ASYNCIFY); the page stays live meanwhile.
//
//   ask(layout) -> Promise of the index of the button that closed it
//     layout: { kind: "information" | "question" | "message", caption, body,
//             buttons: [captions], escape: index or -1 }
//   openForm(layout), showForm(layout), press() -> Promise of a button index,
//   busy(on), field(index), setButton(index, caption), closeForm()
//     layout: { kind: "register" | "sendgame", caption, body, groups, values,
//             masked, buttons, escape, focusField or focusButton }
//
// The first button is the default one: Enter anywhere but on another
// button presses it. Esc presses the button `escape` names, or does
// nothing where it is -1, as the desktop's dialogs do. Texts arrive with
// the program's line breaks.
"use strict";

window.velskerDialogs = (function () {
  const paragraph = (text) => String(text).replace(/\r\n?/g, "\n");
  let form = null;
  let serial = 0;
  const uniqueId = (prefix) => prefix + "-" + (serial += 1);

  const element = (tag, className, text) => {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  };

  // The frame every dialog shares: a caption bar, the content, a row of
  // buttons. onButton(index) is called for clicks and for Esc.
  const frame = (layout, content, onButton) => {
    const dialog = element("dialog", "velsker-dialog velsker-" + layout.kind);
    const title = element("h2", "velsker-dialog-caption", paragraph(layout.caption));
    title.id = uniqueId("velsker-dialog-caption");
    dialog.setAttribute("aria-labelledby", title.id);
    dialog.appendChild(title);
    const inner = element("div", "velsker-dialog-content");
    for (const node of content) inner.appendChild(node);
    const row = element("div", "velsker-dialog-buttons");
    const buttons = layout.buttons.map((caption, index) => {
      const button = element("button", index === 0 ? "default" : "", paragraph(caption));
      button.type = "button";
      button.dataset.index = String(index);
      button.addEventListener("click", () => onButton(index));
      row.appendChild(button);
      return button;
    });
    inner.appendChild(row);
    dialog.appendChild(inner);
    const shown = { dialog, buttons, escape: () => { if (layout.escape >= 0) onButton(layout.escape); }, onButton };
    // The browser's own Esc handling would close the dialog behind the
    // program's back: it presses the cancelling button instead, if any.
    dialog.addEventListener("cancel", (event) => {
      event.preventDefault();
      shown.escape();
    });
    // Should the browser close it all the same, it comes back until the
    // program closes it.
    dialog.addEventListener("close", () => { if (dialog.isConnected && !dialog.velskerClosing) dialog.showModal(); });
    return shown;
  };

  // The dialogs open, the topmost last: it takes every key pressed.
  // In full screen Esc would leave it before the dialog saw the key; where
  // the browser can, the key goes to the dialogs while one is open (a long
  // press still leaves full screen).
  const stack = [];
  const show = (shown) => {
    document.body.appendChild(shown.dialog);
    shown.dialog.showModal();
    stack.push(shown);
    if (stack.length === 1 && document.fullscreenElement && navigator.keyboard && navigator.keyboard.lock) {
      navigator.keyboard.lock(["Escape"]).catch(() => {});
    }
  };
  const dismiss = (shown) => {
    stack.splice(stack.indexOf(shown), 1);
    shown.dialog.velskerClosing = true;
    shown.dialog.close();
    shown.dialog.remove();
    if (stack.length === 0 && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  };

  // Keys go to the topmost dialog, wherever the focus is, and none reaches
  // the game. Esc presses the cancelling button, Enter the default one
  // (on another button it presses that one), Tab goes round the dialog.
  document.addEventListener("keydown", (event) => {
    const top = stack[stack.length - 1];
    if (!top) return;
    event.stopPropagation();
    const inside = top.dialog.contains(event.target);
    if (event.key === "Escape") {
      event.preventDefault();
      top.escape();
    } else if (event.key === "Enter") {
      if (inside && event.target.tagName === "BUTTON") return;
      event.preventDefault();
      if (!top.buttons[0].disabled) top.onButton(0);
    } else if (event.key === "Tab") {
      const stops = [...top.dialog.querySelectorAll("input, button, [tabindex]")].filter(
        (node) => !node.disabled && node.tabIndex >= 0);
      const at = stops.indexOf(document.activeElement);
      const last = stops.length - 1;
      if (at < 0 || (event.shiftKey ? at === 0 : at === last)) {
        event.preventDefault();
        if (stops.length > 0) stops[event.shiftKey ? last : 0].focus();
      }
    }
  }, true);

  // The long text: light grey where there are no lines, the lines black
  // on white; it scrolls and takes the focus like a read-only field.
  const bodyFor = (layout) => {
    if (layout.kind === "information") {
      const box = element("div", "velsker-dialog-text");
      box.tabIndex = 0;
      box.setAttribute("role", "document");
      box.appendChild(element("span", "", paragraph(layout.body)));
      return box;
    }
    return element("p", "velsker-dialog-body", paragraph(layout.body));
  };

  const ask = (layout) => new Promise((resolve) => {
    let shown = null;
    shown = frame(layout, [bodyFor(layout)], (index) => {
      dismiss(shown);
      resolve(index);
    });
    show(shown);
    shown.buttons[0].focus();
  });

  const setField = (input, value) => { if (input.value !== value) input.value = value; };

  const openForm = (layout) => {
    const body = element("p", "velsker-dialog-body");
    const groups = layout.groups.map(() => element("fieldset", "velsker-dialog-group"));
    const legends = groups.map((group) => group.appendChild(element("legend")));
    const inputs = groups.map((group, index) => {
      const input = element("input");
      input.type = layout.masked[index] ? "password" : "text";
      input.autocomplete = layout.masked[index] ? "current-password" : "email";
      input.spellcheck = false;
      legends[index].id = uniqueId("velsker-dialog-field");
      input.setAttribute("aria-labelledby", legends[index].id);
      group.appendChild(input);
      return input;
    });
    const current = { layout, body, legends, inputs, pending: null, focusBeforeBusy: null };
    const shown = frame(layout, [body, ...groups], (index) => {
      if (!current.pending) return; // a press is being handled; the form waits for it
      const resolve = current.pending;
      current.pending = null;
      resolve(index);
    });
    Object.assign(current, shown);
    // The page's own share button, after the program's buttons and not one
    // of them: the program never hears of it.
    const share = window.velskerShare ? window.velskerShare.button(layout.share) : null;
    current.extras = share ? [share] : [];
    if (share) shown.dialog.querySelector(".velsker-dialog-buttons").append(share);
    form = current;
    showForm(layout);
    show(current);
    if (layout.focusButton !== undefined) current.buttons[layout.focusButton].focus();
    else inputs[layout.focusField || 0].focus();
  };

  const showForm = (layout) => {
    if (!form) return;
    form.dialog.querySelector(".velsker-dialog-caption").textContent = paragraph(layout.caption);
    form.body.textContent = paragraph(layout.body);
    layout.groups.forEach((group, index) => { form.legends[index].textContent = paragraph(group); });
    layout.values.forEach((value, index) => setField(form.inputs[index], value));
    layout.buttons.forEach((caption, index) => { form.buttons[index].textContent = paragraph(caption); });
  };

  const press = () => new Promise((resolve) => { if (form) form.pending = resolve; });

  // While a report is sent the form shows what the program put there and
  // takes no input; the focus comes back where it was.
  const busy = (on) => {
    if (!form) return;
    if (on) form.focusBeforeBusy = document.activeElement;
    for (const input of [...form.inputs, ...form.buttons, ...form.extras]) input.disabled = on;
    form.dialog.classList.toggle("busy", on);
    if (!on && form.focusBeforeBusy && form.dialog.contains(form.focusBeforeBusy)) form.focusBeforeBusy.focus();
  };

  const field = (index) => (form ? form.inputs[index].value : "");

  const setButton = (index, caption) => { if (form) form.buttons[index].textContent = paragraph(caption); };

  const closeForm = () => {
    if (!form) return;
    dismiss(form);
    form = null;
  };

  return { ask, openForm, showForm, press, busy, field, setButton, closeForm };
})();
