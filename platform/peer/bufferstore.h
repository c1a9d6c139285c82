#pragma once
// The received messages whose buffers a user kept, until it gives them back. Thread-safe;
// a buffer's bytes do not move while it is kept.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/peer/types.h"

namespace peer {

class BufferStore {
 public:
  // Keeps `data`; the handle is never 0.
  BufferHandle Put(std::vector<char>&& data);
  const std::vector<char>* Find(BufferHandle handle) const;
  // False when the handle is not (or no longer) kept.
  bool Return(BufferHandle handle);
  std::size_t Outstanding() const;
  std::size_t OutstandingBytes() const;

 private:
  mutable std::mutex mu_;
  std::map<BufferHandle, std::vector<char>> kept_;
  BufferHandle next_ = 1;
  std::size_t bytes_ = 0;
};

}  // namespace peer
