#include "setup/kit/desktopentries.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/win/atomicfile.h"
#include "platform/win/autostart.h"

namespace desktopentries {

namespace {

// A value of a desktop entry: one line, with the escapes the format knows.
QString Escaped(const QString& value) {
  QString out;
  for (const QChar c : value) {
    if (c == QLatin1Char('\\'))
      out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n'))
      out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\r'))
      out += QStringLiteral("\\r");
    else if (c == QLatin1Char('\t'))
      out += QStringLiteral("\\t");
    else
      out += c;
  }
  return out;
}

QString Marker(const QString& product) {
  return QStringLiteral("X-Tolbrin-Setup=") + product;
}

}  // namespace

QString DisplayName(const QString& linkName) {
  for (const char* ext : {".LNK", ".URL"})
    if (linkName.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) return linkName.chopped(4);
  return linkName;
}

QString ProgramGroupFolder(const QString& group) {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("applications/") + group);
}

QString DesktopFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString ApplicationText(const QString& name, const QStringList& command, const QString& product) {
  return QStringLiteral(
             "[Desktop Entry]\nType=Application\nVersion=1.0\nName=%1\nExec=%2\nTerminal=false\n"
             "Categories=Network;InstantMessaging;\n%3\n")
      .arg(Escaped(name), win::AutostartEntries::execValue(command), Marker(product));
}

QString LinkText(const QString& name, const QString& url, const QString& product) {
  return QStringLiteral("[Desktop Entry]\nType=Link\nVersion=1.0\nName=%1\nURL=%2\n%3\n")
      .arg(Escaped(name), Escaped(url), Marker(product));
}

bool IsSetupEntry(const QString& file, const QString& product) {
  QFile f(file);
  if (!file.endsWith(QLatin1String(".desktop")) || !f.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> lines = f.readAll().split('\n');
  return lines.contains(Marker(product).toUtf8());
}

bool WriteEntry(const QString& file, const QString& text, bool executable) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  return win::WriteFileAtomically(file, text.toUtf8(), executable ? 0755u : 0644u);
}

}  // namespace desktopentries
