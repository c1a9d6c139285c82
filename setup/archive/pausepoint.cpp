/*
 * Freezes the process at a named point for tests by sending it SIGSTOP.
 */
#include "setup/archive/pausepoint.h"

#include <signal.h>

#include <QByteArray>

void PausePoint(const char* name) {
  if (qgetenv("TOLBRIN_SETUP_PAUSE") == name) raise(SIGSTOP);
}
