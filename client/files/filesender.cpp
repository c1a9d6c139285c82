#include "client/files/filesender.h"

#include <QFileInfo>

#include "client/files/filelink.h"
#include "client/files/fileui.h"

namespace filesender_cpp {
// Message lines: refused, the receiver stopped, a read or write failed, a file too large.
constexpr int kRefusedLine = 79;
constexpr int kReceiverStoppedLine = 81;
constexpr int kFailureLine = 82;
constexpr int kTooLargeLine = 99;
}  // namespace filesender_cpp

void FileSender::Offer() {
  using namespace filesender_cpp;
  // One offer at a time: a second one would take the first one's answer.
  if (link_.Players() < 2 || stream_ || offerPending_) return;
  const std::optional<QString> path = ui_.ChooseFileToSend();
  if (!path) return;
  const QFileInfo info(*path);
  if (!info.exists() || !info.isFile()) return;
  if (static_cast<std::uint64_t>(info.size()) >= kFileSizeLimit) {
    ui_.Notice(kTooLargeLine);
    return;
  }
  if (!link_.InCall()) return;
  offeredPath_ = info.absoluteFilePath();
  offeredSize_ = static_cast<std::uint32_t>(info.size());
  const QString name = info.fileName();
  // Until the other side answers, the window shows the size alone (its bar at the start):
  // a position only means something once the file goes.
  ui_.ShowSendWindow(name, offeredSize_);
  link_.SendCommand(FileOfferCommand{offeredSize_, name}.Encode());
  offerPending_ = true;
}

void FileSender::AnswerReceived(const FileAnswerCommand& answer) {
  using namespace filesender_cpp;
  // Only the answer to the offer still waiting counts: a late one (the user withdrew the
  // offer) or one nobody asked for sends nothing.
  if (!offerPending_) return;
  offerPending_ = false;
  if (!answer.accept) {
    ui_.CloseSendWindow();
    ui_.Notice(kRefusedLine);
    return;
  }
  auto file = std::make_unique<QFile>(offeredPath_);
  const bool opened = file->open(QIODevice::ReadOnly);
  const auto size = opened ? static_cast<std::uint64_t>(file->size()) : 0;
  // The other side waits for the size offered, no more and no less: a file that lost bytes
  // since the offer cannot give them, one that grew is sent as far as the offer said, and a
  // start past the end would never finish.
  if (!opened || size < offeredSize_ || answer.start > offeredSize_ || !file->seek(answer.start)) {
    link_.SendCommand(FileCancelCommand{FileCancelCommand::Sender}.Encode());
    ui_.CloseSendWindow();
    ui_.Notice(kFailureLine);
    return;
  }
  stream_ = std::move(file);
  size_ = offeredSize_;
  position_ = answer.start;
  link_.SetSending(true);
  ui_.SendProgress(position_, size_);
}

void FileSender::Pump() {
  if (!stream_ || !link_.InCall()) return;
  const std::optional<std::size_t> queued = link_.QueuedBytes();
  if (!queued || *queued >= kQueueLimit) return;
  const auto want =
      static_cast<qint64>(std::min<std::uint64_t>(kFileChunkBytes, size_ - position_));
  QByteArray chunk(want, Qt::Uninitialized);
  // The file ends where it ended at the acceptance: an earlier end is a failure.
  if (want > 0 && stream_->read(chunk.data(), want) != want) {
    Fail();
    return;
  }
  link_.SendChunk(chunk.constData(), static_cast<int>(want));
  position_ += static_cast<std::uint64_t>(want);
  ui_.SendProgress(position_, size_);
  if (position_ == size_) {
    CloseStream();
    ui_.CloseSendWindow();
  }
}

void FileSender::Fail() {
  // The window's close stops the transfer on both sides.
  WindowClosed();
  ui_.CloseSendWindow();
  ui_.Notice(filesender_cpp::kFailureLine);
}

void FileSender::ReceiverStopped() {
  offerPending_ = false;
  CloseStream();
  ui_.CloseSendWindow();
  ui_.Notice(filesender_cpp::kReceiverStoppedLine);
}

void FileSender::WindowClosed() {
  const bool stop = stream_ || offerPending_;
  CloseStream();
  offerPending_ = false;
  if (stop && link_.InCall())
    link_.SendCommand(FileCancelCommand{FileCancelCommand::Sender}.Encode());
}

void FileSender::Stop() {
  WindowClosed();
  ui_.CloseSendWindow();
}

void FileSender::CloseStream() {
  if (!stream_) return;
  stream_.reset();
  link_.SetSending(false);
}
