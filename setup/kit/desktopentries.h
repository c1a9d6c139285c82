#pragma once
// The setup's links as freedesktop entries: program entries (Type=Application, Exec= quoted)
// and web links (Type=Link). Each carries X-Tolbrin-Setup=<product>, by which the uninstaller
// knows the entries it may remove outside the install folder.
#include <QString>
#include <QStringList>

namespace desktopentries {

// The display name of a link: its name without ".LNK" or ".URL".
QString DisplayName(const QString& linkName);
// The folder of the program group ($XDG_DATA_HOME/applications/<group>).
QString ProgramGroupFolder(const QString& group);
QString DesktopFolder();
QString ApplicationText(const QString& name, const QStringList& command, const QString& product);
QString LinkText(const QString& name, const QString& url, const QString& product);
// Whether `file` is an entry the setup of `product` wrote.
bool IsSetupEntry(const QString& file, const QString& product);
// Writes the entry (mode 0755 for program entries, as desktops ask of launchers).
bool WriteEntry(const QString& file, const QString& text, bool executable);

}  // namespace desktopentries
