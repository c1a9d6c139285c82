#pragma once
// Where the program's windows open and how they stack against the main window, which stays
// above other programs' windows. One check runs as each window of the program is shown, so
// that no window does anything for it:
// - a dialog, a notice, a question box or a tool window (Qt::Dialog, Qt::Tool: message
//   boxes, file dialogs and the boxes they open too) is made transient for the main window
//   unless it already is for another window that is shown; a window manager keeps a
//   transient window above the one it is for, in that window's layer, so it cannot open
//   behind the main window or fall behind it when the main window is raised. A window
//   manager takes a window as transient only for one on the screen: when the main window
//   comes on the screen (after the wizard or the login dialog, back from the tray), the boxes
//   shown meanwhile are made transient for it again and brought above it;
// - a window of its own (the settings, a message window, the call window...) is not made
//   transient, which would cost it its task-bar entry under some task bars: while it or a
//   box opened from it has the focus, it is kept above other windows, as the main window is,
//   so that it comes above the main window as it opens and when it is clicked; once the
//   focus leaves it, it goes back among the normal windows;
// - every window but the main window (which docks and slides partly off the screen) and a
//   full-screen or maximised one opens inside the work area of its screen: one the program
//   placed keeps its place, moved in as far as needed, and one it did not place is centred
//   on the window it is for, else on the work area.
// Main thread only.
#include <QMargins>
#include <QRect>

class QWidget;

// The place of a window whose inner rectangle is `window` and whose window manager's frame
// adds `frame` around it, moved the least that puts the framed window inside `work`; a
// window larger than `work` keeps its top-left corner at the work area's.
QRect PlaceInWorkArea(QRect window, QMargins frame, QRect work);

// The frame a window manager draws around a decorated window, as far as the window knows it:
// its own frame once shown, else a title bar and thin borders.
QMargins ExpectedFrame(const QWidget* window);

// Puts the check on the application (once).
void InstallWindowPlacement();
// The check for one window, as it runs when the window is shown.
void PlaceShownWindow(QWidget* window);
