/*
 * Keeps one registry root in memory as a map from the folded, normalised key path to a Key that
 * holds the path's spelling and its values in write order. It also turns the hive to and from
 * text, written as bracketed key headers each followed by name=data lines. Lookups normalise and
 * fold a path, so every spelling reaches the same entry. createKey makes each missing level in
 * turn, and removeKey erases a key with everything under its prefix. parse rebuilds a hive through
 * createKey and setValue and skips lines it cannot read.
 */
#include "platform/win/registryhive.h"

#include <QSet>

namespace win {
namespace {

// Writes a text as a double-quoted literal that unquote reads back. Backslash, quote, newline,
// return and tab get two-character escapes, so a value never spans lines.
QString quote(const QString& s) {
  QString out;
  out.reserve(s.size() + 2);
  out += '"';
  for (const QChar c : s) {
    switch (c.unicode()) {
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '"':
        out += QLatin1String("\\\"");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      case '\t':
        out += QLatin1String("\\t");
        break;
      default:
        // Other control characters and DEL become \x with four hex digits: U+0001 is written
        // \x0001.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
          out += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QChar('0'));
        else
          out += c;
    }
  }
  out += '"';
  return out;
}

// Reads a quoted text starting at s[pos] == '"'; leaves pos after the closing quote.
bool unquote(const QString& s, qsizetype& pos, QString& out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  out.clear();
  for (++pos; pos < s.size(); ++pos) {
    const QChar c = s[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash at the very end has nothing to escape and fails.
    if (++pos >= s.size()) return false;
    switch (s[pos].unicode()) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        // Four hex digits must follow the x.
        if (pos + 4 >= s.size()) return false;
        bool ok = false;
        const ushort u = s.mid(pos + 1, 4).toUShort(&ok, 16);
        if (!ok) return false;
        out += QChar(u);
        // pos is left on the last digit; the loop's ++pos steps past it.
        pos += 4;
        break;
      }
      default:
        return false;
    }
  }
  // Running out of text before a closing quote fails.
  return false;
}

QString formatValue(const RegValue& v) {
  // The unnamed default value is written as a bare @, which parseValue maps back to an empty name.
  QString line = v.name.isEmpty() ? QStringLiteral("@") : quote(v.name);
  line += '=';
  switch (v.type) {
    case RegType::String:
      line += quote(v.text);
      break;
    case RegType::Integer:
      // Eight zero-padded hex digits: 255 is written dword:000000ff.
      line += QStringLiteral("dword:%1").arg(v.number, 8, 16, QChar('0'));
      break;
    case RegType::Binary: {
      line += QLatin1String("hex:");
      // Bytes become comma-separated hex pairs: 0x01, 0xAB gives hex:01,ab, and no bytes give just
      // hex:.
      line += QString::fromLatin1(v.bytes.toHex(','));
      break;
    }
    case RegType::MultiString: {
      line += QLatin1String("multi:");
      for (qsizetype i = 0; i < v.list.size(); ++i) {
        if (i) line += ',';
        line += quote(v.list[i]);
      }
      break;
    }
    case RegType::None:
      // A value without a type gives no text; parse skips the blank line that serialize then
      // writes.
      return QString();
  }
  return line;
}

bool parseValue(const QString& line, RegValue& v) {
  qsizetype pos = 0;
  if (line.startsWith('@')) {
    v.name.clear();
    pos = 1;
  } else if (!unquote(line, pos, v.name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  const QString data = line.mid(pos + 1);
  if (data.startsWith('"')) {
    qsizetype p = 0;
    // The quoted text must end the line; anything after the closing quote rejects it.
    if (!unquote(data, p, v.text) || p != data.size()) return false;
    v.type = RegType::String;
    return true;
  }
  if (data.startsWith(QLatin1String("dword:"))) {
    bool ok = false;
    const QString digits = data.mid(6);
    // At most eight digits, so the number fits in 32 bits; dword: alone is rejected.
    if (digits.isEmpty() || digits.size() > 8) return false;
    v.number = digits.toUInt(&ok, 16);
    v.type = RegType::Integer;
    return ok;
  }
  if (data.startsWith(QLatin1String("hex:"))) {
    const QString hex = data.mid(4);
    v.bytes.clear();
    if (!hex.isEmpty()) {
      for (const QString& part : hex.split(',')) {
        bool ok = false;
        const uint b = part.toUInt(&ok, 16);
        // Each part must be exactly two hex digits; a lone f or an empty part between commas
        // fails.
        if (!ok || part.size() != 2) return false;
        v.bytes.append(char(b));
      }
    }
    v.type = RegType::Binary;
    return true;
  }
  if (data.startsWith(QLatin1String("multi:"))) {
    const QString items = data.mid(6);
    v.list.clear();
    qsizetype p = 0;
    while (p < items.size()) {
      QString item;
      if (!unquote(items, p, item)) return false;
      v.list.append(item);
      if (p < items.size()) {
        if (items[p] != ',') return false;
        ++p;
        // A trailing comma after the last item fails, while multi: with nothing after it is an
        // empty list.
        if (p == items.size()) return false;
      }
    }
    v.type = RegType::MultiString;
    return true;
  }
  return false;
}

}  // namespace

QString RegistryHive::normalizePath(const QString& path) {
  const QStringList parts = path.split('\\', Qt::SkipEmptyParts);
  return parts.join('\\');
}

bool RegistryHive::validPath(const QString& path) {
  // A key path is written unquoted between brackets in a header line, so a control character such
  // as a newline would break the file.
  for (const QChar c : path)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

RegistryHive::RegistryHive() {
  // The root exists from the start under the empty path, and removeKey will not erase it, so find
  // of the root always succeeds.
  keys_[QString()] = Key{};
}

const RegistryHive::Key* RegistryHive::find(const QString& path) const {
  const auto it = keys_.find(fold(normalizePath(path)));
  return it == keys_.end() ? nullptr : &it->second;
}

RegistryHive::Key* RegistryHive::find(const QString& path) {
  const auto it = keys_.find(fold(normalizePath(path)));
  return it == keys_.end() ? nullptr : &it->second;
}

bool RegistryHive::hasKey(const QString& path) const {
  return find(path) != nullptr;
}

bool RegistryHive::createKey(const QString& path) {
  const QString norm = normalizePath(path);
  if (!validPath(norm)) return false;
  const QStringList parts = norm.split('\\', Qt::SkipEmptyParts);
  QString sofar;
  for (const QString& part : parts) {
    const QString parent = sofar;
    sofar = parent.isEmpty() ? part : parent + '\\' + part;
    const QString folded = fold(sofar);
    auto it = keys_.find(folded);
    if (it == keys_.end()) {
      // Each missing level is stored with the spelling given now; a later call with other case
      // finds this entry.
      keys_[folded] = Key{sofar, {}};
    } else {
      // Continuing from the stored spelling means software\New under an existing Software is
      // stored as Software\New.
      sofar = it->second.path;  // keep the spelling already there
    }
  }
  return true;
}

bool RegistryHive::removeKey(const QString& path) {
  const QString folded = fold(normalizePath(path));
  // The root cannot be removed, and a missing key gives false.
  if (folded.isEmpty() || !keys_.count(folded)) return false;
  // The separator in the prefix keeps a sibling such as Foobar from being erased with Foo.
  const QString prefix = folded + '\\';
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->first == folded || it->first.startsWith(prefix))
      it = keys_.erase(it);
    else
      ++it;
  }
  return true;
}

const RegValue* RegistryHive::value(const QString& path, const QString& name) const {
  const Key* k = find(path);
  if (!k) return nullptr;
  const QString folded = fold(name);
  for (const RegValue& v : k->values)
    if (fold(v.name) == folded) return &v;
  return nullptr;
}

bool RegistryHive::setValue(const QString& path, const RegValue& value) {
  Key* k = find(path);
  if (!k || value.type == RegType::None) return false;
  const QString folded = fold(value.name);
  for (RegValue& v : k->values) {
    if (fold(v.name) == folded) {
      const QString spelling = v.name;
      // The whole value is replaced, dropping data of the old type; only the name keeps its first
      // spelling.
      v = value;
      v.name = spelling;
      return true;
    }
  }
  // A new name goes to the end, which keeps valueNames in first-write order.
  k->values.append(value);
  return true;
}

bool RegistryHive::removeValue(const QString& path, const QString& name) {
  Key* k = find(path);
  if (!k) return false;
  const QString folded = fold(name);
  for (qsizetype i = 0; i < k->values.size(); ++i) {
    if (fold(k->values[i].name) == folded) {
      k->values.removeAt(i);
      return true;
    }
  }
  return false;
}

QStringList RegistryHive::valueNames(const QString& path) const {
  QStringList names;
  if (const Key* k = find(path))
    for (const RegValue& v : k->values) names.append(v.name);
  return names;
}

QStringList RegistryHive::subKeyNames(const QString& path) const {
  const Key* k = find(path);
  if (!k) return {};
  const QString folded = fold(k->path);
  const QString prefix = folded.isEmpty() ? QString() : folded + '\\';
  // The depth is the index of the child's part in a descendant's path: under A\B (depth 2), the
  // entry A\B\C\D yields C.
  const int depth = k->path.isEmpty() ? 0 : int(k->path.count('\\')) + 1;
  QStringList names;
  QSet<QString> seen;
  // The map is ordered, so every descendant lies in one run starting at lower_bound of the prefix;
  // for the root the prefix is empty and the run is the whole map.
  for (auto it = keys_.lower_bound(prefix); it != keys_.end(); ++it) {
    if (!it->first.startsWith(prefix)) break;
    // The root's own entry has no part to yield and is skipped.
    if (it->first.isEmpty()) continue;
    const QString child = it->second.path.section('\\', depth, depth);
    // Deeper descendants repeat their first part, so the set keeps each child once, in map order.
    if (!seen.contains(fold(child))) {
      seen.insert(fold(child));
      names.append(child);
    }
  }
  return names;
}

QByteArray RegistryHive::serialize(const QString& rootName) const {
  QString out = QStringLiteral("; Tolbrin registry: %1\n").arg(rootName);
  // Keys come out sorted by folded path, so each parent is written before its children.
  for (const auto& [folded, key] : keys_) {
    // Keys without values are written too, so that an empty key survives a reload.
    out += QStringLiteral("\n[%1]\n").arg(key.path);
    for (const RegValue& v : key.values) out += formatValue(v) + '\n';
  }
  return out.toUtf8();
}

RegistryHive RegistryHive::parse(const QByteArray& text) {
  RegistryHive hive;
  QString current;  // the root until a header is read
  // Lines before any header go to the root, which every new hive has.
  bool inKey = true;
  for (const QByteArray& raw : text.split('\n')) {
    QString line = QString::fromUtf8(raw);
    // Lines ending in CRLF read the same as lines ending in LF.
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      current = normalizePath(line.mid(1, line.size() - 2));
      // A header that createKey refuses sets inKey false, and the value lines under it are dropped
      // until the next good header.
      inKey = hive.createKey(current);
      continue;
    }
    RegValue v;
    // A line that does not parse is skipped rather than failing the whole load.
    if (inKey && parseValue(line, v)) hive.setValue(current, v);
  }
  return hive;
}

}  // namespace win
