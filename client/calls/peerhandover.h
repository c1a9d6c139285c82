#pragma once
// The hand-over of what a peer session posts to the main thread: the players-changed and
// connect-failed messages, and the received packets, which go to the work that features put
// into the peer packet table (speech, video, commands by their first letter, data by kind).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/win/messages.h"

// One received packet as a handler sees it: the whole packet, header included. The bytes are
// valid during the call only.
struct PeerPacketRef {
  std::uint32_t sender = 0;
  const char* data = nullptr;
  std::size_t size = 0;
};

class PeerPacketTable {
 public:
  using Work = std::function<void(const PeerPacketRef&)>;

  // Speech and video packets.
  void SetAudio(Work work);
  void SetVideo(Work work);
  // A command packet, by the command's first letter.
  void SetCommand(char letter, Work work);
  // A data packet, by its kind ('S', 'F').
  void SetData(char kind, Work work);
  // After each change of the player count (PeerPlayerCount() tells the new one).
  void SetPlayersChanged(std::function<void()> work) { players_ = std::move(work); }
  void Clear();

  bool RunAudio(const PeerPacketRef& p) const { return Run(audio_, p); }
  bool RunVideo(const PeerPacketRef& p) const { return Run(video_, p); }
  bool RunCommand(char letter, const PeerPacketRef& p) const;
  bool RunData(char kind, const PeerPacketRef& p) const;
  void RunPlayersChanged() const {
    if (players_) players_();
  }

  // Whether some work takes such a packet; any thread (the session's drops the others before
  // they are posted).
  bool TakesAudio() const { return takes_[kAudioSlot].load(); }
  bool TakesVideo() const { return takes_[kVideoSlot].load(); }
  bool TakesCommand(char letter) const { return takes_[CommandSlot(letter)].load(); }
  bool TakesData(char kind) const { return takes_[DataSlot(kind)].load(); }

 private:
  static bool Run(const Work& w, const PeerPacketRef& p) {
    if (!w) return false;
    w(p);
    return true;
  }
  static constexpr std::size_t kAudioSlot = 0, kVideoSlot = 1;
  static std::size_t CommandSlot(char c) { return 2 + static_cast<unsigned char>(c); }
  static std::size_t DataSlot(char c) { return 2 + 256 + static_cast<unsigned char>(c); }
  Work audio_, video_;
  std::map<char, Work> commands_, data_;
  std::function<void()> players_;
  std::array<std::atomic<bool>, 2 + 2 * 256> takes_{};
};

// The program's one table. Main thread only.
PeerPacketTable& PeerPackets();

// Whether `msg` is one of the messages a peer session posts.
bool IsPeerMessage(unsigned msg);
// Handles one of them; true when it was one. Posts of a session other than the present one
// are dropped, and a packet's buffer goes back when its work is done.
bool HandlePeerMessage(win::AppMessage& m);
