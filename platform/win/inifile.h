#pragma once
// INI files read and written by the rules of the Windows profile functions
// (GetPrivateProfileString / WritePrivateProfileString), with the Delphi TIniFile calls on top.
//
// - Section and key names are case-insensitive; the first section / key of a name counts.
// - A value is the text after '=' with surrounding blanks removed; a value wholly inside
//   matching double or single quotes loses them. Commas, backslashes and '%' are ordinary.
// - Lines starting with ';' are comments; lines without '=' are not keys.
// - Writes keep every other byte of the file as it was (comments, order, blank lines, other
//   sections, line ends); a new key goes after the last key of its section, a new section at
//   the end. The file is replaced through a temporary file; failures return false.
// - 8-bit files are in the process ANSI code page; a file that starts with FF FE is UTF-16LE
//   and stays so.
//
// The object caches the parsed file and re-reads it only when the file changed on disk, so
// a reader kept open for the life of the program costs one stat() per read.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/win/filestamp.h"

namespace win {

class IniFile {
 public:
  // The buffer size TIniFile.ReadString passes to the API.
  static constexpr int kDefaultLimit = 2048;

  explicit IniFile(const QString& fileName);
  // A reader of `bytes` as a file's content: it never opens a file, and its writes fail.
  static IniFile OfBytes(const QByteArray& bytes);

  // The file's mode after every write; without it the file keeps the mode it has (a new one
  // gets 0666 less the umask).
  void SetFileMode(unsigned mode) { mode_ = mode; }

  const QString& FileName() const { return fileName_; }

  // At most `limit` - 1 characters, as with a buffer of `limit` characters; the default (its
  // trailing blanks removed) when the key is missing.
  QString ReadString(const QString& section, const QString& key, const QString& def,
                     int limit = kDefaultLimit);
  // StrToIntDef of the value ("0x" is taken as hexadecimal too).
  int ReadInteger(const QString& section, const QString& key, int def);
  // ReadInteger(...) != 0.
  bool ReadBool(const QString& section, const QString& key, bool def);

  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);
  // "1" or "0".
  bool WriteBool(const QString& section, const QString& key, bool value);

  bool DeleteKey(const QString& section, const QString& key);
  // Removes the section's header and every line up to the next section.
  bool EraseSection(const QString& section);

  bool SectionExists(const QString& section);
  bool ValueExists(const QString& section, const QString& key);
  QStringList ReadSections();
  // The key names of the section, in file order.
  QStringList ReadSection(const QString& section);

  // Whether the file is UTF-16LE (as last read).
  bool IsUtf16() { return (refresh(), utf16_); }

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    QByteArray raw;  // the bytes of the line with its line end, written back untouched
    Kind kind = Kind::Other;
    QString name;    // section or key name as written (trimmed)
    QString folded;  // case-folded name
    QString value;   // key value, trimmed
  };
  struct Section {
    QString name;
    int header;  // line index
    int end;     // one past its last line
  };

  void refresh();
  void load(const QByteArray& bytes);
  void reindex();
  void parseLine(Line& line) const;
  QByteArray encodeLine(const QString& text) const;
  Line makeLine(const QString& text) const;
  // The first section of the name, or null.
  const Section* findSection(const QString& section) const;
  int findKey(const Section& s, const QString& key) const;
  bool save();

  QString fileName_;
  std::optional<unsigned> mode_;
  bool loaded_ = false;
  bool inMemory_ = false;  // OfBytes: the lines are all there is
  FileStamp stamp_;
  bool utf16_ = false;
  QByteArray eol_ = "\r\n";
  QList<Line> lines_;
  QList<Section> sections_;
  QHash<QString, int> firstSection_;  // folded name -> index in sections_
};

}  // namespace win
