// The window scale (percent, 100..300): every dialog scales itself by it when it is created, and
// every window keeps to the screen it opens on.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace olbrax::platform {

// The scale in percent; the shell window computes it at start (see ApplyWindowScale).
extern int WindowScale;

// Scales a freshly built dialog by WindowScale / 100: its size, minimum size, font and the
// geometry of its children that are not placed by a layout (also those inside a group box
// without a layout). A dialog whose children are placed by hand is scaled less where its whole
// design would not fit its screen. From then on the dialog keeps to its screen (KeepOnScreen)
// whenever it is shown.
void ScaleDialog(QWidget* dialog);
// The design value `v` scaled and rounded.
int Scaled(int v);

// The free area of the screen `window` is on (the primary screen before it is placed).
QRect ScreenArea(const QWidget* window);
// The window manager's frame around the window: as the window manager reports it once the
// window is framed, before that a title bar and thin borders.
QMargins FrameMargins(const QWidget* window);
// The largest client area that fits the window's screen with its frame.
QSize ScreenRoom(const QWidget* window);
// Keeps a top-level window inside its screen's free area: a window larger than the area is
// made smaller (a layout keeps it from going below its minimum: its lists and grids scroll), and
// one that sticks out is moved in, frame and all.
void KeepOnScreen(QWidget* window);
// Shows to KeepOnScreen every time `window` is shown (ScaleDialog does it for dialogs).
void KeepOnScreenWhenShown(QWidget* window);

}  // namespace olbrax::platform
