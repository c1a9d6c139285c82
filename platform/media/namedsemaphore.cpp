/*
 * Wraps a POSIX named semaphore. Create makes a new one under the name and marks this object its
 * owner, and Open attaches to an existing one. close, run by the destructor and by move
 * assignment, closes the handle and unlinks the name only for the owner. Post keeps the count at
 * or below maximum_, and each wait retries when a signal interrupts it.
 */
#include "platform/media/namedsemaphore.h"

#include <fcntl.h>

#include <cerrno>
#include <ctime>
#include <utility>

namespace media {

NamedSemaphore NamedSemaphore::Create(const std::string& name, unsigned initial, int maximum) {
  NamedSemaphore s;
  // Removing the old name first lets the O_EXCL create succeed; if the create still fails, an
  // invalid object is returned.
  sem_unlink(name.c_str());
  sem_t* sem = sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, initial);
  if (sem == SEM_FAILED) return s;
  s.sem_ = sem;
  s.name_ = name;
  s.maximum_ = maximum;
  s.owner_ = true;
  return s;
}

NamedSemaphore NamedSemaphore::Open(const std::string& name, int maximum) {
  NamedSemaphore s;
  sem_t* sem = sem_open(name.c_str(), 0);
  if (sem == SEM_FAILED) return s;
  s.sem_ = sem;
  s.name_ = name;
  s.maximum_ = maximum;
  return s;
}

NamedSemaphore::NamedSemaphore(NamedSemaphore&& other) noexcept {
  *this = std::move(other);
}

NamedSemaphore& NamedSemaphore::operator=(NamedSemaphore&& other) noexcept {
  if (this == &other) return *this;
  close();
  sem_ = std::exchange(other.sem_, nullptr);
  name_ = std::move(other.name_);
  maximum_ = other.maximum_;
  owner_ = std::exchange(other.owner_, false);
  return *this;
}

NamedSemaphore::~NamedSemaphore() {
  close();
}

void NamedSemaphore::close() {
  if (!sem_) return;
  sem_close(sem_);
  if (owner_) sem_unlink(name_.c_str());
  sem_ = nullptr;
  owner_ = false;
}

bool NamedSemaphore::Post() {
  if (!sem_ || Value() >= maximum_) return false;
  return sem_post(sem_) == 0;
}

void NamedSemaphore::Wait() {
  if (!sem_) return;
  while (sem_wait(sem_) != 0 && errno == EINTR) {
  }
}

bool NamedSemaphore::TimedWait(int ms) {
  if (!sem_) return false;
  timespec until{};
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += ms / 1000;
  // sem_timedwait takes an absolute CLOCK_REALTIME time. Example: 1500 ms at 0.7 s past a second
  // gives 1.2 s, which is carried to one more second and 0.2 s.
  until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000L;
  }
  for (;;) {
    if (sem_timedwait(sem_, &until) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool NamedSemaphore::TryWait() {
  if (!sem_) return false;
  for (;;) {
    if (sem_trywait(sem_) == 0) return true;
    if (errno != EINTR) return false;
  }
}

void NamedSemaphore::Drain() {
  // Ends at the first TryWait that finds no count, or fails for another reason.
  while (TryWait()) {
  }
}

int NamedSemaphore::Value() const {
  int v = 0;
  if (!sem_ || sem_getvalue(sem_, &v) != 0) return 0;
  return v;
}

}  // namespace media
