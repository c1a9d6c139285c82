/*
 * Writes and reads the install log in the HKLM registry file. Write rebuilds the product's
 * uninstall key: it deletes it, creates it again and sets the entry values. It then spreads the
 * file list over the subkeys Files, Files1, ... with kFilesPerKey paths each, and records under
 * RegistryKeys the registry values the run wrote. Read walks the Files subkeys back in order and
 * collects the version, the location and the distinct file paths. An absent log gives an empty
 * InstallLog.
 */
#include "setup/kit/installlog.h"

#include "platform/win/registry.h"
#include "setup/archive/pausepoint.h"

QString InstallLog::UninstallKeyRoot() {
  return QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
}

QString InstallLog::KeyOf(const QString& product) {
  return UninstallKeyRoot() + product;
}

// A path with blanks stays one word: /opt/a b/uninstall and product P give "/opt/a b/uninstall" P.
QString InstallLog::UninstallString(const QString& uninstaller, const QString& product) {
  return QLatin1Char('"') + uninstaller + QStringLiteral("\" ") + product;
}

bool InstallLog::Write(const QString& product) const {
  using win::RegRoot;
  win::Registry& reg = win::registry();
  const QString log = KeyOf(product);
  reg.deleteKey(RegRoot::LocalMachine, log);
  bool ok = reg.createKey(RegRoot::LocalMachine, log, {}).isOpen();
  // The log is gone here until its values are written again: a run killed now has the journal
  // put the earlier one back.
  PausePoint("logging");
  win::RegKey key = reg.openKey(RegRoot::LocalMachine, log, false);
  // ok is tested first here, so when the key could not be created none of the entry values are
  // tried; each writeString also stops the chain at its own failure.
  ok = ok && key.writeString(QStringLiteral("DisplayName"), product) &&
       key.writeString(QStringLiteral("UninstallString"), UninstallString(uninstaller, product)) &&
       key.writeString(QStringLiteral("DisplayVersion"), displayVersion) &&
       key.writeString(QStringLiteral("Publisher"), product) &&
       key.writeString(QStringLiteral("Comments"),
                       QStringLiteral("Varnel Video Communication Software")) &&
       key.writeString(QStringLiteral("InstallLocation"), installLocation);
  // At least one part runs, so an empty list still leaves a Files key with Entries 0. With 2500
  // files, part 0 takes 0-999, Files1 takes 1000-1999 and Files2 the last 500; part 3 stops
  // because 3000 is not below 2500. Value names start again at File1 in every part.
  for (int part = 0; part * kFilesPerKey < files.size() || part == 0; ++part) {
    const QString name = part == 0 ? QStringLiteral("Files") : QStringLiteral("Files%1").arg(part);
    QList<win::RegValue> values;
    const QStringList chunk = files.mid(part * kFilesPerKey, kFilesPerKey);
    for (int i = 0; i < chunk.size(); ++i) {
      win::RegValue v;
      v.name = QStringLiteral("File%1").arg(i + 1);
      v.type = win::RegType::String;
      v.text = chunk.at(i);
      values.append(v);
    }
    win::RegValue count;
    count.name = QStringLiteral("Entries");
    count.type = win::RegType::String;
    count.text = QString::number(chunk.size());
    values.prepend(count);
    // The create comes before && ok, so every part is tried even after an earlier failure; ok only
    // remembers that one failed.
    ok = reg.createKey(RegRoot::LocalMachine, log + '\\' + name, values).isOpen() && ok;
    // Only an empty list gets here: the loop condition ends before any later part could have an
    // empty chunk.
    if (chunk.isEmpty()) break;
  }
  if (!registryValues.isEmpty()) {
    const QString keys = log + QStringLiteral("\\RegistryKeys");
    win::RegKey top = reg.openKey(RegRoot::LocalMachine, keys, true);
    ok = top.writeString(QStringLiteral("Entries"), QString::number(registryValues.size())) && ok;
    for (int i = 0; i < registryValues.size(); ++i) {
      const LoggedRegistryValues& r = registryValues.at(i);
      const QString sub = keys + QStringLiteral("\\RegistryKey%1").arg(i + 1);
      win::RegKey k = reg.openKey(RegRoot::LocalMachine, sub, true);
      ok = k.writeString(QStringLiteral("Key"), r.key) &&
           k.writeInteger(QStringLiteral("Root"), r.root) && ok;
      win::RegKey entries =
          reg.openKey(RegRoot::LocalMachine, sub + QStringLiteral("\\Entries"), true);
      // Only the names carry the information; each value is written with empty text.
      for (const QString& n : r.names) ok = entries.writeString(n, QString()) && ok;
    }
  }
  return ok;
}

InstallLog InstallLog::Read(const QString& product) {
  using win::RegRoot;
  win::Registry& reg = win::registry();
  const QString log = KeyOf(product);
  InstallLog out;
  // No log: every field stays empty, files included.
  if (!reg.keyExists(RegRoot::LocalMachine, log)) return out;
  out.displayVersion =
      reg.readString(RegRoot::LocalMachine, log, QStringLiteral("DisplayVersion")).value_or(QString());
  out.installLocation = reg.readString(RegRoot::LocalMachine, log, QStringLiteral("InstallLocation"))
                            .value_or(QString());
  // Parts are read until the first missing Files key, so a gap in the numbering hides every part
  // after it.
  for (int part = 0;; ++part) {
    const QString key =
        log + (part == 0 ? QStringLiteral("\\Files") : QStringLiteral("\\Files%1").arg(part));
    if (!reg.keyExists(RegRoot::LocalMachine, key)) break;
    for (const QString& name : reg.valueNames(RegRoot::LocalMachine, key)) {
      // The count value is skipped and every other value is taken as a path. Empty ones and paths
      // already seen in an earlier part are dropped, and the first-seen order is kept.
      if (name.compare(QLatin1String("Entries"), Qt::CaseInsensitive) == 0) continue;
      const auto file = reg.readString(RegRoot::LocalMachine, key, name);
      if (file && !file->isEmpty() && !out.files.contains(*file)) out.files.append(*file);
    }
  }
  return out;
}
