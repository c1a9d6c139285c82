#pragma once
// Names and folders taken from an archive or an install log, checked before anything is
// written or removed under them.
#include <QString>

// The last part of `path`, cut at '/' and at '\' (an archive made on either system).
QString ArchiveBaseName(const QString& path);
// Whether `name` can be a file name inside a folder: not empty, not "." or "..", and
// without NUL, '/' or '\'.
bool IsSafeFileName(const QString& name);
// Whether `path` is a relative path of safe names ("language/English.ini"), either separator.
bool IsSafeRelativePath(const QString& path);
// Whether a path text from an archive may be extracted: relative (no leading separator or
// drive), no ".." part, no NUL, and a safe last part. Only the last part names the file.
bool IsSafeArchivePath(const QString& path);
// Whether `path` lies inside `folder` (both made absolute and resolved as far as they exist;
// the folder itself does not count).
bool LiesInside(const QString& path, const QString& folder);
