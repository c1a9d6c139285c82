#include "setup/kit/installjournal.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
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

}  // namespace installjournal

InstallJournal::InstallJournal(QString workFolder)
    : folder_(std::move(workFolder)), file_(folder_ + installjournal::kJournal) {}

bool InstallJournal::Open() {
  return file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

bool InstallJournal::Append(const QStringList& fields) {
  // Each field percent-encoded, so that no name can break a line into two.
  QByteArrayList encoded;
  for (const QString& f : fields) encoded.append(QUrl::toPercentEncoding(f));
  const QByteArray line = encoded.join('\t') + '\n';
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

bool InstallJournal::Commit() {
  file_.close();
  return file_.remove();
}

void InstallJournal::RollBack(const QString& workFolder) {
  using namespace installjournal;
  QFile journal(workFolder + kJournal);
  if (!journal.open(QIODevice::ReadOnly)) return;
  QList<QStringList> lines;
  for (const QByteArray& raw : journal.readAll().split('\n')) {
    if (raw.isEmpty()) continue;
    QStringList fields;
    for (const QByteArray& f : raw.split('\t'))
      fields.append(QString::fromUtf8(QByteArray::fromPercentEncoding(f)));
    lines.prepend(fields);
  }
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
