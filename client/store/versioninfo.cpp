/*
 * Builds the version facts from build-time macros and the executable's modification date, then
 * formats the hint text from them.
 */
#include "client/store/versioninfo.h"

#include <QCoreApplication>
#include <QFileInfo>

#ifndef TOLBRIN_VERSION_TEXT
#define TOLBRIN_VERSION_TEXT "1.2"
#endif
#ifndef TOLBRIN_VERSION_FLAGS
#define TOLBRIN_VERSION_FLAGS ""
#endif

ProgramVersion CurrentProgramVersion() {
  ProgramVersion v;
  v.shortVersion = QStringLiteral(TOLBRIN_VERSION_TEXT);
  v.flags = QStringLiteral(TOLBRIN_VERSION_FLAGS);
  const QString exe = QCoreApplication::applicationFilePath();
  v.fileDate = QFileInfo(exe).lastModified().date();
  // When the file date cannot be read, today's date is used, so BuildText never formats an invalid
  // date.
  if (!v.fileDate.isValid()) v.fileDate = QDate::currentDate();
  return v;
}

QString BuildText(const QDate& fileDate) {
  const QString shown = fileDate.toString(QStringLiteral("MM-dd-yyyy"));
  // For 15 August the text is "08-15-yyyy"; characters 0-1 and 3-4 together give "0815".
  return shown.mid(0, 2) + shown.mid(3, 2);
}

QString VersionHint(const ProgramVersion& v) {
  const QString build = QStringLiteral("Build ") + BuildText(v.fileDate) + QLatin1Char('.');
  // A flags text of up to two characters is left out of the hint entirely.
  if (v.flags.size() <= 2) return QStringLiteral("Version ") + v.shortVersion + ',' + build;
  return QStringLiteral("Version ") + v.shortVersion + ',' + v.flags + QChar(0xFF0C) + build;
}
