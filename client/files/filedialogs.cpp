#include "client/files/filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include "client/l10n/language.h"
#include "client/seam/role.h"
#include "client/video/callvideowindow.h"

namespace filedialogs_cpp {

TransferFileQuestion& Question() {
  static TransferFileQuestion ask;
  return ask;
}

QPointer<QFileDialog> open;

QString desktopFolder() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  return QDir(desktop).exists() ? desktop : QDir::homePath();
}

}  // namespace filedialogs_cpp

void SetTransferFileQuestion(TransferFileQuestion ask) {
  filedialogs_cpp::Question() = std::move(ask);
}

std::optional<QString> AskTransferFile(TransferDialog kind, const QString& name) {
  using namespace filedialogs_cpp;
  const QString title = MessageLine(77);
  const QString folder = desktopFolder();
  if (const TransferFileQuestion& ask = Question()) return ask(kind, title, folder, name);
  // The owner sits on the call window's remote video; it goes once the dialog has returned,
  // never while its loop runs.
  auto* owner = new QWidget(Role<CallVideoWindow>::Get().RemoteVideo(), Qt::Window);
  owner->setObjectName(QStringLiteral("Form31"));
  auto* dialog = new QFileDialog(owner, title, folder, QLatin1String(kAllFilesFilter));
  dialog->setObjectName(QStringLiteral("QFileDialog"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  if (kind == TransferDialog::Save) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A file that exists has its own prompt (resume or overwrite).
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->selectFile(name);
  } else {
    dialog->setFileMode(QFileDialog::ExistingFile);
  }
  open = dialog;
  QPointer<QWidget> guard(owner);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  std::optional<QString> chosen;
  if (accepted && open && !open->selectedFiles().isEmpty()) chosen = open->selectedFiles().first();
  open = nullptr;
  if (guard) guard->deleteLater();
  return chosen;
}

void EndTransferDialog() {
  if (filedialogs_cpp::open) filedialogs_cpp::open->reject();
}

bool TransferDialogOpen() {
  return !filedialogs_cpp::open.isNull();
}
