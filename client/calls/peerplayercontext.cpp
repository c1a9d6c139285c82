#include "client/calls/peerplayercontext.h"

#include <cstring>

#include "platform/win/codepage.h"

PeerPlayerContexts::~PeerPlayerContexts() {
  std::lock_guard lock(lock_);
  for (auto& [id, c] : present_) delete c;
}

void PeerPlayerContexts::Add(std::uint32_t playerId, const QString& name) {
  auto* c = new PeerPlayerContext;
  c->playerId = playerId;
  const QByteArray ansi = win::CodePage::encodeTruncated(name, sizeof c->name - 1);
  std::memcpy(c->name, ansi.constData(), static_cast<std::size_t>(ansi.size()));
  std::lock_guard lock(lock_);
  if (auto it = present_.find(playerId); it != present_.end()) {
    Drop(it->second);
    present_.erase(it);
  }
  present_[playerId] = c;
  ++alive_;
}

void PeerPlayerContexts::Remove(std::uint32_t playerId) {
  std::lock_guard lock(lock_);
  const auto it = present_.find(playerId);
  if (it == present_.end()) return;
  PeerPlayerContext* c = it->second;
  present_.erase(it);
  Drop(c);
}

PeerPlayerContext* PeerPlayerContexts::Acquire(std::uint32_t playerId) {
  std::lock_guard lock(lock_);
  const auto it = present_.find(playerId);
  if (it == present_.end()) return nullptr;
  ++it->second->referenceCount;
  return it->second;
}

void PeerPlayerContexts::Release(PeerPlayerContext* context) {
  if (!context) return;
  std::lock_guard lock(lock_);
  Drop(context);
}

void PeerPlayerContexts::Drop(PeerPlayerContext* context) {
  if (--context->referenceCount < 1) {
    delete context;
    --alive_;
  }
}

std::size_t PeerPlayerContexts::Count() const {
  std::lock_guard lock(lock_);
  return alive_;
}
