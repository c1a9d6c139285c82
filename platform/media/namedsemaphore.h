#pragma once
// A POSIX named semaphore. The owner creates it fresh: an object left under the same name by
// a process that died (process ids come round again) is unlinked first, so that no stale
// count is inherited; it is made for the user alone (0600) and unlinked when the owner goes.
// Another process opens it by name and never unlinks it.
#include <semaphore.h>

#include <cstdint>
#include <string>

namespace media {

class NamedSemaphore {
 public:
  // The owner's semaphore with `initial` counts, which Post never raises above `maximum`.
  static NamedSemaphore Create(const std::string& name, unsigned initial, int maximum);
  // An existing one (the reader's side); invalid when there is none.
  static NamedSemaphore Open(const std::string& name, int maximum);

  NamedSemaphore() = default;
  NamedSemaphore(NamedSemaphore&& other) noexcept;
  NamedSemaphore& operator=(NamedSemaphore&& other) noexcept;
  NamedSemaphore(const NamedSemaphore&) = delete;
  NamedSemaphore& operator=(const NamedSemaphore&) = delete;
  ~NamedSemaphore();

  bool valid() const { return sem_ != nullptr; }
  // One count more; false (and no count) at the maximum or without a semaphore.
  bool Post();
  // Waits for a count without a time limit.
  void Wait();
  // Waits at most `ms` milliseconds; true when a count was taken.
  bool TimedWait(int ms);
  bool TryWait();
  // Takes every waiting count.
  void Drain();
  int Value() const;

 private:
  void close();
  sem_t* sem_ = nullptr;
  std::string name_;
  int maximum_ = 0;
  bool owner_ = false;
};

}  // namespace media
