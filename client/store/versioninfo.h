#pragma once
// The version facts of the program file, as the version button's hint shows them.
#include <QDate>
#include <QString>

struct ProgramVersion {
  QString shortVersion;  // "1.2"
  QString flags;         // build flags text; empty for a release build
  QDate fileDate;        // the program file's date
};

// The version of the running program (its file date is the file's modification date).
ProgramVersion CurrentProgramVersion();

// Month and day digits of the file date ("MM-dd-yyyy", characters 1-2 and 4-5).
QString BuildText(const QDate& fileDate);

// "Version 1.2,Build 0815." or, with a flags text longer than two characters,
// "Version 1.2,<flags>，Build 0815." (the second comma is the full-width one).
QString VersionHint(const ProgramVersion& v);
