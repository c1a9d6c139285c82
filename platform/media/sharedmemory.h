#pragma once
// A POSIX shared-memory object mapped whole, read/write. Like NamedSemaphore, the owner makes
// it fresh (a stale object of the same name is unlinked first), for the user alone (0600),
// and unlinks it when it goes; another process opens it by name.
#include <cstddef>
#include <cstdint>
#include <string>

namespace media {

class SharedMemory {
 public:
  // `size` zeroed bytes under `name`.
  static SharedMemory Create(const std::string& name, std::size_t size);
  // An existing object of at least `size` bytes; invalid when there is none or it is smaller.
  static SharedMemory Open(const std::string& name, std::size_t size);

  SharedMemory() = default;
  SharedMemory(SharedMemory&& other) noexcept;
  SharedMemory& operator=(SharedMemory&& other) noexcept;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;
  ~SharedMemory();

  bool valid() const { return data_ != nullptr; }
  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void close();
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::string name_;
  bool owner_ = false;
};

}  // namespace media
