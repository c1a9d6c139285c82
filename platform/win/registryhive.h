#pragma once
// The keys and values of one registry root as held in memory, and their text form on disk.
//
// Key paths are case-insensitive and keep the spelling they were created with. The file is
// UTF-8 text in the style of a .reg export:
//
//   [Software\Tolbrin]
//   "Left"=dword:000001e0
//   "language"="chinese"
//   "blob"=hex:01,ff
//   "list"=multi:"a","b"
//
// "[]" is the root key and @ the unnamed (default) value. Quoted texts escape \ " and control
// characters. Lines that cannot be read are skipped, so a damaged line loses only itself.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>

namespace win {

enum class RegType { None, String, Integer, Binary, MultiString };

struct RegValue {
  QString name;
  RegType type = RegType::None;
  QString text;        // String
  quint32 number = 0;  // Integer (REG_DWORD)
  QByteArray bytes;    // Binary
  QStringList list;    // MultiString
};

class RegistryHive {
 public:
  // "\Software\Tolbrin\" and "software\\tolbrin" both become "Software\Tolbrin" (spelling
  // kept, empty parts dropped); the root is "".
  static QString normalizePath(const QString& path);
  // Key names may not hold control characters.
  static bool validPath(const QString& path);
  static QString fold(const QString& s) { return s.toCaseFolded(); }

  RegistryHive();

  bool hasKey(const QString& path) const;
  // Creates the key and any missing parents; false for an invalid path.
  bool createKey(const QString& path);
  // Removes the key with all its sub-keys; the root cannot be removed.
  bool removeKey(const QString& path);

  const RegValue* value(const QString& path, const QString& name) const;
  // The key must exist; a value of the same name (any case) is replaced and keeps its place.
  bool setValue(const QString& path, const RegValue& value);
  bool removeValue(const QString& path, const QString& name);
  QStringList valueNames(const QString& path) const;
  QStringList subKeyNames(const QString& path) const;

  QByteArray serialize(const QString& rootName) const;
  static RegistryHive parse(const QByteArray& text);

 private:
  struct Key {
    QString path;
    QList<RegValue> values;
  };
  const Key* find(const QString& path) const;
  Key* find(const QString& path);

  std::map<QString, Key> keys_;  // by folded normalised path
};

}  // namespace win
