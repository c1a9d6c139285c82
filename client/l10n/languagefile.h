#pragma once
// Reading the language files: the text encodings they come in, their lines, and the sections
// and entries of the UI-text file.
//
// A file that starts with the byte-order mark FF FE is UTF-16 little-endian, FE FF UTF-16
// big-endian; anything else is 8-bit text in the ANSI code page. Byte-order marks at the
// start of the text are dropped, and lines end at CR LF, a lone CR or a lone LF.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace language {

// The longest text (and UI-file line) kept, in UTF-16 code units; longer ones are cut there,
// never inside a surrogate pair.
inline constexpr int kMaxTextUnits = 479;

// The lines of a file's bytes. An empty input gives no lines; so does a text that ends with
// a line end (no empty last line), as a string list loaded from a file has.
QStringList DecodeLines(const QByteArray& bytes, int ansiCodePage);

// The lines of a file, or nothing when it cannot be opened. The name may be written for a
// case-blind file system with "\" separators (".\language\chinese.ini").
std::optional<QStringList> ReadLines(const QString& path, int ansiCodePage);

// The entries of a UI-text file as key "section.name" -> value, in file order (a later entry
// with the same key wins). Section lines start with "[" and are at least three characters
// long; the name runs to the next single "[" ("[[" stands for one "["), else to the line's
// last character, which is dropped. Lines before the first section, and lines without "=",
// are ignored; names and values are taken as they stand.
QMap<QString, QString> ParseIni(const QStringList& lines);

// The section name of a line, or nothing when the line is no section line.
std::optional<QString> SectionName(const QString& line);

// Cuts `text` to kMaxTextUnits code units without splitting a surrogate pair.
QString CapText(const QString& text);

}  // namespace language
