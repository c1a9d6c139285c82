#pragma once
// Puts one channel's chunks back together into the messages they carry. The channel keeps
// their order, so a message is simply its first chunk and the ones after it up to its last.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace peer {

class MessageAssembly {
 public:
  enum class Step {
    More,      // a part of a message; more chunks follow
    Complete,  // a whole message: Take() it
    Dropped,   // the chunk did not fit what came before; the message it belonged to is lost
  };

  explicit MessageAssembly(std::size_t maxMessage) : max_(maxMessage) {}

  Step Add(const std::uint8_t* data, std::size_t size);
  std::vector<char> Take();

 private:
  void Reset();
  std::size_t max_;
  std::vector<char> buf_;
  std::size_t expected_ = 0;
  bool active_ = false;
};

}  // namespace peer
