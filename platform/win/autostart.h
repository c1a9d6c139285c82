#pragma once
// The values of the Run key as XDG autostart entries, so that "start with the system" works
// on a Linux desktop: value NAME = command is the file NAME.desktop in the autostart folder
// ($XDG_CONFIG_HOME/autostart, default ~/.config/autostart).
//
// Only entries we wrote count as values; they carry X-Tolbrin-RunValue=NAME. An entry the
// desktop's settings switched off (Hidden=true, X-GNOME-Autostart-enabled=false) or removed
// reads as absent. A file of the same name that is not ours is never read, replaced or removed.
#include <QString>
#include <QStringList>
#include <optional>

namespace win {

class AutostartEntries {
 public:
  static QString directory();

  static std::optional<QString> read(const QString& name);
  static bool write(const QString& name, const QString& command);
  // False when there was no such entry or it could not be removed.
  static bool remove(const QString& name);
  static QStringList names();

  // The command as program + arguments: quoted parts follow the Windows command-line rules;
  // an unquoted command is the longest sensible program path (a path with blanks in it needs
  // no quotes in a Run value).
  static QStringList splitCommand(const QString& command);
  // A Run value's command for the arguments: each quoted by the Windows command-line rules, so
  // that splitCommand gives them back whatever blanks, quotes or backslashes they hold.
  static QString commandLine(const QStringList& args);
  // The Exec= value for the arguments, quoted and escaped as desktop entries require.
  static QString execValue(const QStringList& args);
  // The arguments of an Exec= value as it stands in the file; nullopt when it is malformed.
  static std::optional<QStringList> parseExec(const QString& value);

 private:
  struct Entry {
    QString file;
    QString name;
    QString exec;
    QString command;  // the value as we wrote it
    bool enabled = true;
  };
  static std::optional<Entry> load(const QString& file);
  static std::optional<Entry> find(const QString& name);
  static bool validName(const QString& name);
};

}  // namespace win
