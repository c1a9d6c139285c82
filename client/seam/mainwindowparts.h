#pragma once
// What of the main window the features below it may use without its header: the window as
// the owner of what lives as long as its run, and its numbered timer items. The main window
// shows them here when it is made; both read null before that and once it is gone.
#include <QObject>

class TQVTimerItem;
class TQVTimerPool;

namespace mainwindowparts {

// Called by the main window with itself and the pool that holds its items.
void Show(QObject* window, TQVTimerPool* items);

}  // namespace mainwindowparts

// The main window, or null.
QObject* MainWindowObject();
// The main window's timer item `index`, or null while there is no main window.
TQVTimerItem* TimerItem(int index);
