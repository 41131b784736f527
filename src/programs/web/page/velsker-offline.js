// Installs the game's service worker (velsker-sw.js), which keeps this
// build's files so that the game starts without the network at the next
// visit. Where the browser has no service workers, or the page is not
// served securely, the game plays as before, from the network.
"use strict";

// The worker is registered once the game has drawn its first frame: its
// install fetches every file of the build again, which would otherwise
// compete with the page's own first fetches of the module.
if ("serviceWorker" in navigator && window.isSecureContext) {
  const register = () => navigator.serviceWorker.register("velsker-sw.js", { scope: "./" }).catch((error) => {
    console.warn("The game cannot be kept for playing offline: " + error);
  });
  if (window.velskerStarted !== undefined) register();
  else window.addEventListener("velsker-started", register, { once: true });
}
