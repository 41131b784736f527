// Installs the game's service worker (velsker-sw.js), which keeps this
// build's files so that the game starts without the network at the next
// visit. Where the browser has no service workers, or the page is not
// served securely, the game plays as before, from the network.
"use strict";

if ("serviceWorker" in navigator && window.isSecureContext) {
  navigator.serviceWorker.register("velsker-sw.js", { scope: "./" }).catch((error) => {
    console.warn("The game cannot be kept for playing offline: " + error);
  });
}
