#pragma once
// The program's folder: where tolbi lies, without a trailing separator. It is made the working
// directory at start-up, so relative names ("face/face.ini", "system.ini", "database",
// "language") resolve inside it.
#include <QString>

QString ProgramFolder();
// Sets the folder (start-up does this from the program's path; tests point it at a temp dir).
void SetProgramFolder(const QString& folder);
// A file inside the program folder. Windows-style names (".\\bar.bmp") are accepted.
QString ProgramFile(const QString& relative);
// `path` itself when it exists; else the existing file whose name differs from it only in
// letter case (component by component), as names written for a case-blind file system expect;
// else `path` unchanged.
QString ResolveFileNoCase(const QString& path);
