/*
 * Checks archive and log paths before they are used: the name tests work on the text alone, while
 * LiesInside compares resolved absolute paths.
 */
#include "setup/archive/safename.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace safename {

// The path made absolute, with the longest existing head resolved (links and "..") and the
// rest appended as it stands.
QString Resolved(const QString& path) {
  // Walks up from the full path until a head exists; for /tmp/a/b/c with only /tmp/a present, the
  // loop gives /tmp/a resolved plus /b/c.
  QString head = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString tail;
  while (!head.isEmpty()) {
    const QString canonical = QFileInfo(head).canonicalFilePath();
    if (!canonical.isEmpty()) return tail.isEmpty() ? canonical : canonical + tail;
    const qsizetype cut = head.lastIndexOf(QLatin1Char('/'));
    // Stops once a single part under the root or no separator remains, and falls back to the
    // cleaned input.
    if (cut <= 0) break;
    tail = head.mid(cut) + tail;
    head.truncate(cut);
  }
  return QDir::cleanPath(path);
}

QStringList Parts(const QString& path) {
  // Empty parts are kept, so IsSafeRelativePath rejects "a//b" or a trailing separator.
  static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
  return path.split(separators);
}

}  // namespace safename

QString ArchiveBaseName(const QString& path) {
  const qsizetype cut =
      std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

bool IsSafeFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name)
    if (c == QChar(0) || c == QLatin1Char('/') || c == QLatin1Char('\\')) return false;
  return true;
}

bool IsSafeRelativePath(const QString& path) {
  if (path.isEmpty()) return false;
  for (const QString& part : safename::Parts(path))
    if (!IsSafeFileName(part)) return false;
  return true;
}

bool IsSafeArchivePath(const QString& path) {
  if (path.isEmpty() || path.contains(QChar(0))) return false;
  if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))) return false;
  // A colon as the second character marks a drive such as "C:".
  if (path.size() >= 2 && path.at(1) == QLatin1Char(':')) return false;
  for (const QString& part : safename::Parts(path))
    if (part == QLatin1String("..")) return false;
  return IsSafeFileName(ArchiveBaseName(path));
}

bool LiesInside(const QString& path, const QString& folder) {
  const QString p = safename::Resolved(path);
  const QString f = safename::Resolved(folder);
  if (f.isEmpty() || p.size() <= f.size()) return false;
  // The added separator keeps /opt/apple from counting as inside /opt/app; "/" already ends in
  // one.
  return p.startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}
