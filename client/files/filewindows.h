#pragma once
// The program's side of what a transfer shows and asks: the progress windows, the offer's
// question box (120 ticks), the file dialogs and the exists prompt, and the notices. Every
// window that may be ended from outside is held by a guarded pointer and ended through its
// own answer (no, cancel, give up), never deleted while its loop runs.
#include <QPointer>

#include "client/files/fileui.h"
#include "client/ui/questionbox.h"

class FileTransfer;

class FileWindows : public FileUi {
 public:
  explicit FileWindows(FileTransfer* (*transfer)()) : transfer_(transfer) {}

  std::optional<QString> ChooseFileToSend() override;
  void ShowSendWindow(const QString& name, std::uint64_t size) override;
  void SendProgress(std::uint64_t position, std::uint64_t total) override;
  void CloseSendWindow() override;
  bool AskToReceive(const QString& name, std::uint32_t size) override;
  std::optional<QString> ChooseSaveFile(const QString& name) override;
  ExistsChoice AskExisting(bool canResume) override;
  void ShowReceiveWindow(const QString& name, std::uint64_t size, std::uint64_t position) override;
  void ReceiveProgress(std::uint64_t position, std::uint64_t total) override;
  void CloseReceiveWindow() override;
  void EndQuestions() override;
  void Notice(int line) override;

  // The offer's question while it is open.
  TTntForm26* Question() const { return question_.data(); }

 private:
  FileTransfer* (*transfer_)();
  QPointer<TTntForm26> question_;
};
