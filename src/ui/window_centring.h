#pragma once

// A window of the program (a listing's viewer, the backup's progress) opens centred over the
// main window it comes from, not where the window manager would put it.

class QWidget;

namespace ui {

// Moves `window` so that its centre is the centre of its parent's top-level window, kept on
// that window's screen. Without a parent nothing moves.
void centreOverParent(QWidget* window);

}  // namespace ui
