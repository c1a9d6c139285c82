// The service thread's handling of connections: the key exchange that admits the remote
// player, its messages and its departure.
#include "platform/peer/sessioncore.h"

namespace peer {

namespace links_detail {

QByteArray Utf8Of(const QString& name) {
  return name.toUtf8().left(wire::kMaxNameBytes);
}

// How long a side waits, beyond a hold, for the other to go on.
constexpr int kHoldSlackMs = 1000;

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
  link.keys.reset();
  link.sealer.reset();
  if (&link == dialling_) EndConnect(reason == wire::RefuseReason::Spent ? kErrSpent : kErrRefused);
}

handshake::Transcript SessionCore::TranscriptOf(PlayerId dialler, const handshake::Key& diallerKey,
                                                PlayerId host,
                                                const handshake::Key& hostKey) const {
  // Each side names itself and the peer it expects, so both views agree only between the
  // two users the server put together.
  const bool amDialler = role_ == Role::Dialler;
  const QByteArray own = links_detail::Utf8Of(options_.playerName);
  const QByteArray expected = links_detail::Utf8Of(options_.expectedPeer);
  handshake::Transcript t;
  t.application = options_.application;
  t.diallerPlayer = dialler;
  t.diallerName = amDialler ? own : expected;
  t.diallerKey = diallerKey;
  t.hostPlayer = host;
  t.hostName = amDialler ? expected : own;
  t.hostKey = hostKey;
  return t;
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
    link->ephemeral = std::make_unique<handshake::Ephemeral>();
    wire::Hello hello;
    hello.application = options_.application;
    hello.player = localId_.load();
    hello.keyCommitment = handshake::Commitment(link->ephemeral->publicKey);
    hello.name = handshake::SealName(options_.secret, true, hello.keyCommitment,
                                     wire::HelloBinding(hello),
                                     links_detail::Utf8Of(PlayerName(localId_.load())));
    link->commitment = hello.keyCommitment;
    SendControl(peer, wire::BuildHello(hello));
    return;
  }
  // The link was made at the connection's first datagram, and its time counts from there.
  if (!link) link = &NewLink(peer, Clock::now());
  if (link->state != Link::State::Connecting) return;
  link->state = Link::State::AwaitHello;
  enet_peer_timeout(peer, 0, options_.peerTimeoutMs, options_.peerTimeoutMs);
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
    // The host never answered the connect, or went away during the exchange.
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
      if (host && link.state == State::AwaitProof) return OnProof(link, c->proofKey, c->identity);
      break;
    case wire::ControlType::Accept:
      if (!host && link.state == State::AwaitAccept) return OnAccept(link, c->identity);
      break;
    case wire::ControlType::Confirm:
      if (host && link.state == State::AwaitConfirm) return OnConfirm(link, c->confirm);
      break;
    case wire::ControlType::Hold:
      if (link.state == (host ? State::AwaitConfirm : State::AwaitAccept))
        return OnHold(link, c->holdMs);
      break;
    case wire::ControlType::Refuse:
      enet_peer_disconnect_later(link.peer, 0);
      link.state = State::Leaving;
      if (&link == dialling_)
        EndConnect(c->reason == wire::RefuseReason::Spent ? kErrSpent : kErrRefused);
      return;
  }
  Refuse(link, wire::RefuseReason::Protocol);
}

void SessionCore::OnHello(Link& link, const wire::Hello& hello) {
  if (hello.application != options_.application || hello.version != wire::kProtocolVersion ||
      hello.player == 0 || hello.player == localId_.load())
    return Refuse(link, wire::RefuseReason::Protocol);
  if (admittedOnce_) return Refuse(link, wire::RefuseReason::Full);
  // Only a holder of the call's secret seals the name so that it opens: anyone else spends
  // none of the call's exchanges.
  const auto name = handshake::OpenName(options_.secret, true, hello.keyCommitment,
                                        wire::HelloBinding(hello), hello.name);
  if (!name) return Refuse(link, wire::RefuseReason::WrongSecret);
  if (QString::fromUtf8(*name) != options_.expectedPeer)
    return Refuse(link, wire::RefuseReason::WrongName);
  // A Hello seen on the path and sent again gets no second exchange: nobody could finish it
  // without the key it committed to.
  if (std::find(hellos_.begin(), hellos_.end(), hello.keyCommitment) != hellos_.end())
    return Refuse(link, wire::RefuseReason::Protocol);
  // Each exchange gives the other side one try at a security code: a call gives out few.
  if (exchanges_.load() >= static_cast<std::size_t>(std::max(options_.keyExchanges, 0)))
    return Refuse(link, wire::RefuseReason::Spent);
  ++exchanges_;
  hellos_.push_back(hello.keyCommitment);
  link.player = hello.player;
  link.name = *name;
  link.commitment = hello.keyCommitment;
  link.ephemeral = std::make_unique<handshake::Ephemeral>();
  link.state = Link::State::AwaitProof;
  // Nothing here proves the secret: the host shows nothing a guess could be checked against
  // until the dialler has proved itself.
  wire::Challenge c;
  c.player = localId_.load();
  c.key = link.ephemeral->publicKey;
  c.name = handshake::SealName(options_.secret, false, c.key,
                               wire::ChallengeBinding(c, hello.keyCommitment),
                               links_detail::Utf8Of(PlayerName(localId_.load())));
  SendControl(link.peer, wire::BuildChallenge(c));
}

void SessionCore::OnChallenge(Link& link, const wire::Challenge& c) {
  if (c.player == 0 || c.player == localId_.load())
    return Refuse(link, wire::RefuseReason::Protocol);
  const auto name = handshake::OpenName(options_.secret, false, c.key,
                                        wire::ChallengeBinding(c, link.commitment), c.name);
  if (!name) return Refuse(link, wire::RefuseReason::WrongSecret);
  if (QString::fromUtf8(*name) != options_.expectedPeer)
    return Refuse(link, wire::RefuseReason::WrongName);
  // A dial runs few exchanges as well: one who hosts in the callee's place gets few tries.
  if (exchanges_.load() >= static_cast<std::size_t>(std::max(options_.keyExchanges, 0)))
    return Refuse(link, wire::RefuseReason::Spent);
  ++exchanges_;
  link.keys = std::make_unique<handshake::Keys>();
  const auto t = TranscriptOf(localId_.load(), link.ephemeral->publicKey, c.player, c.key);
  const bool derived =
      handshake::Derive(true, *link.ephemeral, c.key, options_.secret, t, link.keys.get());
  const handshake::Key ownKey = link.ephemeral->publicKey;
  link.ephemeral.reset();
  if (!derived) return Refuse(link, wire::RefuseReason::Protocol);
  link.datagrams =
      std::make_unique<DatagramSeal>(link.keys->diallerToHost, link.keys->hostToDialler);
  link.player = c.player;
  link.name = *name;
  link.state = Link::State::AwaitAccept;
  SendControl(link.peer,
              wire::BuildProof(ownKey, handshake::SealIdentity(identity_, true, *link.keys)));
}

void SessionCore::OnProof(Link& link, const handshake::Key& key,
                          const handshake::SealedIdentity& sealed) {
  if (admittedOnce_) return Refuse(link, wire::RefuseReason::Full);
  // The key the Hello committed to, and no other.
  if (handshake::Commitment(key) != link.commitment)
    return Refuse(link, wire::RefuseReason::Protocol);
  link.keys = std::make_unique<handshake::Keys>();
  const auto t = TranscriptOf(link.player, key, localId_.load(), link.ephemeral->publicKey);
  const bool derived =
      handshake::Derive(false, *link.ephemeral, key, options_.secret, t, link.keys.get());
  link.ephemeral.reset();
  if (!derived) return Refuse(link, wire::RefuseReason::Protocol);
  // The dialler tags its datagrams once it took the Accept; the host once one of them opened.
  link.datagrams =
      std::make_unique<DatagramSeal>(link.keys->hostToDialler, link.keys->diallerToHost);
  link.key = handshake::OpenIdentity(sealed, true, *link.keys);
  if (link.key.isEmpty()) return Refuse(link, wire::RefuseReason::WrongSecret);
  CheckKey(link);
}

void SessionCore::OnAccept(Link& link, const handshake::SealedIdentity& sealed) {
  link.key = handshake::OpenIdentity(sealed, false, *link.keys);
  if (link.key.isEmpty()) return Refuse(link, wire::RefuseReason::WrongSecret);
  CheckKey(link);
}

void SessionCore::CheckKey(Link& link) {
  if (options_.peerKey.isEmpty() || options_.peerKey == link.key) return GoOn(link);
  // Another key than the one kept for this user: the user decides, and the other side is
  // told to wait that long. While another connection is asked about, this one waits its turn.
  link.state = Link::State::AwaitTrust;
  link.asked = false;
  link.deadline = Clock::now() + std::chrono::milliseconds(options_.trustTimeoutMs);
  SendControl(link.peer, wire::BuildHold(static_cast<std::uint32_t>(options_.trustTimeoutMs)));
  AskNext();
}

void SessionCore::AskNext() {
  std::size_t waiting = 0;
  bool open = false;
  Link* next = nullptr;
  for (const auto& l : links_) {
    // One that was let on is waited for: once it is in, the others are refused unasked.
    if (l->state == Link::State::AwaitConfirm) open = true;
    if (l->state != Link::State::AwaitTrust) continue;
    ++waiting;
    if (l->asked) open = true;
    if (!l->asked && (!next || l->since < next->since)) next = l.get();
  }
  if (next && role_ == Role::Host && admittedOnce_) {
    for (const auto& l : links_)
      if (l->state == Link::State::AwaitTrust) Refuse(*l, wire::RefuseReason::Full);
    awaiting_ = 0;
    return;
  }
  awaiting_ = waiting;
  if (open || !next) return;
  next->asked = true;
  next->deadline = Clock::now() + std::chrono::milliseconds(options_.trustTimeoutMs);
  SendControl(next->peer, wire::BuildHold(static_cast<std::uint32_t>(options_.trustTimeoutMs)));
  const QString name = QString::fromUtf8(next->name);
  const QByteArray key = next->key;
  Notify([&] { handler_.PeerKeyChanged(name, key); });
}

void SessionCore::GoOn(Link& link) {
  if (role_ == Role::Host)
    HostAccept(link);
  else
    DiallerAdmit(link);
}

void SessionCore::OnKeyAnswer(const QByteArray& key, bool trust) {
  // Only the connection whose key the question showed: never one that came meanwhile.
  Link* asking = nullptr;
  for (const auto& l : links_)
    if (l->state == Link::State::AwaitTrust && l->asked && l->key == key) asking = l.get();
  if (!asking) return;
  if (!trust)
    Refuse(*asking, wire::RefuseReason::WrongKey);
  else if (role_ == Role::Host && admittedOnce_)
    Refuse(*asking, wire::RefuseReason::Full);
  else
    GoOn(*asking);
  AskNext();
}

void SessionCore::CheckSpent() {
  if (role_ != Role::Host || spentTold_ || admittedOnce_ ||
      exchanges_.load() < static_cast<std::size_t>(std::max(options_.keyExchanges, 0)))
    return;
  for (const auto& l : links_)
    if (l->state == Link::State::AwaitProof || l->state == Link::State::AwaitTrust ||
        l->state == Link::State::AwaitConfirm)
      return;
  spentTold_ = true;
  Notify([&] { handler_.ExchangesSpent(); });
}

void SessionCore::OnHold(Link& link, std::uint32_t ms) {
  const auto wait =
      std::min<std::uint32_t>(ms, static_cast<std::uint32_t>(options_.trustTimeoutMs));
  link.deadline = Clock::now() + std::chrono::milliseconds(wait + links_detail::kHoldSlackMs);
}

void SessionCore::HostAccept(Link& link) {
  link.state = Link::State::AwaitConfirm;
  link.deadline = Clock::now() + std::chrono::milliseconds(options_.connectTimeoutMs);
  link.sealer = std::make_unique<Sealer>(link.keys->hostToDialler, link.keys->diallerToHost);
  SendControl(link.peer, wire::BuildAccept(handshake::SealIdentity(identity_, false, *link.keys)));
}

void SessionCore::OnConfirm(Link& link, const handshake::ConfirmTag& tag) {
  if (admittedOnce_) return Refuse(link, wire::RefuseReason::Full);
  if (!handshake::CheckConfirm(tag, *link.keys))
    return Refuse(link, wire::RefuseReason::WrongSecret);
  Admit(link);
  const PlayerInfo remote{link.player, false, QString::fromUtf8(link.name), link.key,
                          link.authString};
  Notify([&] { handler_.PlayerCreated(remote); });
}

void SessionCore::DiallerAdmit(Link& link) {
  // The host has shown it holds the call's secret: from the Confirm on, every datagram of this
  // side is tagged, and nothing untagged from the host is taken any more.
  link.datagrams->sending = true;
  link.datagrams->receiving = true;
  // Confirm goes out before anything the handler may send on the data channels.
  SendControl(link.peer, wire::BuildConfirm(handshake::MakeConfirm(*link.keys)));
  link.sealer = std::make_unique<Sealer>(link.keys->diallerToHost, link.keys->hostToDialler);
  Admit(link);
  localAnnounced_ = true;
  const PlayerInfo local{localId_.load(), true, PlayerName(localId_.load())};
  const PlayerInfo remote{link.player, false, QString::fromUtf8(link.name), link.key,
                          link.authString};
  dialling_ = nullptr;
  Notify([&] { handler_.PlayerCreated(local); });
  Notify([&] { handler_.PlayerCreated(remote); });
  EndConnect(kOk);
}

void SessionCore::Admit(Link& link) {
  link.state = Link::State::Admitted;
  link.authString = handshake::AuthString(*link.keys);
  link.keys.reset();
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
}

void SessionCore::OnData(Link& link, int channel, const std::uint8_t* data, std::size_t size) {
  if (channel != wire::kChannelOf[0] && channel != wire::kChannelOf[1]) return;
  if (link.state == Link::State::Leaving) return;
  // The dialler's Confirm travels on another channel than its data and may come after it; its
  // data, sealed under this exchange's keys, confirms as well.
  std::vector<std::uint8_t> plain;
  if (&link != remote_) {
    if (link.state != Link::State::AwaitConfirm || !link.sealer || admittedOnce_ ||
        link.sealer->Open(channel, data, size, &plain) != Sealer::Outcome::Opened)
      return Refuse(link, wire::RefuseReason::Protocol);
    Admit(link);
    const PlayerInfo remote{link.player, false, QString::fromUtf8(link.name), link.key,
                            link.authString};
    Notify([&] { handler_.PlayerCreated(remote); });
  } else {
    switch (link.sealer->Open(channel, data, size, &plain)) {
      case Sealer::Outcome::Opened:
        break;
      case Sealer::Outcome::Unopened:
        ++unopened_;
        return;
      case Sealer::Outcome::Replayed:
        ++replayed_;
        return;
    }
  }
  const Priority priority = channel == wire::kChannelOf[1] ? Priority::High : Priority::Normal;
  MessageAssembly& assembly = *link.channels[static_cast<int>(priority)];
  if (assembly.Add(plain.data(), plain.size()) != MessageAssembly::Step::Complete) return;
  const BufferHandle handle = buffers_.Put(assembly.Take());
  const std::vector<char>* bytes = buffers_.Find(handle);
  ReceivedMessage m{link.player, bytes->data(), bytes->size(), handle, priority};
  bool kept = false;
  Notify([&] { kept = handler_.Received(m); });
  if (!kept) buffers_.Return(handle);
}

}  // namespace peer
