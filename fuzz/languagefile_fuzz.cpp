// Language files (client/l10n/languagefile) of any bytes: in UTF-16 of either order or in a
// code page, every line is read, and the sections and entries of the UI-text file are found.
#include "client/l10n/languagefile.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // byte 0: the ANSI code page of an 8-bit file.
  static const int kPages[] = {936, 950, 1252};
  const int cp = kPages[data[0] % std::size(kPages)];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

  const QStringList lines = language::DecodeLines(bytes, cp);
  for (const QString& line : lines) {
    FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));
    const QString capped = language::CapText(line);
    FUZZ_CHECK(capped.size() <= language::kMaxTextUnits && line.startsWith(capped));
    // A cut never parts a surrogate pair.
    FUZZ_CHECK(capped.size() == line.size() || capped.isEmpty() ||
               !(capped.back().isHighSurrogate() && line.at(capped.size()).isLowSurrogate()));
    if (const auto name = language::SectionName(capped)) FUZZ_CHECK(name->size() < capped.size());
  }
  const QMap<QString, QString> table = language::ParseIni(lines);
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    FUZZ_CHECK(it.key().contains('.'));
    FUZZ_CHECK(it.value().size() < language::kMaxTextUnits);
  }
  return 0;
}
