/*
 * Builds the texts of the setup's freedesktop files and the XDG paths they are written to.
 * ApplicationText and DirectoryText end with the product's marker line, and MenuText puts it in a
 * comment on its first line. IsSetupEntry recognises a file the setup wrote by finding that exact
 * line. EntryId makes the names that MenuText lists. WriteEntry creates the folder and writes the
 * bytes with mode 0755 or 0644.
 */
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
  // The backslash is doubled, and line breaks and tabs become escapes, so the value stays on its
  // one line. For example, a name with a real line break between A and B is written as "A\nB".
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

// IsSetupEntry compares this whole line, so product "Var" never claims a file marked "Varnel".
QString Marker(const QString& product) {
  return QStringLiteral("X-Tolbrin-Setup=") + product;
}

}  // namespace

QString DisplayName(const QString& linkName) {
  // Only one suffix is cut, in any letter case: "Varnel.lnk" gives "Varnel".
  for (const char* ext : {".LNK", ".URL"})
    if (linkName.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) return linkName.chopped(4);
  return linkName;
}

QString ProgramGroupFolder(const QString& group) {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("applications/") + group);
}

QString EntryId(const QString& group, const QString& file) {
  // For group "Tools" and file "app.desktop", the id is "Tools-app.desktop".
  return group + QLatin1Char('-') + file;
}

QString DesktopFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString DirectoryFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("desktop-directories"));
}

QString MergedMenuFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("menus/applications-merged"));
}

QString IconThemeFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("icons"));
}

QString IconFile() {
  return QDir(IconThemeFolder())
      .filePath(QStringLiteral("hicolor/%1x%1/apps/%2.png").arg(kIconSize).arg(QLatin1String(kIconName)));
}

// The entries' category is the program's own: the program group's submenu lists them by
// name, and a main category (Network) would list them a second time in the desktop's menu of
// that category.
QString ApplicationText(const QString& name, const QStringList& command, const QString& icon,
                        const QString& product) {
  // The Exec= value is execValue's text as it stands; only the name and the icon go through
  // Escaped.
  QString text = QStringLiteral(
                     "[Desktop Entry]\nType=Application\nVersion=1.0\nName=%1\nExec=%2\n"
                     "Terminal=false\nCategories=X-Varnel;\n")
                     .arg(Escaped(name), win::AutostartEntries::execValue(command));
  if (!icon.isEmpty()) text += QStringLiteral("Icon=%1\n").arg(Escaped(icon));
  return text + Marker(product) + QLatin1Char('\n');
}

QString DirectoryText(const QString& name, const QString& icon, const QString& product) {
  QString text =
      QStringLiteral("[Desktop Entry]\nType=Directory\nVersion=1.0\nName=%1\n").arg(Escaped(name));
  if (!icon.isEmpty()) text += QStringLiteral("Icon=%1\n").arg(Escaped(icon));
  return text + Marker(product) + QLatin1Char('\n');
}

QString MenuText(const QString& group, const QString& directoryFile, const QStringList& entryIds,
                 const QString& product) {
  // The group, the directory file and the ids are escaped for XML, and the marker goes into a
  // comment on the first line.
  QString text = QStringLiteral(
                     "<!-- %1 -->\n<Menu>\n  <Name>Applications</Name>\n  <Menu>\n"
                     "    <Name>%2</Name>\n    <Directory>%3</Directory>\n    <Include>\n")
                     .arg(Marker(product), group.toHtmlEscaped(), directoryFile.toHtmlEscaped());
  for (const QString& id : entryIds)
    text += QStringLiteral("      <Filename>%1</Filename>\n").arg(id.toHtmlEscaped());
  return text + QStringLiteral("    </Include>\n  </Menu>\n</Menu>\n");
}

bool IsSetupEntry(const QString& file, const QString& product) {
  QFile f(file);
  const QByteArray marker = Marker(product).toUtf8();
  QByteArray line = marker;
  // For a .menu file, the line looked for is the marker inside the comment MenuText writes. Files
  // with other extensions are never opened.
  if (file.endsWith(QLatin1String(".menu")))
    line = "<!-- " + marker + " -->";
  else if (!file.endsWith(QLatin1String(".desktop")) && !file.endsWith(QLatin1String(".directory")))
    return false;
  if (!f.open(QIODevice::ReadOnly)) return false;
  return f.readAll().split('\n').contains(line);
}

bool WriteEntry(const QString& file, const QByteArray& bytes, bool executable) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  // The parent folder is created first, so a missing applications or desktop-directories folder
  // does not stop the write.
  return win::WriteFileAtomically(file, bytes, executable ? 0755u : 0644u);
}

}  // namespace desktopentries
