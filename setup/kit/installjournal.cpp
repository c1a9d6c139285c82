#include "setup/kit/installjournal.h"

#include <unistd.h>

#include <QDir>
#include <QSet>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "setup/archive/archiveerrors.h"
#include "setup/archive/pausepoint.h"
#include "setup/kit/desktopentries.h"

namespace installjournal {

const QString kJournal = QStringLiteral("/journal");

bool Rename(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool Exists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// Writes `bytes` at the end of `file` whole, or leaves it as long as it was (`length`), so
// that a later note never continues a half one.
bool AppendWhole(QFile& file, qint64& length, const QByteArray& bytes) {
  if (file.write(bytes) == bytes.size()) {
    length += bytes.size();
    return true;
  }
  file.resize(length);
  file.seek(length);
  return false;
}

QByteArray Encoded(const QStringList& fields) {
  QByteArrayList encoded;
  for (const QString& f : fields) encoded.append(QUrl::toPercentEncoding(f));
  return encoded.join('\t') + '\n';
}

QList<QStringList> Decoded(const QByteArray& text) {
  QList<QStringList> lines;
  QByteArrayList raws = text.split('\n');
  raws.removeLast();  // after the last line's end (an unfinished line is dropped with it)
  for (const QByteArray& raw : raws) {
    QStringList fields;
    for (const QByteArray& f : raw.split('\t'))
      fields.append(QString::fromUtf8(QByteArray::fromPercentEncoding(f)));
    lines.append(fields);
  }
  return lines;
}

// Every key below and including `path` as lines: the key's path relative to `path`, then per
// value its name, type and contents.
void Snapshot(win::RegRoot root, const QString& path, const QString& relative, QByteArray& out) {
  win::Registry& reg = win::registry();
  const QString key = relative.isEmpty() ? path : path + QLatin1Char('\\') + relative;
  QStringList fields = {relative};
  for (const QString& name : reg.valueNames(root, key)) {
    const auto v = reg.readValue(root, key, name);
    if (!v) continue;
    fields << v->name << QString::number(static_cast<int>(v->type)) << v->text
           << QString::number(v->number) << QString::fromLatin1(v->bytes.toHex())
           << v->list.join(QChar(0x1f));
  }
  out += Encoded(fields);
  for (const QString& sub : reg.subKeyNames(root, key))
    Snapshot(root, path, relative.isEmpty() ? sub : relative + QLatin1Char('\\') + sub, out);
}

bool Restore(win::RegRoot root, const QString& path, const QByteArray& snapshot) {
  bool ok = true;
  for (const QStringList& f : Decoded(snapshot)) {
    QList<win::RegValue> values;
    for (qsizetype i = 1; i + 6 <= f.size(); i += 6) {
      win::RegValue v;
      v.name = f.at(i);
      v.type = static_cast<win::RegType>(f.at(i + 1).toInt());
      v.text = f.at(i + 2);
      v.number = f.at(i + 3).toUInt();
      v.bytes = QByteArray::fromHex(f.at(i + 4).toLatin1());
      if (!f.at(i + 5).isEmpty()) v.list = f.at(i + 5).split(QChar(0x1f));
      values.append(v);
    }
    ok = win::registry()
             .createKey(root, f.at(0).isEmpty() ? path : path + QLatin1Char('\\') + f.at(0), values)
             .isOpen() &&
         ok;
  }
  return ok;
}

// Takes back one change; true when the state it left is the one before the change (which is
// also what a second undo of the same change finds and leaves).
bool Undo(const QStringList& f) {
  const QString kind = f.value(0);
  if (kind == QLatin1String("folder")) {
    // A folder that is not there is undone (its making may have failed, on a read-only file
    // system whose rmdir fails even then). One someone has put files into since stays, with them.
    if (!Exists(f.value(1))) return true;
    const QByteArray path = QFile::encodeName(f.value(1));
    return ::rmdir(path.constData()) == 0 || errno == ENOENT || errno == ENOTEMPTY ||
           errno == EEXIST;
  }
  if (kind == QLatin1String("move") && f.size() == 4) {
    const QString& from = f.at(1);
    const QString& target = f.at(2);
    const QString& aside = f.at(3);
    const bool moved = !Exists(from);
    if (aside.isEmpty()) {
      // A new file: gone, whether this or an earlier undo removes it.
      return !moved || !Exists(target) || QFile::remove(target);
    }
    // The replaced file comes back in one step. Once it is back its second name is gone, and
    // the file in place is the earlier one: it is never removed.
    if (Exists(aside) && (moved || !Exists(target))) return Rename(aside, target);
    return true;
  }
  if (kind == QLatin1String("entry") && f.size() == 4) {
    if (f.at(2).isEmpty()) return !Exists(f.at(1)) || QFile::remove(f.at(1));
    QFile saved(f.at(2));
    // The earlier entry replaces this run's in one step; it is never removed first.
    return saved.open(QIODevice::ReadOnly) &&
           desktopentries::WriteEntry(f.at(1), saved.readAll(), !f.at(3).isEmpty());
  }
  if (kind == QLatin1String("key") && f.size() == 4) {
    const auto root = static_cast<win::RegRoot>(f.at(1).toInt());
    if (f.at(3).isEmpty()) {
      win::registry().deleteKey(root, f.at(2));
      return !win::registry().keyExists(root, f.at(2));
    }
    QFile saved(f.at(3));
    if (!saved.open(QIODevice::ReadOnly)) return false;
    const QByteArray snapshot = saved.readAll();
    win::registry().deleteKey(root, f.at(2));
    return Restore(root, f.at(2), snapshot);
  }
  if (kind == QLatin1String("value") && f.size() == 6) {
    const auto root = static_cast<win::RegRoot>(f.at(1).toInt());
    if (f.at(4) == QLatin1String("1"))
      return win::registry().openKey(root, f.at(2), true).writeString(f.at(3), f.at(5));
    win::registry().deleteValue(root, f.at(2), f.at(3));
    return !win::registry().valueExists(root, f.at(2), f.at(3));
  }
  return true;  // not a change (or a note of a later version): nothing to undo
}

}  // namespace installjournal

InstallJournal::InstallJournal(QString workFolder)
    : folder_(std::move(workFolder)), file_(folder_ + installjournal::kJournal) {}

bool InstallJournal::Open() {
  written_ = 0;
  if (file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    written_ = file_.size();
    return true;
  }
  failure_ = file_.errorString();
  return false;
}

bool InstallJournal::Append(const QStringList& fields) {
  // Each field percent-encoded, so that no name can break a line into two.
  errno = 0;
  if (installjournal::AppendWhole(file_, written_, installjournal::Encoded(fields))) return true;
  failure_ = SystemReason().mid(2);
  return false;
}

QString InstallJournal::Save(const QByteArray& bytes) {
  const QString saved = QStringLiteral("%1/saved/%2").arg(folder_).arg(++saved_);
  errno = 0;
  if (!QDir().mkpath(QFileInfo(saved).absolutePath())) {
    failure_ = SystemReason().mid(2);
    return {};
  }
  QFile f(saved);
  // Synced before the note that names it: the earlier contents are safe before they change.
  errno = 0;
  const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
                  f.write(bytes) == bytes.size() && ::fsync(f.handle()) == 0;
  if (!ok) failure_ = SystemReason().mid(2);
  f.close();
  if (ok) return saved;
  QFile::remove(saved);
  return {};
}

bool InstallJournal::Folder(const QString& path) {
  return Append({QStringLiteral("folder"), path});
}

bool InstallJournal::Move(const QString& from, const QString& target, const QString& aside) {
  return Append({QStringLiteral("move"), from, target, aside});
}

bool InstallJournal::Entry(const QString& file) {
  QString saved;
  const QFileInfo info(file);
  if (info.isFile()) {
    QFile earlier(file);
    if (!earlier.open(QIODevice::ReadOnly)) {
      failure_ = earlier.errorString();
      return false;
    }
    const QByteArray bytes = earlier.readAll();
    if (earlier.error() != QFileDevice::NoError) {
      failure_ = earlier.errorString();
      return false;
    }
    saved = Save(bytes);
    // Without its copy the earlier entry would be lost by an undo: the run stops here.
    if (saved.isEmpty()) return false;
  }
  return Append({QStringLiteral("entry"), file, saved,
                 info.isExecutable() ? QStringLiteral("x") : QString()});
}

bool InstallJournal::Value(win::RegRoot root, const QString& key, const QString& name) {
  const auto before = win::registry().readString(root, key, name);
  return Append({QStringLiteral("value"), QString::number(static_cast<int>(root)), key, name,
                 before ? QStringLiteral("1") : QStringLiteral("0"), before.value_or(QString())});
}

bool InstallJournal::Key(win::RegRoot root, const QString& key) {
  QString saved;
  if (win::registry().keyExists(root, key)) {
    QByteArray snapshot;
    installjournal::Snapshot(root, key, QString(), snapshot);
    saved = Save(snapshot);
    if (saved.isEmpty()) return false;
  }
  return Append({QStringLiteral("key"), QString::number(static_cast<int>(root)), key, saved});
}

bool InstallJournal::Commit() {
  file_.close();
  if (file_.remove()) return true;
  failure_ = file_.errorString();
  return false;
}

bool InstallJournal::RollBack(const QString& workFolder) {
  using namespace installjournal;
  QFile journal(workFolder + kJournal);
  if (!Exists(journal.fileName())) return true;
  if (!journal.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return false;
  QByteArray text = journal.readAll();
  // A note cut short by a kill is dropped, so that the undo notes start on a line of their own.
  qint64 length = text.lastIndexOf('\n') + 1;
  text.truncate(length);
  journal.resize(length);
  journal.seek(length);
  const QList<QStringList> lines = Decoded(text);
  QSet<int> undone;
  for (const QStringList& f : lines)
    if (f.value(0) == QLatin1String("undone")) undone.insert(f.value(1).toInt());
  QList<int> pending;
  for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
    if (lines.at(i).value(0) != QLatin1String("undone") && !undone.contains(i)) pending.append(i);
  // A step that fails (a full disk that the later steps' undoing frees) is tried again as long
  // as a round gets any further.
  while (!pending.isEmpty()) {
    QList<int> failed;
    for (const int i : pending) {
      if (!Undo(lines.at(i))) {
        failed.append(i);
        continue;
      }
      // The note may not fit on a full disk; the undo is the same when it runs again.
      AppendWhole(journal, length, Encoded({QStringLiteral("undone"), QString::number(i)}));
    }
    if (failed.size() == pending.size()) break;
    pending = failed;
    bool movesLeft = false;
    for (const int i : pending) movesLeft = movesLeft || lines.at(i).value(0) == QLatin1String("move");
    // What was unpacked and never moved frees its room for the steps still to do.
    if (!movesLeft) QDir(workFolder + QStringLiteral("/files")).removeRecursively();
  }
  if (!pending.isEmpty()) return false;
  PausePoint("undone");
  journal.close();
  return journal.remove();
}
