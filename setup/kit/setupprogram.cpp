/*
 * Carries the steps the setup takes before it installs and the two hooks it runs while the files
 * go in. TntFormCreate sets the link names by code page, writes the client's defaults through
 * ProductKey and decides on the desktop web link. It can refuse the run when an older version
 * would go over a newer one and the answer is not Yes, or when RunOnce holds an unfinished
 * installation. Only past those refusals does it remove old autostart entries and take over an
 * earlier installation's folder. The version and the install path live in the ProductKey; the Run
 * value lives in the current user's Run key.
 */
#include "setup/kit/setupprogram.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include "client/store/installcheck.h"
#include "client/store/productkey.h"
#include "client/store/versiontext.h"
#include "platform/win/autostart.h"
#include "platform/win/codepage.h"
#include "platform/win/messagebox.h"
#include "platform/win/registry.h"

namespace setupprogram {

const QString kRunKey = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunOnce = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Runonce");

// Whether the autostart file is one of our Run values (the registry's stand-in), which the
// clean-up must never take for an old link.
bool IsRunValue(const QString& file) {
  // The whole file is read and the marker is looked for at the start of a line. A file that cannot
  // be opened counts as not ours and may be removed.
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return f.readAll().contains("\nX-Tolbrin-RunValue=");
}

}  // namespace setupprogram

const QString& SetupProgram::LinkNamePrefix() {
  static const QString prefix = QString::fromLatin1(kProduct);
  return prefix;
}

SetupProgram::SetupProgram(const QString& version)
    : DestDir(DefaultDestDir()), version_(version), codePage_(win::CodePage::oem()) {}

QString SetupProgram::DefaultDestDir() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QString::fromLatin1(kProduct));
}

bool SetupProgram::TntFormCreate() {
  // The old autostart links go only once the checks below have let the setup go on.
  if (codePage_ == 936) {
    // Code page 936 gets Chinese link names behind the product prefix; any other code page keeps
    // the English defaults and the English agreement.
    const QString& p = LinkNamePrefix();
    Links.InstallMainLink = p + QStringLiteral("可视聊天软件.LNK");
    Links.InstallMainLink1 = QStringLiteral("卸载") + p + QStringLiteral("可视聊天软件.LNK");
    Links.InstallMainLink2 = p + QStringLiteral("可视聊天软件主页.LNK");
    Links.InstallShellLink = Links.InstallShellLink2 = p + QStringLiteral("可视聊天软件.LNK");
    Links.InstallShellLink3 = p + QStringLiteral("可视聊天软件主页.LNK");
    Links.QuickLaunchShellLink = p + QStringLiteral("可视聊天软件.LNK");
  } else {
    EnglishAgreement = true;
  }
  EnsureWindowDefaults();
  EnsureLastUser();
  EnsureLanguage();

  // No version recorded counts as this setup's own: a first installation gets no web link.
  QString installed = ReadInstalledVersion();
  // The web link stays only while the version in effect is before kWebLinkBefore. Installed 0.60
  // keeps it, installed 0.61 or later drops it, and with nothing installed this setup's own
  // version decides.
  const QString effective = installed.isEmpty() ? version_ : installed;
  if (CompareVersionTexts(effective, QString::fromLatin1(kWebLinkBefore)) >= 0)
    DesktopWebLink = false;

  // Installed 1.2 under a 1.1 setup compares above 0 and asks; an equal or older installed version
  // goes on without a question.
  if (!installed.isEmpty() && CompareVersionTexts(installed, version_) > 0) {
    const bool chinese = codePage_ == 936;
    const int answer = win::messageBoxes().show(
        nullptr,
        chinese
            ? QStringLiteral("这个版本比已经安装的版本旧，确定要安装吗？")
            : QStringLiteral("This version is older than installed version, really install it?"),
        chinese ? QStringLiteral("信息") : QStringLiteral("Warning"), win::BoxIcon::Information,
        win::BoxButtons::YesNo);
    // Only an explicit Yes goes on. With the printed boxes of a windowless run, which answer No,
    // the run is refused.
    if (answer != win::IDYES) {
      Cancelled = true;
      Refusal = QStringLiteral("version %1 is installed, which is newer than this setup's %2; "
                               "nothing was installed")
                    .arg(installed, version_);
      return false;
    }
  }
  // The refusals all come before anything is removed, so a refused run leaves the autostart
  // entries as they were.
  if (HasUnfinishedInstall()) {
    const InstallRefusal text = InstallUnfinishedText(codePage_);
    win::messageBoxes().show(nullptr, QString::fromUtf8(text.text), QString::fromUtf8(text.caption),
                             win::BoxIcon::Information, win::BoxButtons::Ok);
    Cancelled = true;
    Refusal = QString::fromUtf8(text.text);
    return false;
  }
  // Both patterns match anywhere in a name, case aside; our own Run values are spared by
  // DeleteStartupItems.
  DeleteStartupItems(QStringLiteral("*Tolbi*"));
  DeleteStartupItems(QStringLiteral("*Tol Brin*"));
  const QString previous = ReadInstalledPath();
  // A relative or empty recorded path is ignored and the default folder is kept.
  if (!previous.isEmpty() && QDir::isAbsolutePath(previous)) DestDir = QDir::cleanPath(previous);
  return true;
}

void SetupProgram::EnsureWindowDefaults() {
  ProductKey::LoadPlacement();
}

void SetupProgram::EnsureLastUser() {
  ProductKey key;
  if (key) key.lastUser();
}

QString SetupProgram::EnsureLanguage() {
  ProductKey key;
  // When the key cannot be had, nothing is written and an empty language is returned.
  if (!key) return QString();
  QString language = key.language().value_or(QString());
  // An existing language is kept. A missing one is set from the code page: 936 gives Chinese, 950
  // ChineseT, any other English.
  if (language.isEmpty()) {
    language = codePage_ == 936   ? QStringLiteral("Chinese")
               : codePage_ == 950 ? QStringLiteral("ChineseT")
                                  : QStringLiteral("English");
    key.setLanguage(language);
  }
  return language;
}

QString SetupProgram::ReadInstalledVersion() const {
  const ProductKey key = ProductKey::existing();
  // A missing key or value gives an empty text, which TntFormCreate treats as no earlier
  // installation.
  return key ? key.installedVersion().value_or(QString()) : QString();
}

bool SetupProgram::WriteInstalledVersion() const {
  ProductKey key;
  return key && key.setInstalledVersion(version_);
}

QString SetupProgram::ReadInstalledPath() const {
  const ProductKey key = ProductKey::existing();
  return key ? key.installPath().value_or(QString()) : QString();
}

bool SetupProgram::WriteInstallPath() const {
  ProductKey key;
  return key && key.setInstallPath(DestDir);
}

int SetupProgram::DeleteStartupItems(const QString& pattern) {
  const QDir folder(win::AutostartEntries::directory());
  const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                 QRegularExpression::CaseInsensitiveOption);
  int removed = 0;
  // Hidden files are looked at, links never. wildcardToRegularExpression anchors the pattern to
  // the whole name, so *X* means any name containing X.
  for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    if (!match.match(f.fileName()).hasMatch() || setupprogram::IsRunValue(f.filePath())) continue;
    // Only removals that succeed are counted.
    if (QFile::remove(f.filePath())) ++removed;
  }
  return removed;
}

bool SetupProgram::HasUnfinishedInstall() {
  win::RegKey key =
      win::registry().openKey(win::RegRoot::CurrentUser, setupprogram::kRunOnce, true);
  // No RunOnce key means nothing is waiting.
  if (!key) return false;
  const auto v = key.readString(QStringLiteral("QvpsefulUnfinished"));
  // A value that exists but is empty does not count as unfinished.
  return v.has_value() && !v->isEmpty();
}

bool SetupProgram::IFload_exeBeforeInstall() const {
  win::RegKey key = win::registry().openKey(win::RegRoot::CurrentUser, setupprogram::kRunKey, true);
  // Without the Run key nothing is written and the hook reports failure.
  if (!key) return false;
  // Quoted, so that a folder with blanks or quotes is one program and not a program and
  // arguments.
  return key.writeString(
      QStringLiteral("Tolbi"),
      win::AutostartEntries::commandLine({QDir(DestDir).filePath(QStringLiteral("tolbi"))}));
}

QString SetupProgram::ChineseAgreement() {
  return QStringLiteral(
      "软件许可协议\n\n请仔细阅读以下协议。安装、复制或使用本软件，即表示您同意本协议的条款。\n"
      "本软件按“现状”提供，不附带任何明示或暗示的担保。\n"
      "您可以在个人电脑上免费安装和使用本软件，但不得出售、出租或修改本软件。\n"
      "如果您不同意本协议，请不要安装本软件。");
}

QString SetupProgram::EnglishAgreementText() {
  return QStringLiteral(
      "Software licence agreement\n\n"
      "Please read the following agreement carefully.\n"
      "By installing, copying or using this software you agree to its terms.\n\n"
      "1. The software is provided \"as is\", without warranty of any kind,\n"
      "   express or implied.\n"
      "2. You may install and use the software on your computers free of charge.\n"
      "3. You may not sell, rent or modify the software.\n"
      "4. The authors are not liable for any damage that comes from its use.\n"
      "5. Calls and messages pass through the network you use; keep your\n"
      "   password to yourself.\n\n"
      "If you do not agree, do not install the software.");
}
