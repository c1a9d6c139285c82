/*
 * Creates or opens a POSIX shared-memory object by name and maps all of it read/write. The
 * descriptor is closed right after mapping, because the mapping alone keeps the memory. Create
 * marks its result as owner, so close() both unmaps and unlinks the name. Open only unmaps. Moves
 * hand over the mapping and ownership and leave the source invalid.
 */
#include "platform/media/sharedmemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace media {

namespace sharedmemory_cpp {
std::uint8_t* mapWhole(int fd, std::size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
}
}  // namespace sharedmemory_cpp

SharedMemory SharedMemory::Create(const std::string& name, std::size_t size) {
  SharedMemory m;
  // Removing any leftover of this name first lets the O_EXCL create succeed even when an earlier
  // owner never unlinked it.
  shm_unlink(name.c_str());
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return m;
  // Growing the fresh object to `size` fills it with zero bytes.
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    ::close(fd);
    shm_unlink(name.c_str());
    return m;
  }
  m.data_ = sharedmemory_cpp::mapWhole(fd, size);
  ::close(fd);
  if (!m.data_) {
    shm_unlink(name.c_str());
    return m;
  }
  m.size_ = size;
  m.name_ = name;
  m.owner_ = true;
  return m;
}

SharedMemory SharedMemory::Open(const std::string& name, std::size_t size) {
  SharedMemory m;
  const int fd = shm_open(name.c_str(), O_RDWR, 0);
  if (fd < 0) return m;
  struct stat st {};
  // Mapping more than the object holds would fault on access past its end, so a smaller object is
  // refused.
  if (fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) >= size)
    m.data_ = sharedmemory_cpp::mapWhole(fd, size);
  ::close(fd);
  if (m.data_) {
    m.size_ = size;
    m.name_ = name;
  }
  return m;
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept {
  *this = std::move(other);
}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept {
  if (this == &other) return *this;
  close();
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  name_ = std::move(other.name_);
  // The source loses ownership, so only one of the two ever unlinks the name.
  owner_ = std::exchange(other.owner_, false);
  return *this;
}

SharedMemory::~SharedMemory() {
  close();
}

void SharedMemory::close() {
  if (!data_) return;
  munmap(data_, size_);
  if (owner_) shm_unlink(name_.c_str());
  data_ = nullptr;
  owner_ = false;
}

}  // namespace media
