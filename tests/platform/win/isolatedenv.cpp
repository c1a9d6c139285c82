/*
 * Sets XDG_CONFIG_HOME to a config folder inside a fresh TestDir and XDG_RUNTIME_DIR to the
 * TestDir itself. The destructor puts back the values saved in the constructor.
 */
#include "isolatedenv.h"

#include <QFile>

namespace {

// qgetenv gives a null array for an unset variable, so a null saved value unsets the variable
// again instead of setting it empty.
void restore(const char* name, const QByteArray& value) {
  if (value.isNull())
    qunsetenv(name);
  else
    qputenv(name, value);
}

}  // namespace

IsolatedEnv::IsolatedEnv()
    : savedConfig_(qgetenv("XDG_CONFIG_HOME")), savedRuntime_(qgetenv("XDG_RUNTIME_DIR")) {
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.file("config")));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
}

IsolatedEnv::~IsolatedEnv() {
  restore("XDG_CONFIG_HOME", savedConfig_);
  restore("XDG_RUNTIME_DIR", savedRuntime_);
}
