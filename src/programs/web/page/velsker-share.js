// Sharing the game's play address through the browser's own share sheet
// (the Web Share API), offered in the send-game form beside its own
// sending where the browser can share it.
//
//   velskerShare.button(offer) -> a button, or null where the browser
//     cannot share; offer: { caption, title, text } in the game's language
//   velskerShare.playAddress() -> the play folder's address, without the
//     page's name or query
"use strict";

window.velskerShare = (function () {
  const playAddress = () => new URL(".", location.href).href;

  const button = (offer) => {
    if (!offer || typeof navigator.share !== "function") return null;
    const data = { title: offer.title, text: offer.text, url: playAddress() };
    if (typeof navigator.canShare === "function" && !navigator.canShare(data)) return null;
    const node = document.createElement("button");
    node.type = "button";
    node.className = "share";
    node.textContent = offer.caption;
    // Called in the click itself, whose user activation the browser needs.
    // A share the player cancels (AbortError) is no failure.
    node.addEventListener("click", () => {
      navigator.share(data).catch((error) => {
        if (error.name !== "AbortError") console.warn("The game could not be shared: " + error);
      });
    });
    return node;
  };

  return { button, playAddress };
})();
