#pragma once
// The setup's links as freedesktop files: application entries (Exec= quoted, an Icon= from
// the program's own picture), the program group as a submenu (a .directory file and a menu
// file merged into the applications menu), and the icon in the user's icon theme. Each file
// carries X-Tolbrin-Setup=<product> (the menu file in a comment), by which the uninstaller
// knows the files it may remove outside the install folder.
#include <QString>
#include <QStringList>

namespace desktopentries {

// The icon's name in the theme, and the program's picture (in the install folder) it is.
inline constexpr char kIconName[] = "varnel";
inline constexpr char kIconPicture[] = "varnel.png";
inline constexpr int kIconSize = 48;

// The display name of a link: its name without ".LNK" or ".URL".
QString DisplayName(const QString& linkName);
// The folder of the program group ($XDG_DATA_HOME/applications/<group>).
QString ProgramGroupFolder(const QString& group);
// The menu's identifier of an entry file in the program group ("<group>-<file>").
QString EntryId(const QString& group, const QString& file);
QString DesktopFolder();
// $XDG_DATA_HOME/desktop-directories, $XDG_CONFIG_HOME/menus/applications-merged and
// $XDG_DATA_HOME/icons.
QString DirectoryFolder();
QString MergedMenuFolder();
QString IconThemeFolder();
// The icon's file: IconThemeFolder()/hicolor/48x48/apps/varnel.png.
QString IconFile();

QString ApplicationText(const QString& name, const QStringList& command, const QString& icon,
                        const QString& product);
// The submenu's .directory file and the menu file that puts `entryIds` into it.
QString DirectoryText(const QString& name, const QString& icon, const QString& product);
QString MenuText(const QString& group, const QString& directoryFile, const QStringList& entryIds,
                 const QString& product);
// Whether `file` is a .desktop, .directory or .menu file the setup of `product` wrote.
bool IsSetupEntry(const QString& file, const QString& product);
// Writes the file (mode 0755 for program entries, as desktops ask of launchers).
bool WriteEntry(const QString& file, const QByteArray& bytes, bool executable);

}  // namespace desktopentries
