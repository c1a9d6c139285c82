#pragma once
// Programs a test starts (the stand-in server, proxy daemons, helpers, a second tolbi) end
// with the test program: one that crashes or is killed at its time-out must not leave them
// running, where they would also hold the output pipe they inherited and keep ctest waiting.
#include <sys/prctl.h>
#include <unistd.h>

#include <QProcess>
#include <csignal>

// Call before start(). `ownProcessGroup` also puts the child into a group of its own, so that
// the caller can stop it together with the processes it starts.
inline void endWithTest(QProcess& process, bool ownProcessGroup = false) {
  const pid_t parent = ::getpid();
  process.setChildProcessModifier([parent, ownProcessGroup] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the test ended before the line above
    if (ownProcessGroup) ::setpgid(0, 0);
  });
}
