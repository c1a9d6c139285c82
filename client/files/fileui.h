#pragma once
// What a file transfer shows and asks: the dialogs and the question of an offer, the progress
// windows and the notices. The program's is made of windows (filewindows.h); tests script
// their own. The questions run modally: while one waits, commands and chunks of the call go on
// being handled, and EndQuestions() may end it from inside.
#include <QString>
#include <cstdint>
#include <optional>

class FileUi {
 public:
  // What the user does about a file that is already there.
  enum ExistsChoice : int { Resume = 0, Overwrite = 1, GiveUp = 2 };

  virtual ~FileUi() = default;

  // Sending side. The file to offer; nothing when the user cancels.
  virtual std::optional<QString> ChooseFileToSend() = 0;
  // The send window: shown with the name and the size, then its progress, then closed (which
  // runs FileSender::WindowClosed when it was open).
  virtual void ShowSendWindow(const QString& name, std::uint64_t size) = 0;
  virtual void SendProgress(std::uint64_t position, std::uint64_t total) = 0;
  virtual void CloseSendWindow() = 0;

  // Receiving side. Whether to take the offered file (no by itself after its countdown).
  virtual bool AskToReceive(const QString& name, std::uint32_t size) = 0;
  // Where to save it, `name` proposed; nothing when the user cancels.
  virtual std::optional<QString> ChooseSaveFile(const QString& name) = 0;
  // The file chosen exists; resume is offered only when `canResume`.
  virtual ExistsChoice AskExisting(bool canResume) = 0;
  // The receive window, likewise (its close runs FileReceiver::WindowClosed).
  virtual void ShowReceiveWindow(const QString& name, std::uint64_t size,
                                 std::uint64_t position) = 0;
  virtual void ReceiveProgress(std::uint64_t position, std::uint64_t total) = 0;
  virtual void CloseReceiveWindow() = 0;
  // Ends whichever of the offer's question, the save dialog and the exists prompt is open
  // (each then answers as if cancelled).
  virtual void EndQuestions() = 0;

  // A notice with message line `line`.
  virtual void Notice(int line) = 0;
};
