/*
 * Implements the transfer's questions and windows with the program's forms. The two progress
 * windows live in global guarded pointers: each is created on first use, then reused. Their close
 * handlers reach the transfer through transfer_ at the moment of closing. Windows are closed
 * through close(), so their handlers run, and questions are ended through their own answers.
 */
#include "client/files/filewindows.h"

#include "client/files/filedialogs.h"
#include "client/files/fileexistsform.h"
#include "client/files/fileprogresswindow.h"
#include "client/files/filetransfer.h"
#include "client/l10n/language.h"
#include "client/ui/notices.h"

namespace filewindows_cpp {

void bringUp(QWidget* w) {
  w->showNormal();
  w->raise();
  w->activateWindow();
}

void closeShown(QWidget* w) {
  // A null pointer (the window is gone) or a hidden window is skipped, so closing twice does
  // nothing.
  if (w && w->isVisible()) w->close();
}

}  // namespace filewindows_cpp

std::optional<QString> FileWindows::ChooseFileToSend() {
  return AskTransferFile(TransferDialog::Open);
}

void FileWindows::ShowSendWindow(const QString& name, std::uint64_t size) {
  if (!TntForm29) TntForm29 = new TTntForm29(FileProgressWindow::Send);
  // The handler is set anew on each showing and calls transfer_ only when the window closes.
  TntForm29->onClose = [t = transfer_] { t()->sender.WindowClosed(); };
  // The position is 0 because the offer still waits; progress arrives through SendProgress after
  // acceptance.
  TntForm29->Start(name, size, 0);
  filewindows_cpp::bringUp(TntForm29);
}

void FileWindows::SendProgress(std::uint64_t position, std::uint64_t total) {
  if (TntForm29) TntForm29->Progress(position, total);
}

void FileWindows::CloseSendWindow() {
  filewindows_cpp::closeShown(TntForm29);
}

bool FileWindows::AskToReceive(const QString& name, std::uint32_t size) {
  // Passing &question_ keeps the open box reachable, so EndQuestions can finish it; any result but
  // kYes, such as the kNo it finishes with, refuses.
  return AskYesNo(&question_, name, MessageLine(78) + QString::number(size), 120) ==
         TTntForm26::kYes;
}

std::optional<QString> FileWindows::ChooseSaveFile(const QString& name) {
  return AskTransferFile(TransferDialog::Save, name);
}

FileUi::ExistsChoice FileWindows::AskExisting(bool canResume) {
  if (!TntForm32) TntForm32 = new TTntForm32;
  QPointer<TTntForm32> prompt = TntForm32;
  const int choice = prompt->Ask(canResume);
  // 0 resumes, 1 overwrites, and any other value is taken as giving up.
  return choice == 0 ? Resume : choice == 1 ? Overwrite : GiveUp;
}

void FileWindows::ShowReceiveWindow(const QString& name, std::uint64_t size,
                                    std::uint64_t position) {
  if (!TntForm30) TntForm30 = new TTntForm30(FileProgressWindow::Receive);
  TntForm30->onClose = [t = transfer_] { t()->receiver.WindowClosed(); };
  TntForm30->Start(name, size, position);
  filewindows_cpp::bringUp(TntForm30);
}

void FileWindows::ReceiveProgress(std::uint64_t position, std::uint64_t total) {
  if (TntForm30) TntForm30->Progress(position, total);
}

void FileWindows::CloseReceiveWindow() {
  filewindows_cpp::closeShown(TntForm30);
}

void FileWindows::EndQuestions() {
  // Each open question is ended by an answer of its own, so the modal loop waiting on it returns
  // normally.
  if (question_) question_->Finish(TTntForm26::kNo);
  EndTransferDialog();
  if (TntForm32 && TntForm32->isVisible()) TntForm32->reject();
}

void FileWindows::Notice(int line) {
  ShowNoticeLine(line);
}
