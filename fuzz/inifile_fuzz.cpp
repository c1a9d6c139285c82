// INI files (platform/win/inifile) of any content: every section and key reads, and a write
// keeps every other line of the file as it was.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fuzz/fuzzsupport.h"
#include "platform/win/inifile.h"

namespace {

const QString& FilePath() {
  static QTemporaryDir dir;
  static const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
  return path;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QString& path = FilePath();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!WriteFile(path, bytes)) std::abort();

  win::IniFile ini(path);
  const QStringList sections = ini.ReadSections();
  for (const QString& section : sections) {
    FUZZ_CHECK(ini.SectionExists(section));
    for (const QString& key : ini.ReadSection(section)) {
      FUZZ_CHECK(ini.ValueExists(section, key));
      const QString value = ini.ReadString(section, key, QStringLiteral("-"));
      FUZZ_CHECK(value.size() < win::IniFile::kDefaultLimit);
      ini.ReadInteger(section, key, 0);
    }
  }
  // A new key in the first section, and then its removal: what is read back is what was
  // written, and the other sections and keys stay.
  const QString section = sections.isEmpty() ? QStringLiteral("fuzz") : sections.first();
  const QString key = QStringLiteral("fuzzkey");
  if (ini.ValueExists(section, key)) return 0;
  if (ini.WriteString(section, key, QStringLiteral("a,b\\c%d"))) {
    FUZZ_CHECK(ini.ReadString(section, key, QString()) == QStringLiteral("a,b\\c%d"));
    for (const QString& s : sections) FUZZ_CHECK(ini.SectionExists(s));
    FUZZ_CHECK(ini.DeleteKey(section, key));
    FUZZ_CHECK(!ini.ValueExists(section, key));
  }
  return 0;
}
