// The service thread's handling of connections: the admission of the remote player, its
// messages and its departure.
#include "platform/peer/admission.h"
#include "platform/peer/sessioncore.h"

namespace peer {

namespace links_detail {

QByteArray Utf8Of(const QString& name) {
  return name.toUtf8().left(wire::kMaxNameBytes);
}

}  // namespace links_detail

void SessionCore::SendControl(ENetPeer* peer, const QByteArray& message) {
  ENetPacket* p = enet_packet_create(message.constData(), static_cast<std::size_t>(message.size()),
                                     ENET_PACKET_FLAG_RELIABLE);
  if (p && enet_peer_send(peer, wire::kControlChannel, p) < 0) enet_packet_destroy(p);
}

void SessionCore::Refuse(Link& link, wire::RefuseReason reason) {
  SendControl(link.peer, wire::BuildRefuse(reason));
  enet_peer_disconnect_later(link.peer, 0);
  link.state = Link::State::Leaving;
  link.deadline = Clock::now() + std::chrono::milliseconds(options_.connectTimeoutMs);
  if (&link == dialling_) EndConnect(kErrRefused);
}

void SessionCore::OnConnected(ENetPeer* peer) {
  Link* link = LinkOf(peer);
  if (role_ == Role::Dialler) {
    // Only the connection this side opened; the dialler takes none from outside.
    if (!link || link != dialling_ || link->state != Link::State::Connecting) {
      if (!link) enet_peer_disconnect_now(peer, 0);
      return;
    }
    link->state = Link::State::AwaitChallenge;
    wire::Hello hello;
    hello.application = options_.application;
    hello.player = localId_.load();
    hello.nonce = link->ownNonce;
    hello.name = links_detail::Utf8Of(PlayerName(localId_.load()));
    SendControl(peer, wire::BuildHello(hello));
    return;
  }
  auto l = std::make_unique<Link>();
  l->peer = peer;
  l->state = Link::State::AwaitHello;
  l->deadline = Clock::now() + std::chrono::milliseconds(options_.connectTimeoutMs);
  l->channels.clear();
  enet_peer_timeout(peer, 0, options_.peerTimeoutMs, options_.peerTimeoutMs);
  peer->data = l.get();
  links_.push_back(std::move(l));
}

void SessionCore::OnDisconnected(ENetPeer* peer) {
  Link* link = LinkOf(peer);
  if (!link) return;
  if (link == remote_) {
    const PlayerId id = link->player;
    DropLink(link);
    remoteId_ = 0;
    queue_.Clear();
    Notify([&] { handler_.PlayerDestroyed(id); });
    return;
  }
  if (link == dialling_) {
    // The host never answered the connect, or went away during the admission.
    const Result r = link->state == Link::State::Connecting ? kErrTimedOut : kErrRefused;
    DropLink(link);
    EndConnect(r);
    return;
  }
  DropLink(link);
}

void SessionCore::OnControl(Link& link, const std::uint8_t* data, std::size_t size) {
  const auto c = wire::ParseControl(data, size);
  using State = Link::State;
  const bool host = role_ == Role::Host;
  if (link.state == State::Admitted || link.state == State::Leaving) return;
  if (!c) {
    Refuse(link, wire::RefuseReason::Protocol);
    return;
  }
  switch (c->type) {
    case wire::ControlType::Hello:
      if (host && link.state == State::AwaitHello) return OnHello(link, c->hello);
      break;
    case wire::ControlType::Challenge:
      if (!host && link.state == State::AwaitChallenge) return OnChallenge(link, c->challenge);
      break;
    case wire::ControlType::Proof:
      if (host && link.state == State::AwaitProof) return OnProof(link, c->proof);
      break;
    case wire::ControlType::Accept:
      if (!host && link.state == State::AwaitAccept) return OnAccept(link);
      break;
    case wire::ControlType::Refuse:
      enet_peer_disconnect_later(link.peer, 0);
      link.state = State::Leaving;
      if (&link == dialling_) EndConnect(kErrRefused);
      return;
  }
  Refuse(link, wire::RefuseReason::Protocol);
}

void SessionCore::OnHello(Link& link, const wire::Hello& hello) {
  if (hello.application != options_.application || hello.version != wire::kProtocolVersion ||
      hello.player == 0 || hello.player == localId_.load())
    return Refuse(link, wire::RefuseReason::Protocol);
  if (admittedOnce_) return Refuse(link, wire::RefuseReason::Full);
  if (QString::fromUtf8(hello.name) != options_.expectedPeer)
    return Refuse(link, wire::RefuseReason::WrongName);
  link.player = hello.player;
  link.name = hello.name;
  link.theirNonce = hello.nonce;
  link.ownNonce = admission::RandomNonce();
  link.state = Link::State::AwaitProof;
  wire::Challenge c;
  c.player = localId_.load();
  c.nonce = link.ownNonce;
  c.name = links_detail::Utf8Of(PlayerName(localId_.load()));
  c.mac = admission::HostProof(options_.secret, hello.nonce, link.ownNonce);
  SendControl(link.peer, wire::BuildChallenge(c));
}

void SessionCore::OnChallenge(Link& link, const wire::Challenge& c) {
  if (c.player == 0 || c.player == localId_.load())
    return Refuse(link, wire::RefuseReason::Protocol);
  if (QString::fromUtf8(c.name) != options_.expectedPeer)
    return Refuse(link, wire::RefuseReason::WrongName);
  if (!admission::SameMac(c.mac, admission::HostProof(options_.secret, link.ownNonce, c.nonce)))
    return Refuse(link, wire::RefuseReason::WrongSecret);
  link.player = c.player;
  link.name = c.name;
  link.theirNonce = c.nonce;
  link.state = Link::State::AwaitAccept;
  SendControl(link.peer,
              wire::BuildProof({admission::DiallerProof(options_.secret, c.nonce, link.ownNonce)}));
}

void SessionCore::OnProof(Link& link, const wire::Proof& proof) {
  if (admittedOnce_) return Refuse(link, wire::RefuseReason::Full);
  const wire::Mac expected =
      admission::DiallerProof(options_.secret, link.ownNonce, link.theirNonce);
  if (!admission::SameMac(proof.mac, expected))
    return Refuse(link, wire::RefuseReason::WrongSecret);
  link.state = Link::State::Admitted;
  link.channels.clear();
  for (int p = 0; p < kPriorities; ++p)
    link.channels.push_back(std::make_unique<MessageAssembly>(options_.maxMessageSize));
  remote_ = &link;
  admittedOnce_ = true;
  {
    std::lock_guard lock(mu_);
    remoteName_ = QString::fromUtf8(link.name);
  }
  remoteId_ = link.player;
  // Accept goes out before anything the handler may send on the data channels.
  SendControl(link.peer, wire::BuildAccept());
  const PlayerInfo remote{link.player, false, QString::fromUtf8(link.name)};
  Notify([&] { handler_.PlayerCreated(remote); });
}

void SessionCore::OnAccept(Link& link) {
  link.state = Link::State::Admitted;
  link.channels.clear();
  for (int p = 0; p < kPriorities; ++p)
    link.channels.push_back(std::make_unique<MessageAssembly>(options_.maxMessageSize));
  remote_ = &link;
  admittedOnce_ = true;
  {
    std::lock_guard lock(mu_);
    remoteName_ = QString::fromUtf8(link.name);
  }
  remoteId_ = link.player;
  localAnnounced_ = true;
  const PlayerInfo local{localId_.load(), true, PlayerName(localId_.load())};
  const PlayerInfo remote{link.player, false, QString::fromUtf8(link.name)};
  dialling_ = nullptr;
  Notify([&] { handler_.PlayerCreated(local); });
  Notify([&] { handler_.PlayerCreated(remote); });
  EndConnect(kOk);
}

void SessionCore::OnData(Link& link, int channel, const std::uint8_t* data, std::size_t size) {
  if (channel != wire::kChannelOf[0] && channel != wire::kChannelOf[1]) return;
  // The host sends data only to the player it admitted: its data before its Accept (which
  // travels on another channel and may come later after a loss) is an accept as well.
  if (link.state == Link::State::AwaitAccept && &link == dialling_) OnAccept(link);
  if (&link != remote_) {
    if (link.state != Link::State::Leaving) Refuse(link, wire::RefuseReason::Protocol);
    return;
  }
  const Priority priority = channel == wire::kChannelOf[1] ? Priority::High : Priority::Normal;
  MessageAssembly& assembly = *link.channels[static_cast<int>(priority)];
  if (assembly.Add(data, size) != MessageAssembly::Step::Complete) return;
  const BufferHandle handle = buffers_.Put(assembly.Take());
  const std::vector<char>* bytes = buffers_.Find(handle);
  ReceivedMessage m{link.player, bytes->data(), bytes->size(), handle, priority};
  bool kept = false;
  Notify([&] { kept = handler_.Received(m); });
  if (!kept) buffers_.Return(handle);
}

}  // namespace peer
