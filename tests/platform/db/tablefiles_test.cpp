// The files of the tables are their user's alone: every file and the folder the layer makes,
// from their first byte, and those an earlier build left readable to every user, once the
// session begins its use of the folder or a table is opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "dbfixture.h"
#include "platform/db/cleanclose.h"

namespace tablefiles_test {

unsigned ModeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void SetMode(const QString& path, unsigned mode) {
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Every file of the folder with its mode.
std::map<QString, unsigned> Modes(const QString& folder) {
  std::map<QString, unsigned> out;
  const QDir dir(folder);
  for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
    out[f] = ModeOf(dir.filePath(f));
  return out;
}

using TableFiles = DbTest;

TEST_F(TableFiles, WhatTheLayerMakesIsOwnerOnly) {
  const QString folder = session.DatabaseFolder();
  EXPECT_EQ(ModeOf(folder), 0700u);
  // A use of the folder with writes (a journal each) and a clean close (its record).
  ASSERT_TRUE(session.BeginUse());
  db::Table t(&session);
  t.SetTableName(QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  addContacts(t, {{1, 2}, {1, 3}});
  t.Close();
  session.EndUse();
  const std::map<QString, unsigned> modes = Modes(folder);
  EXPECT_TRUE(modes.count(QStringLiteral("contact.dat")));
  EXPECT_TRUE(modes.count(QLatin1String(db::CleanClose::kStamps)));
  for (const auto& [name, mode] : modes) EXPECT_EQ(mode, 0600u) << name.toStdString();
}

TEST_F(TableFiles, FilesOfAnEarlierBuildAreNarrowedAtTheStartOfAUseAndAtAnOpen) {
  const QString folder = session.DatabaseFolder();
  ASSERT_TRUE(session.BeginUse());
  session.EndUse();
  // As an earlier build left them: every file and the folder readable to all.
  SetMode(folder, 0755);
  for (const auto& [name, mode] : Modes(folder)) SetMode(QDir(folder).filePath(name), 0644);
  SetMode(dir.write(QStringLiteral("database/note.dat-journal"), QByteArray()), 0644);
  ASSERT_TRUE(session.BeginUse());
  EXPECT_EQ(ModeOf(folder), 0700u);
  for (const auto& [name, mode] : Modes(folder)) EXPECT_EQ(mode, 0600u) << name.toStdString();
  session.EndUse();
  QFile::remove(QDir(folder).filePath(QStringLiteral("note.dat-journal")));

  // Outside a use, the open of a table narrows its file.
  SetMode(session.TableFile(QStringLiteral("note")), 0644);
  db::Table t(&session);
  t.SetTableName(QStringLiteral("note"));
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(ModeOf(session.TableFile(QStringLiteral("note"))), 0600u);
  // Narrowed or not, the files open as they did.
  db::Table c(&session);
  c.SetTableName(QStringLiteral("contact"));
  EXPECT_TRUE(c.Open());
}

}  // namespace tablefiles_test
