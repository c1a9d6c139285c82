/*
 * Turns the bytes of a language file into lines of text, and the lines of a UI-text file into a
 * key-to-text table. ReadLines opens the file by a case-blind name and hands its bytes to
 * DecodeLines, which picks UTF-16 by byte-order mark or else the ANSI code page, skips leading
 * U+FEFF characters and splits the text at line ends. ParseIni caps each line with CapText,
 * follows the current section through SectionName and stores each "section.name" entry.
 */
#include "client/l10n/languagefile.h"

#include <QFile>

#include "client/store/programfolder.h"
#include "platform/win/codepage.h"

namespace language {

namespace {

// Callers pass at least the two mark bytes, which are skipped: 8 bytes give (8 - 2) / 2 = 3 code
// units. Surrogate halves are copied as they stand, so pairs stay whole.
QString decodeUtf16(const QByteArray& bytes, bool bigEndian) {
  // An odd last byte is half a code unit; it carries no character and is dropped.
  const qsizetype units = (bytes.size() - 2) / 2;
  QString out(units, Qt::Uninitialized);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + 2;
  for (qsizetype i = 0; i < units; ++i, p += 2)
    out[i] = QChar(bigEndian ? char16_t(p[0] << 8 | p[1]) : char16_t(p[1] << 8 | p[0]));
  return out;
}

}  // namespace

QStringList DecodeLines(const QByteArray& bytes, int ansiCodePage) {
  QString text;
  // A missing byte reads as 0, which is no mark byte, so input shorter than two bytes goes to the
  // code page.
  const auto b0 = bytes.size() > 0 ? static_cast<unsigned char>(bytes.at(0)) : 0;
  const auto b1 = bytes.size() > 1 ? static_cast<unsigned char>(bytes.at(1)) : 0;
  if (bytes.size() >= 2 && b0 == 0xFF && b1 == 0xFE)
    text = decodeUtf16(bytes, false);
  else if (bytes.size() >= 2 && b0 == 0xFE && b1 == 0xFF)
    text = decodeUtf16(bytes, true);
  else
    text = win::CodePage::decode(bytes, ansiCodePage);

  // Every U+FEFF at the very start is skipped, however many there are.
  qsizetype start = 0;
  while (start < text.size() && text.at(start) == QChar(0xFEFF)) ++start;

  QStringList lines;
  qsizetype lineStart = start;
  for (qsizetype i = start; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c != '\r' && c != '\n') continue;
    lines.append(text.mid(lineStart, i - lineStart));
    // CR LF ends one line, not two: "a\r\nb" gives "a", "b", while "a\n\nb" gives "a", "", "b".
    if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') ++i;
    lineStart = i + 1;
  }
  // Only text after the last line end becomes a last line, so "a\n" gives just "a".
  if (lineStart < text.size()) lines.append(text.mid(lineStart));
  return lines;
}

std::optional<QStringList> ReadLines(const QString& path, int ansiCodePage) {
  QString resolved = path;
  resolved.replace('\\', '/');
  QFile f(ResolveFileNoCase(resolved));
  // A file that cannot be opened gives nothing, while an empty file gives an empty list.
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return DecodeLines(f.readAll(), ansiCodePage);
}

std::optional<QString> SectionName(const QString& line) {
  // "[]" is too short for a section line and is read as an entry line.
  if (line.size() < 3 || line.at(0) != '[') return std::nullopt;
  QString name;
  for (qsizetype i = 1; i < line.size(); ++i) {
    // Traced: "[a[[b]" gives "a[b", and "[a[b]" stops at the single "[" and gives "a".
    if (line.at(i) == '[') {
      if (i + 1 < line.size() && line.at(i + 1) == '[') {
        name += '[';
        ++i;
        continue;
      }
      return name;
    }
    if (i == line.size() - 1) return name;  // the last character (normally "]") is dropped
    name += line.at(i);
  }
  return name;
}

QMap<QString, QString> ParseIni(const QStringList& lines) {
  QMap<QString, QString> table;
  QString section;
  for (const QString& raw : lines) {
    const QString line = CapText(raw);
    if (auto name = SectionName(line)) {
      section = *name;
      continue;
    }
    // This also skips entries under a section whose name came out empty, as "[[]" gives, until the
    // next section line.
    if (section.isEmpty()) continue;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    // The split is at the first "=", so "Caption=A=B" stores "A=B". A repeated key overwrites the
    // earlier value.
    table.insert(section + '.' + line.left(eq), line.mid(eq + 1));
  }
  return table;
}

QString CapText(const QString& text) {
  if (text.size() <= kMaxTextUnits) return text;
  qsizetype n = kMaxTextUnits;
  // With 480 units and a high surrogate at index 478, the text is cut to 478 units, not 479.
  if (text.at(n - 1).isHighSurrogate()) --n;
  return text.left(n);
}

}  // namespace language
