#pragma once
// The main window's menu of the own camera (its PopupMenu1), which the call window's
// local-video button pops up: full screen, the capture's settings, open and close the
// capture, each run through the video feature's menu role. Made on first use as a menu of
// the main window; null while there is no main window.
class QMenu;

QMenu* LocalVideoMenu();
