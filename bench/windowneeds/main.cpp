// The second yardstick of the start-up benchmark: a Qt Widgets window with what tolbi's first
// window cannot show without, and nothing else. Before it shows it opens one encrypted table
// (SQLCipher, a raw key, so no key derivation: tolbi derives its key on a worker meanwhile) and
// reads it; the window holds a line of text and an edit box in the language font of a machine
// with a Chinese code page (Tahoma, then the Chinese face), as the login dialog and the wizard
// do. It shows one top-level window titled argv[1] and idles until it is killed.
//
// What tolbi costs beyond this program is its own; what this program costs beyond the minimal
// window is what any first window of tolbi's must pay.
#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Opens an encrypted table in the home folder and reads it. Each run has a fresh home, so the
// file is made first; without waiting for the disk, since tolbi finds its files made.
void openTable() {
  const QByteArray path = QFile::encodeName(QDir::home().filePath(QStringLiteral("needs.dat")));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) == SQLITE_OK) {
    static const char kKey[] =
        "x'2DD29CA851E7B56E4697B0E1F08507293D761A05CE4D1B628663F411A8086D99'";
    sqlite3_key(db, kKey, int(sizeof kKey - 1));
    sqlite3_exec(db,
                 "PRAGMA synchronous = OFF;"
                 "CREATE TABLE IF NOT EXISTS user(ID INTEGER PRIMARY KEY, record BLOB);"
                 "SELECT count(*) FROM user;",
                 nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  openTable();
  QWidget window;
  QFont font(QStringLiteral("Tahoma"), 9);
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("WenQuanYi Micro Hei")});
  window.setFont(font);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Enter your user number and password.")));
  layout->addWidget(new QLineEdit);
  window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QStringLiteral("window_needs"));
  window.resize(360, 170);
  window.show();
  return app.exec();
}
