#include "setup/kit/installjournal.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cstdio>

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

void Restore(win::RegRoot root, const QString& path, const QByteArray& snapshot) {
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
    win::registry().createKey(root, f.at(0).isEmpty() ? path : path + QLatin1Char('\\') + f.at(0),
                              values);
  }
}

}  // namespace installjournal

InstallJournal::InstallJournal(QString workFolder)
    : folder_(std::move(workFolder)), file_(folder_ + installjournal::kJournal) {}

bool InstallJournal::Open() {
  return file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

bool InstallJournal::Append(const QStringList& fields) {
  // Each field percent-encoded, so that no name can break a line into two.
  const QByteArray line = installjournal::Encoded(fields);
  return file_.write(line) == line.size();
}

void InstallJournal::Folder(const QString& path) {
  Append({QStringLiteral("folder"), path});
}

void InstallJournal::Move(const QString& from, const QString& target, const QString& aside) {
  Append({QStringLiteral("move"), from, target, aside});
}

void InstallJournal::Entry(const QString& file) {
  QString saved;
  if (QFileInfo(file).isFile()) {
    saved = QStringLiteral("%1/saved/%2").arg(folder_).arg(++saved_);
    QDir().mkpath(QFileInfo(saved).absolutePath());
    if (!QFile::copy(file, saved)) saved.clear();
  }
  Append({QStringLiteral("entry"), file, saved,
          QFileInfo(file).isExecutable() ? QStringLiteral("x") : QString()});
}

void InstallJournal::Value(win::RegRoot root, const QString& key, const QString& name) {
  const auto before = win::registry().readString(root, key, name);
  Append({QStringLiteral("value"), QString::number(static_cast<int>(root)), key, name,
          before ? QStringLiteral("1") : QStringLiteral("0"), before.value_or(QString())});
}

void InstallJournal::Key(win::RegRoot root, const QString& key) {
  QString saved;
  if (win::registry().keyExists(root, key)) {
    QByteArray snapshot;
    installjournal::Snapshot(root, key, QString(), snapshot);
    saved = QStringLiteral("%1/saved/%2").arg(folder_).arg(++saved_);
    QDir().mkpath(QFileInfo(saved).absolutePath());
    QFile f(saved);
    if (!f.open(QIODevice::WriteOnly) || f.write(snapshot) != snapshot.size()) saved.clear();
  }
  Append({QStringLiteral("key"), QString::number(static_cast<int>(root)), key, saved});
}

bool InstallJournal::Commit() {
  file_.close();
  return file_.remove();
}

void InstallJournal::RollBack(const QString& workFolder) {
  using namespace installjournal;
  QFile journal(workFolder + kJournal);
  if (!journal.open(QIODevice::ReadOnly)) return;
  QList<QStringList> lines = Decoded(journal.readAll());
  std::reverse(lines.begin(), lines.end());
  for (const QStringList& f : lines) {
    const QString kind = f.value(0);
    if (kind == QLatin1String("folder")) {
      QDir().rmdir(f.value(1));
    } else if (kind == QLatin1String("move") && f.size() == 4) {
      const QString& from = f.at(1);
      const QString& target = f.at(2);
      const QString& aside = f.at(3);
      const bool moved = !Exists(from);
      if (!aside.isEmpty() && Exists(aside)) {
        if (moved || !Exists(target)) Rename(aside, target);
      } else if (moved) {
        QFile::remove(target);
      }
    } else if (kind == QLatin1String("entry") && f.size() == 4) {
      QFile::remove(f.at(1));
      if (!f.at(2).isEmpty()) {
        QFile saved(f.at(2));
        if (saved.open(QIODevice::ReadOnly))
          desktopentries::WriteEntry(f.at(1), saved.readAll(), !f.at(3).isEmpty());
      }
    } else if (kind == QLatin1String("key") && f.size() == 4) {
      const auto root = static_cast<win::RegRoot>(f.at(1).toInt());
      win::registry().deleteKey(root, f.at(2));
      QFile saved(f.at(3));
      if (!f.at(3).isEmpty() && saved.open(QIODevice::ReadOnly))
        Restore(root, f.at(2), saved.readAll());
    } else if (kind == QLatin1String("value") && f.size() == 6) {
      const auto root = static_cast<win::RegRoot>(f.at(1).toInt());
      if (f.at(4) == QLatin1String("1")) {
        win::registry().openKey(root, f.at(2), true).writeString(f.at(3), f.at(5));
      } else {
        win::registry().deleteValue(root, f.at(2), f.at(3));
      }
    }
  }
}
