/*
 * Maps Run values to XDG autostart desktop files. write splits a Windows-style command into
 * program and arguments with splitCommand, quotes them into an Exec value with execValue, and
 * saves the entry atomically with the original command stored beside it. read finds the entry
 * through find and load, parses Exec back with parseExec, and prefers the stored command while it
 * still matches. The desktop-entry string escapes wrap the Exec quoting, so they are applied last
 * when writing and undone first when parsing. Only files carrying the marker key count as entries.
 */
#include "platform/win/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/win/atomicfile.h"

namespace win {
namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");
const QString kMarker = QStringLiteral("X-Tolbrin-RunValue");
const QString kCommand = QStringLiteral("X-Tolbrin-RunCommand");

// Escapes of a desktop-entry string value (applied before and undone after the Exec quoting).
QString escapeString(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    switch (c.unicode()) {
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '\t':
        out += QLatin1String("\\t");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      case ' ':
        // Only a leading blank needs \s, because load trims values and would otherwise drop it;
        // inner blanks stay as they are.
        out += (i == 0) ? QStringLiteral("\\s") : QStringLiteral(" ");
        break;
      default:
        out += c;
    }
  }
  return out;
}

QString unescapeString(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept literally.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const QChar n = s[++i];
    switch (n.unicode()) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:  // not a string escape: it belongs to the Exec quoting
        out += '\\';
        out += n;
    }
  }
  return out;
}

bool needsQuotes(const QString& arg) {
  // Characters the desktop-entry Exec quoting reserves; an argument holding any of them, or an
  // empty one, must be quoted.
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  if (arg.isEmpty()) return true;
  for (const QChar c : arg)
    if (reserved.contains(c)) return true;
  return false;
}

// Collects the words of a command line; a word may be empty ("").
struct Words {
  QStringList list;
  QString cur;
  // `have` lets an empty quoted word ("") survive end(), while a run of blanks between words adds
  // nothing.
  bool have = false;
  void add(QChar c) {
    cur += c;
    have = true;
  }
  void add(const QString& s) {
    cur += s;
    have = true;
  }
  void mark() { have = true; }
  void end() {
    if (have) list.append(cur);
    cur.clear();
    have = false;
  }
};

// Windows rules: blanks separate, quotes group, 2n backslashes before a quote are n
// backslashes, 2n+1 are n and a literal quote.
QStringList splitWindows(const QString& s) {
  Words w;
  bool inQuotes = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == '\\') {
      qsizetype n = 0;
      while (i < s.size() && s[i] == '\\') ++n, ++i;
      if (i < s.size() && s[i] == '"') {
        // Example: three backslashes then a quote give one backslash and a literal quote; two give
        // one backslash and the quote opens or closes quoting. The loop's ++i then skips the
        // quote.
        w.add(QString(n / 2, '\\'));
        if (n % 2)
          w.add(QChar('"'));
        else
          inQuotes = !inQuotes;
      } else {
        w.add(QString(n, '\\'));
        // Backslashes not followed by a quote are literal; stepping back lets the loop's ++i land
        // on the character that ended the run.
        --i;
      }
    } else if (c == '"') {
      inQuotes = !inQuotes;
      // Marking the word makes "" an empty argument rather than nothing.
      w.mark();
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      w.end();
    } else {
      w.add(c);
    }
  }
  w.end();
  return w.list;
}

QString joinWindows(const QStringList& args, bool alwaysQuoted = false) {
  QStringList parts;
  for (const QString& a : args) {
    if (!alwaysQuoted && !a.isEmpty() && !a.contains(' ') && !a.contains('\t') &&
        !a.contains('"')) {
      parts.append(a);
      continue;
    }
    QString q = QStringLiteral("\"");
    for (qsizetype i = 0; i < a.size(); ++i) {
      qsizetype n = 0;
      while (i < a.size() && a[i] == '\\') ++n, ++i;
      if (i == a.size()) {
        q += QString(n * 2, '\\');
        break;
      }
      // Backslashes before a quote are doubled plus one, which makes the quote literal.
      if (a[i] == '"')
        q += QString(n * 2 + 1, '\\') + '"';
      else
        q += QString(n, '\\') + a[i];
    }
    parts.append(q + '"');
  }
  return parts.join(' ');
}

}  // namespace

QString AutostartEntries::directory() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is ignored in favour of ~/.config.
  const QString base = QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + "/.config";
  return base + "/autostart";
}

bool AutostartEntries::validName(const QString& name) {
  // The name becomes a file name, so slashes, dot names and control characters are refused to keep
  // the file inside the autostart folder.
  if (name.isEmpty() || name == "." || name == ".." || name.contains('/')) return false;
  for (const QChar c : name)
    if (c.unicode() < 0x20) return false;
  return true;
}

QStringList AutostartEntries::splitCommand(const QString& command) {
  const QString cmd = command.trimmed();
  // A quoted or relative command goes straight to the Windows splitting.
  if (cmd.contains('"') || !cmd.startsWith('/')) return splitWindows(cmd);
  // Unquoted path: like CreateProcess, take the shortest blank-ended prefix that names a file.
  for (qsizetype i = 0; i < cmd.size(); ++i) {
    if (cmd[i] != ' ' && cmd[i] != '\t') continue;
    const QString head = cmd.left(i);
    // Example: for "/opt/My App/run -x", "/opt/My" is tried first; if only "/opt/My App/run" is a
    // file, the result is that path plus "-x".
    if (QFileInfo(head).isFile()) return QStringList{head} + splitWindows(cmd.mid(i + 1));
  }
  // No prefix names a file: the whole trimmed command is one program path.
  return {cmd};
}

QString AutostartEntries::commandLine(const QStringList& args) {
  return joinWindows(args, true);
}

QString AutostartEntries::execValue(const QStringList& args) {
  QStringList parts;
  for (QString a : args) {
    // Doubling % keeps it from reading as a field code; parseExec turns %% back into one.
    a.replace('%', QLatin1String("%%"));
    if (!needsQuotes(a)) {
      parts.append(a);
      continue;
    }
    QString q = QStringLiteral("\"");
    for (const QChar c : a) {
      // Inside double quotes only these four characters take a backslash.
      if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
      q += c;
    }
    parts.append(q + '"');
  }
  // The string escapes come after the quoting, so an argument a\b becomes "a\\b" and then "a\\\\b"
  // in the file.
  return escapeString(parts.join(' '));
}

std::optional<QStringList> AutostartEntries::parseExec(const QString& value) {
  // Undoes the string escapes first, the reverse of execValue.
  const QString s = unescapeString(value);
  Words w;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == '"') {
      w.mark();
      for (++i;; ++i) {
        if (i >= s.size()) return std::nullopt;  // no closing quote
        if (s[i] == '"') break;
        // Only the four quoted-string escapes are taken; any other backslash stays literal.
        if (s[i] == '\\' && i + 1 < s.size() && QStringLiteral("\"`$\\").contains(s[i + 1])) ++i;
        w.add(s[i]);
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      w.end();
    } else {
      w.add(c);
    }
  }
  w.end();
  const QStringList& args = w.list;
  // Field codes: %% is a percent sign; the others stand for files or URLs we never pass.
  QStringList out;
  for (const QString& a : args) {
    QString r;
    for (qsizetype i = 0; i < a.size(); ++i) {
      // Every %X other than %% is dropped; a lone % at the end is kept.
      if (a[i] == '%' && i + 1 < a.size()) {
        if (a[i + 1] == '%') r += '%';
        ++i;
        continue;
      }
      r += a[i];
    }
    // An argument made only of field codes disappears, while a genuinely empty quoted argument
    // stays.
    if (!r.isEmpty() || a.isEmpty()) out.append(r);
  }
  if (out.isEmpty()) return std::nullopt;
  return out;
}

std::optional<AutostartEntries::Entry> AutostartEntries::load(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  Entry e;
  e.file = file;
  bool inGroup = false, ours = false;
  while (!f.atEnd()) {
    // Lines are read with a 64 KiB cap, so a longer line arrives in pieces.
    QString line = QString::fromUtf8(f.readLine(64 * 1024)).trimmed();
    if (line.startsWith('[')) {
      // Only keys inside [Desktop Entry] count; any other group header turns reading off until
      // that group appears again.
      inGroup = (line == kGroup);
      continue;
    }
    if (!inGroup || line.startsWith('#')) continue;
    const qsizetype eq = line.indexOf('=');
    // A line with no key before '=' is skipped.
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    const QString value = line.mid(eq + 1).trimmed();
    if (key == kMarker) {
      e.name = unescapeString(value);
      ours = true;
    } else if (key == QLatin1String("Exec")) {
      e.exec = value;
    } else if (key == kCommand) {
      e.command = unescapeString(value);
    } else if (key == QLatin1String("Hidden") && value == QLatin1String("true")) {
      e.enabled = false;
    } else if (key == QLatin1String("X-GNOME-Autostart-enabled") &&
               value == QLatin1String("false")) {
      e.enabled = false;
    }
  }
  if (!ours) return std::nullopt;
  return e;
}

std::optional<AutostartEntries::Entry> AutostartEntries::find(const QString& name) {
  const QString folded = name.toCaseFolded();
  // The usual file name first; then any entry of ours whose value name matches in another case.
  if (validName(name)) {
    const auto e = load(directory() + '/' + name + ".desktop");
    if (e && e->name.toCaseFolded() == folded) return e;
  }
  const QDir dir(directory());
  for (const QString& f : dir.entryList({"*.desktop"}, QDir::Files)) {
    const auto e = load(dir.filePath(f));
    if (e && e->name.toCaseFolded() == folded) return e;
  }
  return std::nullopt;
}

std::optional<QString> AutostartEntries::read(const QString& name) {
  const auto e = find(name);
  if (!e || !e->enabled) return std::nullopt;
  const auto args = parseExec(e->exec);
  if (!args) return std::nullopt;
  // Our own text comes back as written unless someone changed the Exec line since.
  if (!e->command.isEmpty() && execValue(splitCommand(e->command)) == e->exec) return e->command;
  // Otherwise the Exec arguments are rebuilt: a single argument comes back bare, so a path with
  // blanks stays unquoted; several are joined with Windows quoting where needed.
  return args->size() == 1 ? args->first() : joinWindows(*args);
}

bool AutostartEntries::write(const QString& name, const QString& command) {
  // A line break in the command would break the line-based file.
  if (!validName(name) || command.contains('\n') || command.contains('\r')) return false;
  const QStringList args = splitCommand(command);
  if (args.isEmpty()) return false;
  QString file = directory() + '/' + name + ".desktop";
  // An existing entry of ours is rewritten in place, whatever its file is called.
  if (const auto e = find(name)) {
    file = e->file;
  } else if (QFileInfo::exists(file)) {
    return false;  // someone else's entry of that name
  }
  if (!QDir().mkpath(directory())) return false;
  QString text = kGroup + '\n';
  text += QStringLiteral("Type=Application\n");
  text += QStringLiteral("Name=%1\n").arg(escapeString(name));
  text += QStringLiteral("Exec=%1\n").arg(execValue(args));
  text += QStringLiteral("%1=%2\n").arg(kMarker, escapeString(name));
  text += QStringLiteral("%1=%2\n").arg(kCommand, escapeString(command));
  // The file is replaced whole, so keys the desktop added, such as Hidden, are dropped and the
  // entry is enabled again.
  return WriteFileAtomically(file, text.toUtf8());
}

bool AutostartEntries::remove(const QString& name) {
  const auto e = find(name);
  // Only a found entry of ours is ever removed.
  return e && QFile::remove(e->file);
}

QStringList AutostartEntries::names() {
  QStringList out;
  const QDir dir(directory());
  for (const QString& f : dir.entryList({"*.desktop"}, QDir::Files, QDir::Name)) {
    const auto e = load(dir.filePath(f));
    // Disabled entries are left out, as read treats them as absent; files are taken in name order.
    if (e && e->enabled) out.append(e->name);
  }
  return out;
}

}  // namespace win
