#pragma once
// The call feature's two components on the main window: the UDP socket NMUDP1 (the
// registration with the server, hole punching and the port search's probes) and the call
// set-up timer Timer1, whose time-out ends the set-up (CallSetupTimedOut). They are made at
// the end of the main window's creation, as its children, so that they go with it; both read
// null while there is no main window. Main thread; the port search's thread sends on the
// socket (net::UdpSocket::sendTo), and ends before the socket goes.
class QObject;
class QTimer;
namespace net {
class UdpSocket;
}

// Makes both for `window` (the call feature's work at LifeStep::PingWatchdog).
void MakeCallComponents(QObject* window);

net::UdpSocket* CallUdpSocket();
QTimer* CallSetupTimer();

// Timer1 started afresh with the period `ms`, stopped, or running; without a main window
// there is nothing to start or stop, and nothing runs.
void StartCallSetupTimer(int ms);
void StopCallSetupTimer();
bool CallSetupTimerRunning();
