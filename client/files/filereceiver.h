#pragma once
// The receiving side of a file transfer: an offer is asked (question, save dialog, the prompt
// for a file that exists), accepted from the start or from the end of a partial copy, and
// written chunk by chunk up to the offered size. Widget-free; main thread only.
//
//   idle -> answering -> receiving (file open, accept sent) -> idle
//
// While answering, the questions run modally and the sender may withdraw ("As"): the answer
// then ends without sending anything. A partial file stays on disk and can be resumed.
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

#include "client/files/filecommands.h"

class FileLink;
class FileUi;

class FileReceiver {
 public:
  FileReceiver(FileLink& link, FileUi& ui) : link_(link), ui_(ui) {}

  // 'F' from the other party; returns once the offer is answered.
  void OfferReceived(const FileOfferCommand& offer);
  // A chunk of the file.
  void ChunkReceived(const char* data, std::size_t n);
  // "As" from the other party.
  void SenderStopped();
  // The user closed the receive window.
  void WindowClosed();
  // The end of a call: the window and the questions closed.
  void Stop();

  bool Answering() const { return answering_; }
  bool Receiving() const { return stream_ != nullptr; }
  std::uint64_t Position() const { return position_; }

 private:
  // The answer ends without a file: a refusal unless the sender withdrew.
  void GiveUp();
  void Refuse();
  void Fail();

  FileLink& link_;
  FileUi& ui_;
  QString offeredName_;
  bool answering_ = false;
  bool offerCancelled_ = false;
  std::unique_ptr<QFile> stream_;
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;
};
