#include "platform/peer/sessioncore.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "platform/peer/admission.h"
#include "platform/peer/enetframe.h"

namespace peer {

namespace core_detail {

// ENet's callbacks carry no user pointer; each service thread serves one session.
thread_local SessionCore* tlsCore = nullptr;

// Chunk bytes handed to ENet and not yet acknowledged. Enough to keep a fast link busy, and
// small enough that a high-priority message waits behind little of a long transfer.
constexpr std::size_t kBudget = 96 * 1024;
// Links that have not proved themselves, one per address for a short while each, counted
// from their first CONNECT: when they are all taken, a new address takes the place of one
// of them picked at random among those that came least far (Evictable). Room enough that a
// flood from 64 sockets leaves the real dialler a place.
constexpr std::size_t kUnprovenLinks = 128;
// Host: the remote player, the unproven links, and one to spare.
constexpr std::size_t kHostPeers = kUnprovenLinks + 2;
constexpr std::size_t kDiallerPeers = 2;
constexpr std::size_t kMaxEnetPacket = wire::kChunkPayload + 64;
// ENet's datagrams stay at its usual size with the trailer that authenticates them.
constexpr enet_uint32 kMtu = ENET_HOST_DEFAULT_MTU - DatagramSeal::kTrailer;
constexpr int kIdleWaitMs = 50;
constexpr int kBusyWaitMs = 5;
// Events handled in one turn before the requests and the sends get their turn.
constexpr int kEventsPerTurn = 512;
// In front of each sealed chunk given to ENet, and not sent: what its acknowledgement counts.
constexpr std::size_t kChunkMeta = 8;

// Whether ENet is there and initialised. The program loads it (and libsodium) when a session
// first starts; without it every session refuses to start.
bool EnetReady() {
  static const bool ok = enet_initialize() == 0;
  return ok;
}

QByteArray Utf8Name(const QString& name) {
  return name.toUtf8().left(wire::kMaxNameBytes);
}

ENetAddress ToEnet(const Endpoint& e) {
  ENetAddress a;
  a.host = qToBigEndian(e.ipv4);
  a.port = e.port;
  return a;
}

}  // namespace core_detail

using core_detail::tlsCore;

QString Endpoint::toString() const {
  return QStringLiteral("%1.%2.%3.%4:%5")
      .arg(ipv4 >> 24)
      .arg((ipv4 >> 16) & 0xFF)
      .arg((ipv4 >> 8) & 0xFF)
      .arg(ipv4 & 0xFF)
      .arg(port);
}

SessionCore::SessionCore(Handler& handler, SessionOptions options)
    : handler_(handler), options_(std::move(options)) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

SessionCore::~SessionCore() {
  Close();
  if (thread_.joinable()) thread_.join();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void SessionCore::SetPlayerName(const QString& name) {
  std::lock_guard lock(mu_);
  if (!started_) options_.playerName = name;
}

QString SessionCore::PlayerName(PlayerId player) const {
  std::lock_guard lock(mu_);
  if (player != 0 && player == localId_.load()) return options_.playerName;
  if (player != 0 && player == remoteId_.load()) return remoteName_;
  return {};
}

Result SessionCore::Host(std::uint16_t localPort) {
  return Start(Role::Host, localPort, core_detail::kHostPeers);
}

Result SessionCore::FindHost(const QString& address, std::uint16_t port, std::uint16_t localPort,
                             int attempts, int retryIntervalMs, AsyncHandle* handle) {
  if (attempts < 1 || retryIntervalMs < 0 || port == 0) return kErrInvalidParam;
  // The address is read by ENet itself: without it, the start fails as it would for a host.
  if (!core_detail::EnetReady()) return kErrNotReady;
  Search s;
  if (enet_address_set_host_ip(&s.target, address.toLatin1().constData()) != 0)
    return kErrAddressing;
  s.target.port = port;
  if (!PeerMayBeAt(s.target.host)) return kErrAddressing;
  s.attemptsLeft = attempts;
  s.intervalMs = retryIntervalMs > 0 ? retryIntervalMs : Session::kDefaultRetryIntervalMs;
  s.nonce = admission::RandomPlayerId();
  s.next = Clock::now();
  {
    std::lock_guard lock(mu_);
    s.handle = nextHandle_++;
  }
  const Result r = Start(Role::Dialler, localPort, core_detail::kDiallerPeers, s);
  if (r < 0) return r;
  if (handle) *handle = s.handle;
  return kPending;
}

Result SessionCore::Start(Role role, std::uint16_t localPort, std::size_t peers,
                          std::optional<Search> search) {
  std::lock_guard lock(mu_);
  if (started_ || closed_) return kErrNotReady;
  if (wakeFd_ < 0 || !core_detail::EnetReady() || !handshake::Ready()) return kErrNotReady;
  identity_.publicKey = options_.identityPublic;
  identity_.secretKey = options_.identitySecret;
  if (!identity_.valid()) identity_ = handshake::Identity::Make();
  if (!identity_.valid()) return kErrNotReady;
  ENetAddress address;
  address.host = ENET_HOST_ANY;
  address.port = localPort;
  host_ = enet_host_create(&address, peers, wire::kChannelCount, 0, 0);
  if (!host_) return kErrAddressing;
  // ENet numbers its connects from a seed of the host's address and the second it was made,
  // so two programs made alike in one second number theirs alike, and the host turns away a
  // connect whose number another link already has. The numbers come from the system instead.
  host_->randomSeed = QRandomGenerator::system()->generate();
  host_->intercept = &SessionCore::InterceptDatagram;
  host_->checksum = &SessionCore::ConnectionField;
  host_->mtu = core_detail::kMtu;
  outgoing_.resize(ENET_PROTOCOL_MAXIMUM_MTU + DatagramSeal::kTrailer);
  host_->maximumPacketSize = core_detail::kMaxEnetPacket;
  host_->maximumWaitingData = 2 * options_.maxMessageSize;
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  localPort_ = bound.port;
  localId_ = admission::RandomPlayerId();
  role_ = role;
  search_ = search;
  started_ = true;
  thread_ = std::thread([self = shared_from_this()] { self->Run(); });
  serviceThread_ = thread_.get_id();
  return kOk;
}

Result SessionCore::Connect(const HostAnswer& answer) {
  std::lock_guard lock(mu_);
  if (!started_ || closed_ || role_ != Role::Dialler) return kErrNotReady;
  if (remoteId_.load() != 0 || requests_.connect || connecting_) return kErrNotReady;
  if (!admission::PeerMayBeAt(options_.peerHosts, answer.host.ipv4)) return kErrAddressing;
  requests_.connect = answer;
  connecting_ = true;
  Wake();
  return kPending;
}

Result SessionCore::SendTo(PlayerId player, const char* data, std::size_t size, Priority priority) {
  if (!data || size == 0 || size > options_.maxMessageSize) return kErrInvalidParam;
  if (player == 0 || player == localId_.load()) return kErrInvalidParam;
  if (player != remoteId_.load() || stop_.load()) return kErrNoConnection;
  queue_.Push(priority, data, size);
  Wake();
  return kOk;
}

QueueInfo SessionCore::SendQueueOf(PlayerId player, Priority priority) const {
  if (player == 0 || player != remoteId_.load()) return {};
  return queue_.Info(priority);
}

void SessionCore::ReturnBuffer(BufferHandle buffer) {
  // The service thread may be holding back for want of room.
  if (buffers_.Return(buffer)) Wake();
}

void SessionCore::AnswerKeyQuestion(const QByteArray& key, bool trust) {
  std::lock_guard lock(mu_);
  if (!started_ || closed_) return;
  requests_.keyAnswers.emplace_back(key, trust);
  Wake();
}

bool SessionCore::HoldingBack() const {
  return buffers_.Outstanding() >= options_.maxHeldMessages ||
         buffers_.OutstandingBytes() >= options_.maxHeldBytes;
}

Result SessionCore::Cancel(AsyncHandle handle) {
  std::lock_guard lock(mu_);
  if (!started_ || closed_) return kErrNotReady;
  if (handle == 0)
    requests_.cancelAll = true;
  else
    requests_.cancel.push_back(handle);
  Wake();
  return kOk;
}

void SessionCore::Close() {
  std::unique_lock lock(mu_);
  if (closed_) return;
  closed_ = true;
  if (!started_) return;
  if (std::this_thread::get_id() == serviceThread_) {
    // From inside a handler call: the thread ends after it, without calling the handler again,
    // and frees the session itself if this was the last reference.
    abandoned_ = true;
    stop_ = true;
    thread_.detach();
    return;
  }
  lock.unlock();
  stop_ = true;
  Wake();
  if (thread_.joinable()) thread_.join();
}

void SessionCore::Wake() {
  const std::uint64_t one = 1;
  if (wakeFd_ >= 0) (void)::write(wakeFd_, &one, sizeof one);
}

void SessionCore::Run() {
  tlsCore = this;
  if (role_ == Role::Host) {
    localAnnounced_ = true;
    const PlayerInfo local{localId_.load(), true, PlayerName(localId_.load())};
    Notify([&] { handler_.PlayerCreated(local); });
  }
  while (!stop_.load()) {
    ServiceOnce();
    if (stop_.load()) break;
    WaitForWork();
  }
  TearDown();
  tlsCore = nullptr;
}

void SessionCore::ServiceOnce() {
  ENetEvent e;
  // While the user holds as much as it may, nothing more is read: the peer's sends wait for
  // their acknowledgements and slow down.
  for (int i = 0; i < core_detail::kEventsPerTurn && !stop_.load() && !HoldingBack(); ++i) {
    if (enet_host_service(host_, &e, 0) <= 0) break;
    GiveArrivalALink();
    OnEvent(e);
  }
  GiveArrivalALink();
  if (stop_.load()) return;
  TakeRequests();
  RunTimers(Clock::now());
  Feed();
  enet_host_flush(host_);
}

bool SessionCore::Busy() const {
  if (handed_ > 0 || !queue_.Empty() || search_ || dialling_) return true;
  return std::any_of(links_.begin(), links_.end(),
                     [](const auto& l) { return l->state != Link::State::Admitted; });
}

void SessionCore::WaitForWork() {
  pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {host_->socket, POLLIN, 0}};
  const bool holding = HoldingBack();
  ::poll(fds, holding ? 1 : 2,
         Busy() || holding ? core_detail::kBusyWaitMs : core_detail::kIdleWaitMs);
  if (fds[0].revents & POLLIN) {
    std::uint64_t count;
    (void)::read(wakeFd_, &count, sizeof count);
  }
}

void SessionCore::TakeRequests() {
  Requests r;
  {
    std::lock_guard lock(mu_);
    r = std::move(requests_);
    requests_ = Requests();
  }
  if (r.connect) StartConnect(*r.connect);
  for (const auto& [key, trust] : r.keyAnswers) OnKeyAnswer(key, trust);
  if (r.cancelAll) {
    if (search_) EndSearch(kErrCancelled);
    if (dialling_) EndConnect(kErrCancelled);
    queue_.DropWaiting();
  }
  for (AsyncHandle h : r.cancel)
    if (search_ && search_->handle == h) EndSearch(kErrCancelled);
}

void SessionCore::RunTimers(Clock::time_point now) {
  if (search_) {
    Search& s = *search_;
    if (s.attemptsLeft > 0 && now >= s.next) {
      const QByteArray q = wire::BuildQuery({options_.application, s.nonce});
      ENetBuffer b;
      b.data = const_cast<char*>(q.constData());
      b.dataLength = static_cast<std::size_t>(q.size());
      enet_socket_send(host_->socket, &s.target, &b, 1);
      --s.attemptsLeft;
      s.next = now + std::chrono::milliseconds(s.intervalMs);
      s.end = s.next;
    } else if (s.attemptsLeft == 0 && now >= s.end) {
      EndSearch(kErrTimedOut);
    }
  }
  // Links that did not finish their admission in time, and refused ones that do not leave.
  std::vector<Link*> late;
  for (const auto& l : links_)
    if (l->state != Link::State::Admitted && now >= l->deadline) late.push_back(l.get());
  for (Link* l : late) {
    // No answer on a changed key is a no.
    if (l->state == Link::State::AwaitTrust) {
      Refuse(*l, wire::RefuseReason::WrongKey);
      continue;
    }
    const bool wasDialling = l == dialling_;
    // Whether or not ENet ever reported it: a connect that never finished goes too, and is
    // told so.
    if (l->peer->data == l) enet_peer_disconnect_now(l->peer, 0);
    DropLink(l);
    if (wasDialling) EndConnect(kErrTimedOut);
  }
  // A question whose link went (it left, or its time ran out) lets the next one be asked.
  AskNext();
  CheckSpent();
}

void SessionCore::Feed() {
  if (!remote_) {
    if (!queue_.Empty()) queue_.Clear();
    return;
  }
  while (handed_ < core_detail::kBudget) {
    auto chunk = queue_.Take();
    if (!chunk) break;
    const int channel = wire::kChannelOf[static_cast<int>(chunk->priority)];
    const std::size_t payload =
        chunk->size - wire::ChunkHeaderSize(chunk->bytes[0] & wire::kChunkFirst);
    const std::size_t size = chunk->size + Sealer::kOverhead;
    // What the acknowledgement counts goes in front of the sealed bytes, outside the packet.
    auto* raw = new std::uint8_t[core_detail::kChunkMeta + size];
    raw[0] = chunk->bytes[0];
    qToLittleEndian(static_cast<std::uint32_t>(payload), raw + 1);
    remote_->sealer->Seal(channel, chunk->bytes.get(), chunk->size, raw + core_detail::kChunkMeta);
    ENetPacket* p = enet_packet_create(raw + core_detail::kChunkMeta, size,
                                       ENET_PACKET_FLAG_RELIABLE | ENET_PACKET_FLAG_NO_ALLOCATE);
    if (!p) {
      delete[] raw;
      queue_.Acknowledged(chunk->priority, payload, chunk->last);
      continue;
    }
    p->freeCallback = &SessionCore::PacketFreed;
    p->userData = this;
    handed_ += size;
    if (enet_peer_send(remote_->peer, static_cast<enet_uint8>(channel), p) < 0)
      enet_packet_destroy(p);
  }
}

void SessionCore::PacketFreed(ENetPacket* packet) {
  auto* core = static_cast<SessionCore*>(packet->userData);
  std::uint8_t* raw = packet->data - core_detail::kChunkMeta;
  const std::uint8_t flags = raw[0];
  const std::size_t payload = qFromLittleEndian<std::uint32_t>(raw + 1);
  core->queue_.Acknowledged((flags & wire::kChunkHigh) ? Priority::High : Priority::Normal, payload,
                            flags & wire::kChunkLast);
  core->handed_ -= packet->dataLength;
  delete[] raw;
  packet->data = nullptr;
}

int SessionCore::InterceptDatagram(ENetHost* host, ENetEvent*) {
  SessionCore* core = tlsCore;
  if (!core || core->host_ != host) return 0;
  return core->OnDatagram(host->receivedAddress, host->receivedData, &host->receivedDataLength) ? 1
                                                                                                : 0;
}

enet_uint32 ENET_CALLBACK SessionCore::ConnectionField(const ENetBuffer* buffers,
                                                       std::size_t count) {
  const enet_uint32 field = enetframe::ConnectionField(buffers, count);
  // ENet calls this hook last before it gives a datagram to the socket, with its own buffers
  // when it sends: the moment to add the trailer. The value returned is the field that is
  // already in the datagram, so that ENet writing it back changes nothing.
  SessionCore* core = tlsCore;
  if (core && core->host_ && buffers == core->host_->buffers) core->SealOutgoing(field);
  return field;
}

void SessionCore::SealOutgoing(std::uint32_t connection) {
  if (connection == 0) return;
  Link* link = remote_ && remote_->peer->connectID == connection ? remote_ : nullptr;
  for (auto it = links_.begin(); !link && it != links_.end(); ++it)
    if ((*it)->peer->connectID == connection) link = it->get();
  if (!link || !link->datagrams || !link->datagrams->sending) return;
  std::size_t size = 0;
  for (std::size_t i = 0; i < host_->bufferCount; ++i) size += host_->buffers[i].dataLength;
  if (size + DatagramSeal::kTrailer > outgoing_.size()) return;
  std::uint8_t* out = outgoing_.data();
  for (std::size_t i = 0, at = 0; i < host_->bufferCount; ++i) {
    std::memcpy(out + at, host_->buffers[i].data, host_->buffers[i].dataLength);
    at += host_->buffers[i].dataLength;
  }
  out[0] |= enetframe::kTagMark;
  host_->buffers[0].data = out;
  host_->buffers[0].dataLength = link->datagrams->Seal(out, size);
  host_->bufferCount = 1;
}

bool SessionCore::OnDatagram(const ENetAddress& from, std::uint8_t* data, std::size_t* size) {
  GiveArrivalALink();
  if (*size >= 2 && data[0] == 0xFF && data[1] == 0xFF) return OnSearchDatagram(from, data, *size);
  const auto head = enetframe::ReadHead(data, *size);
  if (!head) return true;
  if (head->peer == enetframe::kNoPeer) {
    // The dialler takes no connections; the host takes them within its limits.
    const auto id = enetframe::ConnectIdOf(data, *size);
    if (role_ != Role::Host || !id) return true;
    return !TakeConnect(from, *id);
  }
  if (head->peer >= host_->peerCount) return true;
  return !CheckTag(&host_->peers[head->peer], head->tagged, data, size);
}

bool SessionCore::CheckTag(ENetPeer* peer, bool tagged, std::uint8_t* data, std::size_t* size) {
  Link* link = LinkOf(peer);
  DatagramSeal* seal = link ? link->datagrams.get() : nullptr;
  if (!tagged) {
    // Untagged: only while the other side does not tag yet. ENet drops what is not its peer's.
    if (!seal || !seal->receiving) return true;
    ++datagrams_;
    return false;
  }
  if (!seal || seal->Open(data, *size) != DatagramSeal::Outcome::Opened) {
    ++datagrams_;
    return false;
  }
  // ENet reads it as it was before the trailer and the mark.
  data[0] &= static_cast<std::uint8_t>(~enetframe::kTagMark);
  *size -= DatagramSeal::kTrailer;
  // The dialler tags once it took the host's Accept: the host now tags too, and from here on
  // each side takes nothing else.
  seal->receiving = true;
  seal->sending = true;
  return true;
}

bool SessionCore::TakeConnect(const ENetAddress& from, std::uint32_t connectId) {
  // Only from where the server said the peer is: a holder of the call's secret elsewhere gets
  // no exchange at all, nor a place among the unproven links. ENet's copies of one connect
  // are counted once.
  if (!PeerMayBeAt(from.host)) {
    const Arrival refused{from, connectId, {}};
    if (!lastElsewhere_ || lastElsewhere_->connectId != connectId ||
        lastElsewhere_->from.host != from.host || lastElsewhere_->from.port != from.port)
      ++elsewhere_;
    lastElsewhere_ = refused;
    return false;
  }
  const auto sameAddress = [&](const ENetPeer* p) {
    return p->address.host == from.host && p->address.port == from.port;
  };
  // ENet sends its CONNECT again until it is answered, and drops the copies itself. Another
  // address with a link's connect id is turned away: the id tells the links apart.
  for (const auto& l : links_)
    if (l->peer->connectID == connectId) {
      if (sameAddress(l->peer)) return true;
      ++connects_;
      return false;
    }
  // One unproven link per address: a newer connection from the same place replaces it, so a
  // flood from one socket holds one link for a short while, and the others stay free.
  std::vector<Link*> same;
  for (const auto& l : links_)
    if (l->state != Link::State::Admitted && sameAddress(l->peer)) same.push_back(l.get());
  std::size_t unproven = 0;
  for (const auto& l : links_)
    if (l->state != Link::State::Admitted) ++unproven;
  if (same.empty() && unproven >= core_detail::kUnprovenLinks) {
    Link* out = Evictable();
    if (!out) {
      ++connects_;
      return false;
    }
    same.push_back(out);
    ++evicted_;
  }
  for (Link* l : same) {
    if (l->peer->data == l) enet_peer_reset(l->peer);
    DropLink(l);
  }
  arrival_ = Arrival{from, connectId, Clock::now()};
  return true;
}

SessionCore::Link* SessionCore::Evictable() const {
  // How far a link came without proving anything: one that was refused, one whose own
  // handshake did not finish (its address never answered), one that finished it, one whose
  // Hello was taken. A link that proved the call's secret is never pushed out.
  const auto rank = [](const Link& l) {
    switch (l.state) {
      case Link::State::Leaving:
        return 0;
      case Link::State::Connecting:
        return l.peer->state == ENET_PEER_STATE_CONNECTED ||
                       l.peer->state == ENET_PEER_STATE_CONNECTION_PENDING
                   ? 2
                   : 1;
      case Link::State::AwaitHello:
        return 2;
      case Link::State::AwaitProof:
        return 3;
      default:
        return -1;
    }
  };
  // At random among those that came least far: which one goes cannot be foreseen, so no
  // timing of a flood picks out the real dialler's link.
  int lowest = -1;
  std::vector<Link*> candidates;
  for (const auto& l : links_) {
    const int r = rank(*l);
    if (r < 0 || (lowest >= 0 && r > lowest)) continue;
    if (r != lowest) candidates.clear();
    lowest = r;
    candidates.push_back(l.get());
  }
  if (candidates.empty()) return nullptr;
  return candidates[QRandomGenerator::system()->bounded(static_cast<quint32>(candidates.size()))];
}

void SessionCore::GiveArrivalALink() {
  if (!arrival_) return;
  const Arrival a = *arrival_;
  arrival_.reset();
  for (std::size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer* p = &host_->peers[i];
    if (p->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || p->connectID != a.connectId ||
        p->address.host != a.from.host || p->address.port != a.from.port)
      continue;
    if (Link* stale = LinkOf(p)) DropLink(stale);
    NewLink(p, a.at);
    return;
  }
}

SessionCore::Link& SessionCore::NewLink(ENetPeer* peer, Clock::time_point since) {
  auto l = std::make_unique<Link>();
  l->peer = peer;
  l->state = Link::State::Connecting;
  l->since = since;
  l->deadline = since + std::chrono::milliseconds(options_.unprovenTimeoutMs);
  peer->data = l.get();
  links_.push_back(std::move(l));
  return *links_.back();
}

bool SessionCore::OnSearchDatagram(const ENetAddress& from, const std::uint8_t* data,
                                   std::size_t size) {
  if (role_ == Role::Host) {
    const auto q = wire::ParseQuery(data, size);
    if (q && q->application == options_.application && PeerMayBeAt(from.host)) {
      const QByteArray reply = wire::BuildReply(
          {options_.application, q->nonce, core_detail::Utf8Name(options_.sessionName)});
      ENetBuffer b;
      b.data = const_cast<char*>(reply.constData());
      b.dataLength = static_cast<std::size_t>(reply.size());
      enet_socket_send(host_->socket, &from, &b, 1);
    }
    return true;
  }
  const auto r = wire::ParseReply(data, size);
  // Only the host that was asked, with the nonce of this search, answers it.
  if (!r || !search_ || r->nonce != search_->nonce || r->application != options_.application ||
      from.host != search_->target.host || from.port != search_->target.port)
    return true;
  HostAnswer answer;
  answer.host = Endpoint{qFromBigEndian(from.host), from.port};
  answer.localPort = localPort_.load();
  answer.sessionName = QString::fromUtf8(r->sessionName);
  const AsyncHandle handle = search_->handle;
  search_.reset();
  Notify([&] { handler_.HostFound(answer); });
  Notify([&] { handler_.HostSearchEnded(handle, kOk); });
  return true;
}

void SessionCore::EndSearch(Result result) {
  const AsyncHandle handle = search_->handle;
  search_.reset();
  Notify([&] { handler_.HostSearchEnded(handle, result); });
}

void SessionCore::StartConnect(const HostAnswer& answer) {
  const ENetAddress a = core_detail::ToEnet(answer.host);
  ENetPeer* peer = enet_host_connect(host_, &a, wire::kChannelCount, 0);
  if (!peer) {
    EndConnect(kErrNoConnection);
    return;
  }
  enet_peer_timeout(peer, 0, options_.peerTimeoutMs, options_.peerTimeoutMs);
  auto link = std::make_unique<Link>();
  link->peer = peer;
  link->state = Link::State::Connecting;
  link->deadline = Clock::now() + std::chrono::milliseconds(options_.connectTimeoutMs);
  peer->data = link.get();
  dialling_ = link.get();
  links_.push_back(std::move(link));
}

void SessionCore::EndConnect(Result result) {
  if (dialling_ && result != kOk) {
    enet_peer_disconnect_now(dialling_->peer, 0);
    DropLink(dialling_);
  }
  dialling_ = nullptr;
  {
    std::lock_guard lock(mu_);
    connecting_ = false;
  }
  Notify([&] { handler_.ConnectComplete(result); });
}

bool SessionCore::PeerMayBeAt(std::uint32_t enetHost) const {
  return admission::PeerMayBeAt(options_.peerHosts, qFromBigEndian(enetHost));
}

SessionCore::Link* SessionCore::LinkOf(ENetPeer* peer) const {
  return peer ? static_cast<Link*>(peer->data) : nullptr;
}

void SessionCore::DropLink(Link* link) {
  if (!link) return;
  if (link->peer) link->peer->data = nullptr;
  if (link == remote_) remote_ = nullptr;
  if (link == dialling_) dialling_ = nullptr;
  links_.erase(std::remove_if(links_.begin(), links_.end(),
                              [link](const auto& l) { return l.get() == link; }),
               links_.end());
}

void SessionCore::OnEvent(const ENetEvent& e) {
  switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT:
      OnConnected(e.peer);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      OnDisconnected(e.peer);
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      if (Link* l = LinkOf(e.peer)) {
        if (e.channelID == wire::kControlChannel)
          OnControl(*l, e.packet->data, e.packet->dataLength);
        else
          OnData(*l, e.channelID, e.packet->data, e.packet->dataLength);
      }
      enet_packet_destroy(e.packet);
      break;
    default:
      break;
  }
}

void SessionCore::TearDown() {
  if (search_) EndSearch(kErrCancelled);
  if (dialling_) EndConnect(kErrCancelled);
  if (remote_) {
    const PlayerId id = remote_->player;
    enet_peer_disconnect_now(remote_->peer, 0);
    DropLink(remote_);
    remoteId_ = 0;
    Notify([&] { handler_.PlayerDestroyed(id); });
  }
  for (const auto& l : links_) {
    enet_peer_disconnect_now(l->peer, 0);
    l->peer->data = nullptr;
  }
  links_.clear();
  queue_.Clear();
  if (localAnnounced_) Notify([&] { handler_.PlayerDestroyed(localId_.load()); });
  enet_host_destroy(host_);
  host_ = nullptr;
}

}  // namespace peer
