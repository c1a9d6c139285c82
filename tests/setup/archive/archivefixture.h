#pragma once
// Archives made in a test's own folder: source files written under a folder and packed by
// their paths relative to it, as the build packs the program folder.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "setup/archive/ysflcompress.h"
#include "support/tempdir.h"

struct SourceFile {
  QString path;  // relative to the source folder
  QByteArray bytes;
  QDateTime date;  // unset: now
};

// Writes the files under dir/src and packs them into `archive` (a path below dir), with the
// working folder at dir/src while it packs.
void MakeArchive(const TestDir& dir, const QString& archive, const QList<SourceFile>& files,
                 TlzhCommand command = TlzhCommand::lzcOverwrite, int tag = 0);
// Extracts every file of `archive` (at `offset`) into `folder`, each under its base name.
void ExtractAll(const QString& archive, const QString& folder, qint32 offset = 0);
// Bytes that compress poorly (a fixed pseudo-random sequence).
QByteArray NoiseBytes(int size, quint32 seed = 7);
// The header at `at` of the archive file's bytes, decoded.
TFileHeader HeaderAt(const QByteArray& archive, qint64 at);
// The text of the archive error that `f` raises, or "(no error)".
QString ErrorText(const std::function<void()>& f);
