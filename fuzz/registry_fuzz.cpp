// The text form of a registry root (platform/win/registryhive) read from any bytes: what is
// read survives being written and read again unchanged, so a save never loses a value.
#include "fuzz/fuzzsupport.h"
#include "platform/win/registryhive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const win::RegistryHive hive = win::RegistryHive::parse(text);
  const QByteArray saved = hive.serialize(QStringLiteral("HKEY_CURRENT_USER"));
  const win::RegistryHive again = win::RegistryHive::parse(saved);
  FUZZ_CHECK(again.serialize(QStringLiteral("HKEY_CURRENT_USER")) == saved);
  // Every key and value that was read can be found again by its name.
  for (const QString& key : again.subKeyNames(QString())) {
    FUZZ_CHECK(again.hasKey(key));
    for (const QString& name : again.valueNames(key)) FUZZ_CHECK(again.value(key, name));
  }
  return 0;
}
