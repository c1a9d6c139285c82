#pragma once
// The sending side of a file transfer: one file at a time, offered by name and size, then
// pumped in chunks from the offset the other party accepts. Widget-free; main thread only.
//
//   idle -> offered (offer sent, send window shown) -> sending (file open) -> idle
//
// offered -> idle on a refusal or when the user closes the window ("As"); sending -> idle on
// completion, when the user closes the window ("As"), on "Ar" or on a read failure.
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

#include "client/files/filecommands.h"

class FileLink;
class FileUi;

class FileSender {
 public:
  FileSender(FileLink& link, FileUi& ui) : link_(link), ui_(ui) {}

  // The call window's send button: asks for a file and offers it.
  void Offer();
  // 'f' from the other party.
  void AnswerReceived(const FileAnswerCommand& answer);
  // "Ar" from the other party.
  void ReceiverStopped();
  // The last step of timer item 10: the next chunk, when the queue is short enough.
  void Pump();
  // The user closed the send window (also the close at the end of a call).
  void WindowClosed();
  // Everything back to idle, the window closed (the end of a call: nothing is sent).
  void Stop();

  bool OfferPending() const { return offerPending_; }
  bool Sending() const { return stream_ != nullptr; }
  std::uint64_t Position() const { return position_; }

  static constexpr std::size_t kQueueLimit = 48000;

 private:
  void CloseStream();
  void Fail();

  FileLink& link_;
  FileUi& ui_;
  QString offeredPath_;
  std::uint32_t offeredSize_ = 0;
  bool offerPending_ = false;
  std::unique_ptr<QFile> stream_;
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;  // what was offered: the end of the send
};
