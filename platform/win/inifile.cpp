#include "platform/win/inifile.h"

#include <QFile>

#include "platform/win/atomicfile.h"
#include "platform/win/codepage.h"
#include "platform/win/strtoint.h"

namespace win {
namespace {

// The mark that load() tests for and skips, and that save() writes back before the lines of a
// UTF-16 file.
const QByteArray kBom("\xFF\xFE", 2);

// Only space and tab count as blanks; other whitespace stays part of names and values.
bool isBlank(QChar c) {
  return c == ' ' || c == '\t';
}

QString trimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

QString stripLineEnd(QString s) {
  while (s.endsWith('\n') || s.endsWith('\r')) s.chop(1);
  return s;
}

// Mimics a buffer of limit characters that holds a terminator; limit 1 or below gives an empty
// string. With limit 4 and "abcdef", n is 3 and "abc" is returned; if the third unit were a high
// surrogate, only "ab" would be.
QString truncated(const QString& s, int limit) {
  if (limit <= 1) return QString();
  if (s.size() <= limit - 1) return s;
  qsizetype n = limit - 1;
  if (s[n - 1].isHighSurrogate()) --n;  // never keep half a character
  return s.left(n);
}

bool hasLineBreak(const QString& s) {
  return s.contains('\n') || s.contains('\r');
}

}  // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName) {}

// Marked as loaded and in memory, so refresh() never replaces the lines and save() refuses to
// write.
IniFile IniFile::OfBytes(const QByteArray& bytes) {
  IniFile ini{QString()};
  ini.inMemory_ = true;
  ini.loaded_ = true;
  ini.load(bytes);
  return ini;
}

// A missing or unreadable file loads as empty, so a later write creates it. save() clears loaded_
// on failure, which forces a re-read here.
void IniFile::refresh() {
  if (inMemory_) return;
  const FileStamp now = FileStamp::of(fileName_);
  if (loaded_ && now == stamp_) return;
  QByteArray bytes;
  if (now.exists) {
    QFile f(fileName_);
    if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
  }
  stamp_ = now;
  loaded_ = true;
  load(bytes);
}

// Splits the bytes after each LF, keeping the line end in raw so that writes reproduce the file.
// The first line end found decides eol_ for new lines; a file with none keeps CRLF.
void IniFile::load(const QByteArray& bytes) {
  lines_.clear();
  utf16_ = bytes.startsWith(kBom);
  eol_ = "\r\n";
  bool eolKnown = false;
  const qsizetype start = utf16_ ? 2 : 0;
  const qsizetype step = utf16_ ? 2 : 1;
  qsizetype lineStart = start;
  for (qsizetype i = start; i < bytes.size(); i += step) {
    const bool nl =
        utf16_ ? (i + 1 < bytes.size() && bytes[i] == '\n' && bytes[i + 1] == 0) : bytes[i] == '\n';
    // Scanning goes on unless this unit is a line end or the last unit; at the last unit the
    // remaining bytes form the final line.
    if (!nl && i + step < bytes.size()) continue;
    const qsizetype end = nl ? i + step : bytes.size();
    Line line;
    line.raw = bytes.mid(lineStart, end - lineStart);
    if (nl && !eolKnown) {
      // CRLF is recognised by the unit just before the LF; for UTF-16 that unit is the two bytes
      // at i - 2.
      const bool crlf = utf16_ ? (i >= start + 2 && bytes[i - 2] == '\r' && bytes[i - 1] == 0)
                               : (i > start && bytes[i - 1] == '\r');
      eol_ = crlf ? QByteArray("\r\n") : QByteArray("\n");
      eolKnown = true;
    }
    parseLine(line);
    lines_.append(line);
    lineStart = end;
  }
  if (lineStart < bytes.size()) {  // an odd byte at the end of a UTF-16 file
    Line line;
    line.raw = bytes.mid(lineStart);
    lines_.append(line);
  }
  reindex();
}

// An odd trailing byte of a UTF-16 line is dropped by the division. A section name is the text
// between '[' and the first ']', or the rest of the line when there is no ']'. Lines with '='
// missing or first, and lines whose key name trims to empty, stay Other.
void IniFile::parseLine(Line& line) const {
  QString text;
  if (utf16_) {
    const qsizetype units = line.raw.size() / 2;
    text = QString(reinterpret_cast<const QChar*>(line.raw.constData()), units);
    // The raw bytes are little-endian; QChar is host order, which is little-endian here.
  } else {
    text = CodePage::decode(line.raw);
  }
  text = trimBlanks(stripLineEnd(text));
  line.kind = Kind::Other;
  if (text.startsWith('[')) {
    const qsizetype close = text.indexOf(']');
    line.kind = Kind::Section;
    line.name = trimBlanks(text.mid(1, close < 0 ? -1 : close - 1));
    line.folded = line.name.toCaseFolded();
    return;
  }
  if (text.startsWith(';')) return;
  const qsizetype eq = text.indexOf('=');
  if (eq <= 0) return;
  line.name = trimBlanks(text.left(eq));
  if (line.name.isEmpty()) return;
  line.kind = Kind::Key;
  line.folded = line.name.toCaseFolded();
  line.value = trimBlanks(text.mid(eq + 1));
}

// Each section spans from its header to the next header, and the last one to the end of lines_.
// Only the first section of each folded name enters firstSection_, so later duplicates stay in the
// file but are never found.
void IniFile::reindex() {
  sections_.clear();
  firstSection_.clear();
  for (int i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section) continue;
    if (!sections_.isEmpty()) sections_.last().end = i;
    sections_.append(Section{lines_[i].name, i, int(lines_.size())});
    if (!firstSection_.contains(lines_[i].folded))
      firstSection_.insert(lines_[i].folded, int(sections_.size()) - 1);
  }
}

// For UTF-16 the QString's units are copied as bytes, and each eol_ byte is written as a two-byte
// unit with a zero high byte.
QByteArray IniFile::encodeLine(const QString& text) const {
  if (!utf16_) return CodePage::encode(text) + eol_;
  QByteArray out(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  for (const char c : eol_) out.append(c).append('\0');
  return out;
}

// New lines are parsed like loaded ones, so their kind and names are set without a reload.
IniFile::Line IniFile::makeLine(const QString& text) const {
  Line line;
  line.raw = encodeLine(text);
  parseLine(line);
  return line;
}

const IniFile::Section* IniFile::findSection(const QString& section) const {
  const auto it = firstSection_.constFind(trimBlanks(section).toCaseFolded());
  return it == firstSection_.constEnd() ? nullptr : &sections_[*it];
}

int IniFile::findKey(const Section& s, const QString& key) const {
  const QString folded = trimBlanks(key).toCaseFolded();
  for (int i = s.header + 1; i < s.end; ++i)
    if (lines_[i].kind == Kind::Key && lines_[i].folded == folded) return i;
  return -1;
}

// A found value loses one pair of matching outer quotes, so 'x' becomes x while "x' keeps both.
// The default and the value are both cut by truncated().
QString IniFile::ReadString(const QString& section, const QString& key, const QString& def,
                            int limit) {
  refresh();
  const Section* s = findSection(section);
  const int k = s ? findKey(*s, key) : -1;
  if (k < 0) {
    QString d = def;
    while (!d.isEmpty() && isBlank(d.back())) d.chop(1);
    return truncated(d, limit);
  }
  QString v = lines_[k].value;
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
    v = v.mid(1, v.size() - 2);
  return truncated(v, limit);
}

// A "0x" prefix becomes "$", so "0x1F" reaches StrToIntDef as "$1F". A bare "0x" is too short to
// be rewritten.
int IniFile::ReadInteger(const QString& section, const QString& key, int def) {
  QString text = ReadString(section, key, QString());
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text = '$' + text.mid(2);
  return StrToIntDef(text, def);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const QString sec = trimBlanks(section), k = trimBlanks(key);
  // Names or values that would break the line structure are refused, not written half.
  if (sec.isEmpty() || sec.contains(']') || hasLineBreak(sec) || k.isEmpty() || k.contains('=') ||
      k.startsWith('[') || k.startsWith(';') || hasLineBreak(k) || hasLineBreak(value))
    return false;
  refresh();
  const Section* s = findSection(sec);
  // A new section goes at the end; a last line without a line end first gets one, so the header
  // starts on its own line.
  if (!s) {
    if (!lines_.isEmpty() && !lines_.last().raw.endsWith('\n')) lines_.last().raw += encodeLine("");
    lines_.append(makeLine('[' + sec + ']'));
    lines_.append(makeLine(k + '=' + value));
    return save();
  }
  const int existing = findKey(*s, k);
  if (existing >= 0) {
    // The key keeps its spelling in the file; only its value is replaced.
    lines_[existing] = makeLine(lines_[existing].name + '=' + value);
    return save();
  }
  // The new key goes after the section's last key, or straight after the header when there is
  // none, so trailing comments and blank lines stay below it. Only a line at the end of the file
  // can lack a line end.
  int after = s->header;
  for (int i = s->header + 1; i < s->end; ++i)
    if (lines_[i].kind == Kind::Key) after = i;
  if (!lines_[after].raw.endsWith('\n')) lines_[after].raw += encodeLine("");
  lines_.insert(after + 1, makeLine(k + '=' + value));
  return save();
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Only the first matching key in the first section of that name is removed; later duplicates
// remain.
bool IniFile::DeleteKey(const QString& section, const QString& key) {
  refresh();
  const Section* s = findSection(section);
  const int k = s ? findKey(*s, key) : -1;
  if (k < 0) return true;  // nothing to delete is not a failure, as with the API
  lines_.removeAt(k);
  return save();
}

bool IniFile::EraseSection(const QString& section) {
  refresh();
  const Section* s = findSection(section);
  if (!s) return true;
  lines_.remove(s->header, s->end - s->header);
  return save();
}

bool IniFile::SectionExists(const QString& section) {
  refresh();
  return findSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) {
  refresh();
  const Section* s = findSection(section);
  return s && findKey(*s, key) >= 0;
}

// Each folded name is listed once, spelled as in its first section, because a section is listed
// only when firstSection_ holds its own index.
QStringList IniFile::ReadSections() {
  refresh();
  QStringList names;
  for (const Section& s : sections_)
    if (firstSection_.value(s.name.toCaseFolded()) == &s - sections_.constData())
      names.append(s.name);
  return names;
}

// Duplicate keys are listed once, spelled as the first one.
QStringList IniFile::ReadSection(const QString& section) {
  refresh();
  QStringList names;
  const Section* s = findSection(section);
  if (!s) return names;
  QStringList seen;
  for (int i = s->header + 1; i < s->end; ++i) {
    if (lines_[i].kind != Kind::Key || seen.contains(lines_[i].folded)) continue;
    seen.append(lines_[i].folded);
    names.append(lines_[i].name);
  }
  return names;
}

// On failure lines_ still holds the change, but the cleared loaded_ makes the next refresh()
// reload from disk. On success the new stamp prevents that reload, and reindex() recomputes
// section ranges shifted by inserted or removed lines.
bool IniFile::save() {
  if (inMemory_) return false;
  QByteArray bytes = utf16_ ? kBom : QByteArray();
  for (const Line& l : lines_) bytes += l.raw;
  if (!WriteFileAtomically(fileName_, bytes, mode_)) {
    loaded_ = false;  // forget the change that did not reach the disk
    return false;
  }
  stamp_ = FileStamp::of(fileName_);
  reindex();
  return true;
}

}  // namespace win
