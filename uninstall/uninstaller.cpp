#include "uninstall/uninstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "platform/win/atomicfile.h"
#include "platform/win/messagebox.h"
#include "platform/win/registry.h"
#include "setup/archive/pausepoint.h"
#include "setup/archive/safename.h"
#include "setup/kit/desktopentries.h"
#include "setup/kit/installkit.h"
#include "setup/kit/installlog.h"
#include "setup/kit/setuplock.h"
#include "uninstall/databaseengine.h"

namespace uninstaller {

using win::RegRoot;

const QString kSharedDlls =
    QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
const QString kEngine = QStringLiteral("\\Software\\Borland\\Database Engine");

win::Registry& Reg() {
  return win::registry();
}

// The program path an UninstallString names: the quoted part, or the text before a blank.
// The quoted part ends at the last quote, as the product after it has none: a folder whose
// name holds a quote comes back whole.
QString ProgramOf(const QString& command) {
  const QString c = command.trimmed();
  if (c.startsWith(QLatin1Char('"'))) {
    const qsizetype end = c.lastIndexOf(QLatin1Char('"'));
    return end > 0 ? c.mid(1, end - 1) : QString();
  }
  return c.section(QLatin1Char(' '), 0, 0);
}

bool SameFile(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The registry root of a logged root index, where this system has it.
std::optional<RegRoot> RootOf(int index) {
  if (index == 2) return RegRoot::CurrentUser;
  if (index == 4) return RegRoot::LocalMachine;
  return std::nullopt;
}

// An INI file without the lines of `keys` in `section` (keys and section compared without
// case); every other line stays as it was. A section left without lines loses its header.
QByteArray WithoutKeys(const QByteArray& text, const QString& section, const QStringList& keys) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = text.indexOf('\n', start);
    end = end < 0 ? text.size() : end + 1;
    lines.append(text.mid(start, end - start));
    start = end;
  }
  QList<QByteArray> out;
  bool inSection = false;
  qsizetype header = -1;
  bool kept = false;
  auto closeSection = [&] {
    if (header >= 0 && !kept) out.remove(header, out.size() - header);
    header = -1;
  };
  for (const QByteArray& raw : lines) {
    const QByteArray t = raw.trimmed();
    if (t.startsWith('[') && t.contains(']')) {
      closeSection();
      const QString name = QString::fromLocal8Bit(t.mid(1, t.indexOf(']') - 1)).trimmed();
      inSection = name.compare(section, Qt::CaseInsensitive) == 0;
      if (inSection) {
        header = out.size();
        kept = false;
      }
      out.append(raw);
      continue;
    }
    if (inSection && !t.startsWith(';') && t.contains('=')) {
      const QString key = QString::fromLocal8Bit(t.left(t.indexOf('='))).trimmed();
      if (std::any_of(keys.begin(), keys.end(),
                      [&](const QString& k) { return k.compare(key, Qt::CaseInsensitive) == 0; }))
        continue;
    }
    if (inSection && !t.isEmpty()) kept = true;
    out.append(raw);
  }
  closeSection();
  return out.join();
}

}  // namespace uninstaller

Uninstaller::Uninstaller(const QStringList& parameters, const QString& self) : self_(self) {
  using namespace uninstaller;
  if (parameters.isEmpty()) {
    refusal_ = QStringLiteral(
        "Please remove this software from the Add/Remove Programs from the Control Panel");
    return;
  }
  product_ = parameters.join(QLatin1Char(' '));
  const QString name = product_.trimmed();
  logKey_ = InstallLog::KeyOf(name);
  // The name picks the log key that is read and deleted as a whole: it must name exactly
  // one product, and that product's log must name this uninstaller.
  const QString notOurs =
      QStringLiteral("There is no installation of \"%1\" that this program removes").arg(product_);
  if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')) ||
      name.contains(QChar(0))) {
    refusal_ = notOurs;
    return;
  }
  // A setup killed in this folder may have been rewriting the log: what it did is taken back
  // before the log is read, or a log it had half replaced would refuse the uninstaller that
  // the earlier installation put there (and a killed first installation would stay).
  const QString own = QFileInfo(self_).canonicalPath();
  if (!own.isEmpty()) {
    SetupLock lock;
    if (QString why; !lock.TakeForUninstall(QFileInfo(own).absolutePath(), &why)) {
      refusal_ = why;
      return;
    }
    InstallKit::RecoverAbandoned(QFileInfo(own).absolutePath());
  }
  const auto command =
      Reg().readString(RegRoot::LocalMachine, logKey_, QStringLiteral("UninstallString"));
  if (!command || !SameFile(ProgramOf(*command), self_)) {
    refusal_ = notOurs;
    return;
  }
  installFolder_ = QFileInfo(QFileInfo(self_).canonicalPath()).absolutePath();
}

int Uninstaller::ProgressPosition(int i, int n) {
  if (n <= 1) return 0;
  return static_cast<int>(std::lround(static_cast<double>(i) / (n - 1) * 100));
}

bool Uninstaller::MayRemove(const QString& path) const {
  if (path.trimmed().isEmpty() || !QDir::isAbsolutePath(path)) return false;
  const QFileInfo info(path);
  if (info.isSymLink())
    return LiesInside(info.absolutePath() + QStringLiteral("/x"), installFolder_);
  if (LiesInside(path, installFolder_)) return true;
  using namespace desktopentries;
  // The setup's own menu and desktop entries, its submenu's files and its icon.
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  const auto in = [&folder](const QString& f) {
    return !folder.isEmpty() && folder == QFileInfo(f).canonicalFilePath();
  };
  const bool entryFolder =
      LiesInside(path, QFileInfo(ProgramGroupFolder(QString())).absoluteFilePath()) ||
      in(DesktopFolder()) || in(DirectoryFolder()) || in(MergedMenuFolder());
  if (entryFolder) return IsSetupEntry(path, product_.trimmed());
  return LiesInside(path, IconThemeFolder()) &&
         info.fileName() == QLatin1String(kIconName) + QStringLiteral(".png");
}

bool Uninstaller::Confirm(const QString& path) {
  return win::messageBoxes().show(
             nullptr,
             QStringLiteral("Uninstall has determined that the file %1 is no longer used by an "
                            "application. Is it o.k. to delete it?")
                 .arg(path),
             QStringLiteral("Confirm"), win::BoxIcon::Question,
             win::BoxButtons::YesNo) == win::IDYES;
}

void Uninstaller::RecordFolder(const QString& file) {
  // Folder names keep their case: on this system two spellings are two folders.
  const QString folder = QFileInfo(file).absolutePath();
  if (!folders_.contains(folder)) folders_.append(folder);
}

void Uninstaller::RemoveFile(const QString& path) {
  if (path.trimmed().isEmpty()) return;
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return;
  if (!MayRemove(path)) {
    failures_.append(path);
    return;
  }
  RecordFolder(path);
  if (QFile::remove(path)) return;
  failures_.append(path);
  if (LiesInside(path, installFolder_)) stuck_.append(path);
}

bool Uninstaller::SharedUseAllowsRemoval(const QString& path, bool askWhenAbsent) {
  using namespace uninstaller;
  // Short paths are the paths themselves here.
  const auto count = Reg().readInteger(RegRoot::LocalMachine, kSharedDlls, path);
  if (!count) return askWhenAbsent ? Confirm(path) : true;
  if (*count >= 2) {
    Reg().writeInteger(RegRoot::LocalMachine, kSharedDlls, path, *count - 1);
    return false;
  }
  if (!Confirm(path)) return false;
  Reg().deleteValue(RegRoot::LocalMachine, kSharedDlls, path);
  return true;
}

void Uninstaller::AliasesStep() {
  using namespace uninstaller;
  DatabaseEngine engine;
  if (!engine.Initialize()) return;
  const QString aliases = logKey_ + QStringLiteral("\\Aliases");
  const QStringList names = Reg().subKeyNames(RegRoot::LocalMachine, aliases);
  for (const QString& n : names) engine.DeleteAlias(n);
  Reg().deleteKey(RegRoot::LocalMachine, aliases);
  if (!names.isEmpty()) engine.SaveConfiguration();
  engine.Exit();
}

void Uninstaller::ActiveXStep() {
  using namespace uninstaller;
  const QString key = logKey_ + QStringLiteral("\\ActiveX");
  if (!Reg().keyExists(RegRoot::LocalMachine, key)) return;
  Reg().deleteValue(RegRoot::LocalMachine, key, QStringLiteral("Entries"));
  const QStringList names = Reg().valueNames(RegRoot::LocalMachine, key);
  for (int i = 0; i < names.size(); ++i) {
    if (OnProgress) OnProgress(ProgressPosition(i, static_cast<int>(names.size())));
    const QString entry =
        Reg().readString(RegRoot::LocalMachine, key, names.at(i)).value_or(QString());
    const QString path = entry.section(QLatin1Char(';'), 0, 0);
    // Nothing named in the log is loaded or run: there is no component registration here.
    if (!path.trimmed().isEmpty() && SharedUseAllowsRemoval(path, true)) RemoveFile(path);
  }
  Reg().deleteKey(RegRoot::LocalMachine, key);
}

void Uninstaller::FilesStep(bool programFolder, bool elsewhere) {
  using namespace uninstaller;
  QStringList done;
  for (int part = 0;; ++part) {
    const QString key =
        logKey_ + (part == 0 ? QStringLiteral("\\Files") : QStringLiteral("\\Files%1").arg(part));
    if (!Reg().keyExists(RegRoot::LocalMachine, key)) break;
    done.append(key);
    QStringList names = Reg().valueNames(RegRoot::LocalMachine, key);
    names.removeIf(
        [](const QString& n) { return n.compare(QLatin1String("Entries"), Qt::CaseInsensitive) == 0; });
    for (int i = 0; i < names.size(); ++i) {
      if (OnProgress) OnProgress(ProgressPosition(i, static_cast<int>(names.size())));
      const QString path =
          Reg().readString(RegRoot::LocalMachine, key, names.at(i)).value_or(QString());
      // The uninstaller's own file goes last, once everything else is done.
      if (path.trimmed().isEmpty() || SameFile(path, self_)) continue;
      if (!(LiesInside(path, installFolder_) ? programFolder : elsewhere)) continue;
      if (SharedUseAllowsRemoval(path, false)) RemoveFile(path);
    }
  }
  if (programFolder && elsewhere)
    for (const QString& key : done) Reg().deleteKey(RegRoot::LocalMachine, key);
}

void Uninstaller::UpgradeLeftoversStep() {
  // An upgrade downloads the next setup and its description into the program folder; they
  // are in no log, but they are the program's.
  for (const char* name : kUpgradeLeftovers) {
    const QString path = QDir(installFolder_).filePath(QString::fromLatin1(name));
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile()) RemoveFile(path);
  }
}

void Uninstaller::IniStep() {
  using namespace uninstaller;
  const QString top = logKey_ + QStringLiteral("\\INIFiles");
  if (!Reg().keyExists(RegRoot::LocalMachine, top)) return;
  for (const QString& sub : Reg().subKeyNames(RegRoot::LocalMachine, top)) {
    const QString key = top + '\\' + sub;
    const auto file = Reg().readString(RegRoot::LocalMachine, key, QStringLiteral("FilePath"));
    if (!file || !QFileInfo(*file).isFile()) continue;
    const QString entries = key + QStringLiteral("\\Entries");
    if (!Reg().keyExists(RegRoot::LocalMachine, entries)) continue;
    if (!MayRemove(*file) || QFileInfo(*file).isSymLink()) {
      failures_.append(*file);
      continue;
    }
    QFile in(*file);
    if (!in.open(QIODevice::ReadOnly)) continue;
    QByteArray text = in.readAll();
    in.close();
    for (const QString& section : Reg().subKeyNames(RegRoot::LocalMachine, entries))
      text = WithoutKeys(text, section,
                         Reg().valueNames(RegRoot::LocalMachine, entries + '\\' + section));
    if (!win::WriteFileAtomically(*file, text)) {
      failures_.append(*file);
      continue;
    }
    if (text.isEmpty()) {
      RecordFolder(*file);
      if (!QFile::remove(*file)) failures_.append(*file);
      QDir().rmdir(QFileInfo(*file).absolutePath());
    }
  }
  Reg().deleteKey(RegRoot::LocalMachine, top);
}

void Uninstaller::BdeStep() {
  using namespace uninstaller;
  const QString log = logKey_ + QStringLiteral("\\BDE");
  if (!Reg().keyExists(RegRoot::LocalMachine, log) ||
      !Reg().keyExists(RegRoot::LocalMachine, kEngine))
    return;
  const int uses = Reg()
                       .readString(RegRoot::LocalMachine, log, QStringLiteral("Entries"))
                       .value_or(QString())
                       .toInt();
  int count = 0;
  if (const auto text =
          Reg().readString(RegRoot::LocalMachine, kEngine, QStringLiteral("UseCount"))) {
    count = text->toInt();
  } else {
    count =
        Reg().readInteger(RegRoot::LocalMachine, kEngine, QStringLiteral("UseCount")).value_or(0);
  }
  const QString config =
      Reg()
          .readString(RegRoot::LocalMachine, kEngine, QStringLiteral("CONFIGFILE01"))
          .value_or(QString());
  if (count - uses > 0) {
    Reg().writeString(RegRoot::LocalMachine, kEngine, QStringLiteral("UseCount"),
                      QString::number(count - uses));
    return;
  }
  if (win::messageBoxes().show(
          nullptr,
          QStringLiteral("Uninstall has determined that the Borland Database Engine is no longer "
                         "used by an application. Is it o.k. to delete it?"),
          QStringLiteral("Confirm"), win::BoxIcon::Question, win::BoxButtons::YesNo) != win::IDYES)
    return;
  if (!config.isEmpty() && QFileInfo::exists(config)) RemoveFile(config);
  Reg().deleteKey(RegRoot::LocalMachine, kEngine);
  Reg().deleteKey(RegRoot::LocalMachine, QStringLiteral("\\Software\\Borland\\BLW32"));
  if (Reg().subKeyNames(RegRoot::LocalMachine, QStringLiteral("\\Software\\Borland")).isEmpty())
    Reg().deleteKey(RegRoot::LocalMachine, QStringLiteral("\\Software\\Borland"));
}

void Uninstaller::FolderStep() {
  // Deepest first, so that a parent recorded before its child goes too; a folder that still
  // holds something stays.
  QStringList order = folders_;
  std::stable_sort(order.begin(), order.end(), [](const QString& a, const QString& b) {
    return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/'));
  });
  // Only folders the setup made can go: those inside the install folder, the program
  // group's, and the icon's size folders in the theme; the desktop, the menu folders and the
  // icon theme's folder itself stay even when they are empty.
  const QString own = QFileInfo(self_).absolutePath();
  const QString menus = QFileInfo(desktopentries::ProgramGroupFolder(QString())).absoluteFilePath();
  const QString icons = QFileInfo(desktopentries::IconThemeFolder()).absoluteFilePath();
  for (const QString& f : order) {
    if (f != own && (LiesInside(f, installFolder_) || LiesInside(f, menus))) QDir().rmdir(f);
    for (QString up = f; LiesInside(up, icons) && QDir().rmdir(up); up = QFileInfo(up).absolutePath()) {
    }
  }
}

bool Uninstaller::RegistryStep() {
  using namespace uninstaller;
  const QString top = logKey_ + QStringLiteral("\\RegistryKeys");
  if (!Reg().keyExists(RegRoot::LocalMachine, top)) return true;
  bool ok = true;
  struct Entry {
    QString key;
    QString log;
    int root;
  };
  QList<Entry> entries;
  for (const QString& sub : Reg().subKeyNames(RegRoot::LocalMachine, top)) {
    const QString log = top + '\\' + sub;
    const auto key = Reg().readString(RegRoot::LocalMachine, log, QStringLiteral("Key"));
    const auto root = Reg().readInteger(RegRoot::LocalMachine, log, QStringLiteral("Root"));
    if (!key || !root || *root < 0 || *root > 5) {
      ok = false;
      continue;
    }
    entries.append({*key, log, *root});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.key.compare(b.key, Qt::CaseInsensitive) < 0;
  });
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const auto root = RootOf(it->root);
    if (!root || !Reg().keyExists(*root, it->key)) continue;
    for (const QString& name :
         Reg().valueNames(RegRoot::LocalMachine, it->log + QStringLiteral("\\Entries")))
      Reg().deleteValue(*root, it->key, name);
    if (Reg().valueNames(*root, it->key).isEmpty() && Reg().subKeyNames(*root, it->key).isEmpty())
      Reg().deleteKey(*root, it->key);
  }
  Reg().deleteKey(RegRoot::LocalMachine, top);
  return ok;
}

bool Uninstaller::DeleteLog() {
  // The same trimmed key the steps read, so that nothing of the log stays behind.
  uninstaller::Reg().deleteKey(win::RegRoot::LocalMachine, logKey_);
  return !uninstaller::Reg().keyExists(win::RegRoot::LocalMachine, logKey_);
}

bool Uninstaller::DeleteSelf() {
  // A running program can unlink its own file here; its folders go after it.
  if (!QFile::remove(self_) && QFileInfo::exists(self_)) return false;
  const QString own = QFileInfo(self_).absolutePath();
  QDir().rmdir(own);
  QDir().rmdir(installFolder_);
  return true;
}

QString Uninstaller::ClosingMessage(bool selfDeleted) const {
  if (!selfDeleted) {
    QStringList stayed = stuck_;
    if (stayed.isEmpty()) stayed.append(self_);
    return QStringLiteral("%1 could not be removed: these files of its folder stay:\n%2\n"
                          "Its menu entries and the record of the installation stay as well. Run "
                          "the uninstaller again once these files can be removed.")
        .arg(product_, stayed.join(QLatin1Char('\n')));
  }
  if (failures_.isEmpty()) return product_ + QStringLiteral(" has finished removing itself");
  return QStringLiteral("%1 was removed, except for:\n%2")
      .arg(product_, failures_.join(QLatin1Char('\n')));
}

void Uninstaller::Run() {
  // Not while a setup runs: it would go on putting in place, and then logging, what this run
  // removes, or find half of its work taken back. Held to the end of the run.
  SetupLock lock;
  if (QString why; !lock.TakeForUninstall(installFolder_, &why)) {
    refusal_ = why;
    win::messageBoxes().show(nullptr, why, QStringLiteral("Uninstall program"),
                             win::BoxIcon::Error, win::BoxButtons::Ok);
    return;
  }
  // A setup killed in this folder is taken back first, so that the log read below is the
  // installation's and nothing of the killed run comes back later.
  InstallKit::RecoverAbandoned(installFolder_);
  auto step = [this](int index, const std::function<void()>& work) {
    if (OnStep) OnStep(index, false);
    work();
    if (OnStep) OnStep(index, true);
  };
  step(0, [this] { AliasesStep(); });
  step(1, [this] { ActiveXStep(); });
  // The program folder first, the uninstaller's own file last of it: until it is all gone,
  // the entries and the log that let the uninstaller run again stay.
  if (OnStep) OnStep(2, false);
  FilesStep(true, false);
  UpgradeLeftoversStep();
  PausePoint("uninstalling");
  if (stuck_.isEmpty() && !QFile::remove(self_) && QFileInfo::exists(self_)) {
    failures_.append(self_);
    stuck_.append(self_);
  }
  if (!stuck_.isEmpty()) {
    FolderStep();
    win::messageBoxes().show(nullptr, ClosingMessage(false), QStringLiteral("Uninstall program"),
                             win::BoxIcon::Information, win::BoxButtons::Ok);
    return;
  }
  FilesStep(false, true);
  if (OnStep) OnStep(2, true);
  step(3, [this] { IniStep(); });
  step(4, [this] { BdeStep(); });
  FolderStep();
  bool registryOk = true;
  step(5, [&] { registryOk = RegistryStep(); });
  if (!registryOk)
    win::messageBoxes().show(
        nullptr, QStringLiteral("Some or all of the registry keys could not could not be removed"),
        QStringLiteral("Uninstall program"), win::BoxIcon::Information, win::BoxButtons::Ok);
  // A log that stays would still name the removed uninstaller: the run did not end whole.
  if (!DeleteLog())
    failures_.append(QStringLiteral("the record of the installation (%1)").arg(logKey_));
  DeleteSelf();
  win::messageBoxes().show(nullptr, ClosingMessage(true), QStringLiteral("Uninstall program"),
                           win::BoxIcon::Information, win::BoxButtons::Ok);
}
