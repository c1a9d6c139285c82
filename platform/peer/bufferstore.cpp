/*
 * Every call takes the mutex. Handles come from a counter that starts at 1 and is never reused,
 * and bytes_ stays the sum of the sizes of the kept buffers.
 */
#include "platform/peer/bufferstore.h"

namespace peer {

BufferHandle BufferStore::Put(std::vector<char>&& data) {
  std::lock_guard lock(mu_);
  const BufferHandle h = next_++;
  bytes_ += data.size();
  kept_.emplace(h, std::move(data));
  return h;
}

// std::map nodes do not move, so the vector this returns stays where it is until Return erases it.
const std::vector<char>* BufferStore::Find(BufferHandle handle) const {
  std::lock_guard lock(mu_);
  const auto it = kept_.find(handle);
  return it == kept_.end() ? nullptr : &it->second;
}

bool BufferStore::Return(BufferHandle handle) {
  std::lock_guard lock(mu_);
  const auto it = kept_.find(handle);
  // An unknown handle, or one already returned, changes nothing.
  if (it == kept_.end()) return false;
  bytes_ -= it->second.size();
  kept_.erase(it);
  return true;
}

std::size_t BufferStore::OutstandingBytes() const {
  std::lock_guard lock(mu_);
  return bytes_;
}

std::size_t BufferStore::Outstanding() const {
  std::lock_guard lock(mu_);
  return kept_.size();
}

}  // namespace peer
