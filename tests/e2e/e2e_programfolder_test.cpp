// The program folder that the README's commands build and run (the stage) holds no test
// driver; the tolbi that the end-to-end tests steer does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace e2e_programfolder_test {

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ProgramFolder, TheStageHoldsNoDriverAndTheTestsProgramDoes) {
  // The name of the variable the driver listens by is in the driver alone.
  const QByteArray marker("TOLBRIN_TEST_DRIVER");
  const QDir stage(QStringLiteral(TOLBRIN_STAGE_DIR));
  const QByteArray program = FileBytes(stage.filePath(QStringLiteral("tolbi")));
  ASSERT_FALSE(program.isEmpty()) << "no tolbi in " << stage.path().toStdString();
  EXPECT_FALSE(program.contains(marker));
  // Nor any library beside it.
  for (const QString& lib : stage.entryList({QStringLiteral("*.so")}, QDir::Files)) {
    SCOPED_TRACE(lib.toStdString());
    EXPECT_FALSE(FileBytes(stage.filePath(lib)).contains(marker));
  }
#ifdef TOLBRIN_DRIVEN_TOLBI
  EXPECT_TRUE(FileBytes(QStringLiteral(TOLBRIN_DRIVEN_TOLBI)).contains(marker));
#endif
}

}  // namespace e2e_programfolder_test
