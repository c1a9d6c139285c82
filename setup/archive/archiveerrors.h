#pragma once
// The archive's failures. Every message of the archive component is an EYsflCompress; a full
// disk and a user's abort have their own kinds so that callers can tell them apart.
#include <QString>
#include <cerrno>
#include <cstring>
#include <stdexcept>

// What the system said about the call that just failed (errno), as the end of a "Cannot ..."
// message: ": No space left on device".
inline QString SystemReason() {
  const int e = errno;
  return e == 0 ? QStringLiteral(": the system gave no reason")
                : QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(e));
}

// "Cannot create the file `path`" and why. A default argument is evaluated at each call: the
// reason is that call's errno.
inline QString CannotCreate(const QString& path, const QString& reason = SystemReason()) {
  return QStringLiteral("Cannot create the file %1").arg(path) + reason;
}

class EYsflCompress : public std::runtime_error {
 public:
  explicit EYsflCompress(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// "The disk is full"
class EycDiskFull : public EYsflCompress {
 public:
  EycDiskFull() : EYsflCompress(QStringLiteral("The disk is full")) {}
};

// "Operation aborted by user"
class EycAborted : public EYsflCompress {
 public:
  EycAborted() : EYsflCompress(QStringLiteral("Operation aborted by user")) {}
};

// A quiet abort: ends an operation without a message.
class EAbort : public std::exception {};
