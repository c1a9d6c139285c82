#pragma once
// CreateMutex with its "existed already" answer, across the processes of one user: an
// exclusive, non-blocking flock on <name>.lock in the runtime folder (RuntimeDirectory()).
//
// The lock belongs to this object: it is dropped by close() or destruction, and by the
// kernel when the process dies, so the lock file a killed process leaves behind blocks nobody.
// The descriptor is close-on-exec, so programs we start do not inherit the lock.
#include <QString>

namespace win {

// The single-instance mutex of tolbi.
inline constexpr char kProgramMutexName[] = "doqncjf";

class NamedMutex {
 public:
  explicit NamedMutex(const QString& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Another holder had it (GetLastError() == ERROR_ALREADY_EXISTS); we do not hold it then.
  bool existedAlready() const { return existed_; }
  // We hold it.
  bool held() const { return fd_ >= 0; }
  // The lock file could not be made (no usable runtime folder); neither held nor existing.
  bool failed() const { return !held() && !existed_; }
  void close();

  // The lock file for a name (slashes in the name become '_').
  static QString lockFile(const QString& name);

 private:
  int fd_ = -1;
  bool existed_ = false;
};

}  // namespace win
