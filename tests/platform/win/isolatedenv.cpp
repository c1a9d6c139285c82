#include "isolatedenv.h"

#include <QFile>

#include "platform/win/registry.h"

namespace {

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
  win::Registry::setDirectory(registryDir());
}

IsolatedEnv::~IsolatedEnv() {
  win::Registry::setOpenFailure(false);
  win::Registry::setDirectory(QString());
  restore("XDG_CONFIG_HOME", savedConfig_);
  restore("XDG_RUNTIME_DIR", savedRuntime_);
}

void IsolatedEnv::reopenRegistry() const {
  win::Registry::setDirectory(registryDir());
}
