#pragma once
// Listening stream sockets of the local family that only their user may reach: the instance
// marker's and the test driver's. They are plain sockets, served by the event loop of their
// owner (QSocketNotifier), so that neither needs anything of Qt's network module.
#include <QString>

class QSocketNotifier;
struct sockaddr_un;

namespace win {

// The address of `path`; false when the path does not fit in one.
bool LocalSocketAddress(const QString& path, sockaddr_un* address);

// A non-blocking listener at `path`, replacing whatever file was there (a caller that must not
// replace a live listener asks first). The socket is its user's alone before anyone can
// connect to it. -1, with errno set, when it cannot be made.
int ListenLocal(const QString& path, int backlog);

// The next connection waiting on `listener`, non-blocking; -1 when none waits (or there is no
// descriptor to spare: the rest wait for the next turn).
int AcceptLocal(int listener);

// Stops a listener that ListenLocal made: its notifier goes, the descriptor is closed (-1
// afterwards) and the socket file at `path` is removed (`path` is cleared). Nothing happens
// while `fd` is -1.
void CloseLocalListener(int& fd, QSocketNotifier*& notifier, QString& path);

}  // namespace win
