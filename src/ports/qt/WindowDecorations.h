#pragma once
// What the window manager is asked to put around a window, beyond what the
// toolkit's window flags can say: a dialog with a caption and nothing to
// close it by, and the game's own icon for every window.

class QIcon;
class QWidget;

namespace velsker {

// Asks the window manager for a caption and a border only: no close box,
// no minimise or maximise box, no resizing. The toolkit's flags cannot say
// this on X11 (a window with no box at all gets every one), so the Motif
// hints are written directly; other window systems keep the flags' say.
// Call before the window is shown.
void askForCaptionOnly(QWidget* window);

// The game's icon in the sizes the desktop shows, built into the program.
QIcon gameIcon();

} // namespace velsker
