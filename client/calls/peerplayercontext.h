#pragma once
// What the call keeps about each player of the peer session, and the table of them. A context
// is made when its player joins (count 1); a main-thread handler that works on a packet of
// that player holds one more count meanwhile; it is freed when the count drops below 1, so a
// player that leaves while its packet is being handled keeps its context until the handler
// is done. Thread-safe: the counts change under the table's lock (the session lock).
#include <QString>
#include <cstdint>
#include <map>
#include <mutex>

struct PeerPlayerContext {
  std::int32_t referenceCount = 1;
  std::uint32_t playerId = 0;
  // The player's name (its user number) in the system code page, NUL-terminated.
  char name[14] = {};
};

class PeerPlayerContexts {
 public:
  ~PeerPlayerContexts();
  // A new context for a player that joined.
  void Add(std::uint32_t playerId, const QString& name);
  // The player left: its context is no longer found, and goes once nobody holds it.
  void Remove(std::uint32_t playerId);
  // The context of a present player with one more count, or null.
  PeerPlayerContext* Acquire(std::uint32_t playerId);
  void Release(PeerPlayerContext* context);
  std::size_t Count() const;

 private:
  void Drop(PeerPlayerContext* context);  // under the lock
  mutable std::mutex lock_;
  std::map<std::uint32_t, PeerPlayerContext*> present_;
  std::size_t alive_ = 0;  // also the contexts of players that left and are still held
};
