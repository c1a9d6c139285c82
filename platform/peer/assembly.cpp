/*
 * Collects chunk payloads in buf_ from a first chunk up to a last one. Anything out of place drops
 * the message and frees its memory.
 */
#include "platform/peer/assembly.h"

#include "platform/peer/wire.h"

namespace peer {

MessageAssembly::Step MessageAssembly::Add(const std::uint8_t* data, std::size_t size) {
  const auto h = wire::ParseChunkHeader(data, size, max_);
  // A chunk whose header does not parse also discards any message that is partly assembled.
  if (!h) {
    Reset();
    return Step::Dropped;
  }
  const char* payload = reinterpret_cast<const char*>(data) + h->headerSize;
  const std::size_t n = size - h->headerSize;
  if (h->first) {
    // A message left unfinished is given up for the one that begins here.
    Reset();
    active_ = true;
    expected_ = h->total;
    buf_.reserve(expected_);
  } else if (!active_ || buf_.size() + n > expected_) {
    Reset();
    return Step::Dropped;
  }
  buf_.insert(buf_.end(), payload, payload + n);
  if (!h->last) return Step::More;
  // The last chunk arrived, but the bytes fall short of the declared total.
  if (buf_.size() != expected_) {
    Reset();
    return Step::Dropped;
  }
  active_ = false;
  return Step::Complete;
}

// Leaves the assembly empty and inactive, ready for the next first chunk.
std::vector<char> MessageAssembly::Take() {
  std::vector<char> out;
  out.swap(buf_);
  Reset();
  return out;
}

void MessageAssembly::Reset() {
  buf_.clear();
  buf_.shrink_to_fit();
  expected_ = 0;
  active_ = false;
}

}  // namespace peer
