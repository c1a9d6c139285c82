#include "client/files/filereceiver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>

#include "client/files/filelink.h"
#include "client/files/fileui.h"

namespace filereceiver_cpp {
// Message lines: the sender cancelled, a read or write failed.
constexpr int kSenderCancelledLine = 80;
constexpr int kFailureLine = 82;
// The file chosen to save into, opened for the whole file (created, or truncated when it is
// there) or, for a resume, as it stands; null when it cannot be. A link standing at the
// chosen name is refused, not followed (someone with write access to the folder could have
// planted it there to have this side overwrite or extend the link's target), and so is
// anything but a plain file (a FIFO would hold the open forever).
std::unique_ptr<QFile> openToReceive(const QString& path, bool whole) {
  const int flags =
      O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (whole ? O_WRONLY | O_CREAT | O_TRUNC : O_RDWR);
  const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  auto file = std::make_unique<QFile>(path);
  if (!file->open(fd, whole ? QIODevice::WriteOnly : QIODevice::ReadWrite,
                  QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return nullptr;
  }
  return file;
}

}  // namespace filereceiver_cpp

void FileReceiver::Refuse() {
  link_.SendCommand(FileAnswerCommand{false, 0}.Encode());
}

void FileReceiver::OfferReceived(const FileOfferCommand& offer) {
  // One offer at a time: one that comes while another is answered or received is refused
  // without asking, and the first goes on.
  if (answering_ || stream_ || offer.name.isEmpty()) {
    Refuse();
    return;
  }
  answering_ = true;
  offerCancelled_ = false;
  offeredName_ = offer.name;
  const bool yes = ui_.AskToReceive(offer.name, offer.size);
  if (!yes) {
    GiveUp();
    return;
  }
  // The call ended or the sender withdrew while the question waited.
  if (link_.Players() < 2 || offerCancelled_) {
    answering_ = false;
    return;
  }
  const std::optional<QString> path = ui_.ChooseSaveFile(offer.name);
  if (!path || offerCancelled_) {
    GiveUp();
    return;
  }
  std::uint64_t start = 0;
  const QFileInfo existing(*path);
  if (existing.exists()) {
    const auto have = static_cast<std::uint64_t>(existing.size());
    const bool canResume = existing.isFile() && have < offer.size;
    const FileUi::ExistsChoice choice = ui_.AskExisting(canResume);
    if (choice == FileUi::GiveUp || (choice == FileUi::Resume && !canResume)) {
      GiveUp();
      return;
    }
    if (choice == FileUi::Resume) start = have;
  }
  if (offerCancelled_ || link_.Players() < 2) {
    answering_ = false;
    return;
  }
  std::unique_ptr<QFile> file = filereceiver_cpp::openToReceive(*path, start == 0);
  if (!file || (start != 0 && !file->seek(static_cast<qint64>(start)))) {
    answering_ = false;
    Refuse();
    ui_.Notice(filereceiver_cpp::kFailureLine);
    return;
  }
  stream_ = std::move(file);
  size_ = offer.size;
  position_ = start;
  ui_.ShowReceiveWindow(offer.name, size_, position_);
  link_.SendCommand(FileAnswerCommand{true, static_cast<std::uint32_t>(start)}.Encode());
  answering_ = false;
}

void FileReceiver::GiveUp() {
  if (!offerCancelled_) Refuse();
  answering_ = false;
}

void FileReceiver::ChunkReceived(const char* data, std::size_t n) {
  if (!stream_) return;
  // Never past the offered size: the peer does not fill the disk.
  if (!FileChunk::Fits(static_cast<std::int64_t>(n)) || n > size_ - position_ ||
      (n > 0 && stream_->write(data, static_cast<qint64>(n)) != static_cast<qint64>(n))) {
    Fail();
    return;
  }
  position_ += n;
  ui_.ReceiveProgress(position_, size_);
  if (position_ == size_) {
    const bool flushed = stream_->flush();
    stream_.reset();
    ui_.CloseReceiveWindow();
    if (!flushed) ui_.Notice(filereceiver_cpp::kFailureLine);
  }
}

void FileReceiver::Fail() {
  WindowClosed();
  ui_.CloseReceiveWindow();
  ui_.Notice(filereceiver_cpp::kFailureLine);
}

void FileReceiver::SenderStopped() {
  stream_.reset();
  offerCancelled_ = true;
  ui_.CloseReceiveWindow();
  ui_.EndQuestions();
  ui_.Notice(filereceiver_cpp::kSenderCancelledLine);
}

void FileReceiver::WindowClosed() {
  if (!stream_) return;
  stream_.reset();
  if (link_.InCall()) link_.SendCommand(FileCancelCommand{FileCancelCommand::Receiver}.Encode());
}

void FileReceiver::Stop() {
  WindowClosed();
  ui_.CloseReceiveWindow();
  ui_.EndQuestions();
}
