// tolbischema: creates the client's empty tables in a program folder.
//
//   tolbischema <program folder> [--password-stdin]
//
// The tables go into <program folder>/database, encrypted with the default database password
// or, with --password-stdin, with the first line read from standard input (a password on the
// command line would be visible to every user of the machine). Tables that exist are left
// alone. Exit status 0 when all six exist afterwards.
#include <QDir>
#include <QString>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#include "client/store/databaseschema.h"
#include "platform/db/dberror.h"
#include "platform/db/session.h"

int main(int argc, char** argv) {
  QString folder;
  bool passwordFromStdin = false;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == QLatin1String("--password-stdin")) {
      passwordFromStdin = true;
    } else if (folder.isEmpty() && !arg.startsWith(QLatin1Char('-'))) {
      folder = arg;
    } else {
      folder.clear();
      break;
    }
  }
  if (folder.isEmpty()) {
    std::fprintf(stderr, "usage: tolbischema <program folder> [--password-stdin]\n");
    return 2;
  }
  QString password = QString::fromLatin1(kDefaultDatabasePassword);
  if (passwordFromStdin) {
    std::string line;
    std::getline(std::cin, line);
    password = QString::fromStdString(line);
    if (password.isEmpty()) {
      std::fprintf(stderr, "tolbischema: empty password\n");
      return 2;
    }
  }
  db::SetErrorSink(
      [](const QString& text) { std::fprintf(stderr, "tolbischema: %s\n", qPrintable(text)); });
  db::Session session;
  session.AddPassword(password);
  session.SetDatabaseFolder(QDir(folder).filePath(QStringLiteral("database")));
  return CreateMissingTables(session) ? 0 : 1;
}
