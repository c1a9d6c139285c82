#include "client/calls/peerchannel.h"

#include "client/calls/peerhandover.h"
#include "client/calls/peerkeyquestion.h"
#include "client/calls/peerpacket.h"

std::atomic<bool> VideoWaitForKeyFrame{false};

namespace peerchannel_detail {

std::mutex injectorLock;
RemoteMouseInjector injector;

RemoteMouseInjector CurrentInjector() {
  std::lock_guard lock(injectorLock);
  return injector;
}

unsigned MessageOf(std::int32_t type) {
  switch (type) {
    case PeerAudioPacketType:
      return win::WM_PEER_AUDIO;
    case PeerVideoPacketType:
      return win::WM_PEER_VIDEO;
    case PeerCommandPacketType:
      return win::WM_PEER_CONTROL;
    default:
      return win::WM_PEER_DATA;
  }
}

}  // namespace peerchannel_detail

bool TakenByAFeature(const PeerPacketView& v) {
  const PeerPacketTable& t = PeerPackets();
  switch (v.type) {
    case PeerAudioPacketType:
      return t.TakesAudio();
    case PeerVideoPacketType:
      return t.TakesVideo();
    case PeerCommandPacketType:
      return v.n > 0 && t.TakesCommand(v.payload[0]);
    case PeerDataPacketType:
      return t.TakesData(v.kind);
    default:
      return false;
  }
}

void SetRemoteMouseInjector(RemoteMouseInjector injector) {
  std::lock_guard lock(peerchannel_detail::injectorLock);
  peerchannel_detail::injector = std::move(injector);
}

ReceivedPeerPacket::~ReceivedPeerPacket() {
  if (channel && buffer) channel->Session().ReturnBuffer(buffer);
}

PeerPostTarget::PeerPostTarget(QObject* target) : shared_(std::make_shared<Shared>()) {
  shared_->target = target;
  if (!target) return;
  std::weak_ptr<Shared> weak = shared_;
  watch_ = QObject::connect(target, &QObject::destroyed, [weak] {
    if (auto s = weak.lock()) {
      std::lock_guard lock(s->mu);
      s->target = nullptr;
    }
  });
}

PeerPostTarget::~PeerPostTarget() {
  QObject::disconnect(watch_);
}

bool PeerPostTarget::Post(std::unique_ptr<win::AppMessage> message) {
  std::lock_guard lock(shared_->mu);
  return win::postAppMessage(shared_->target, std::move(message));
}

bool PeerPostTarget::Call(std::function<void()> work) {
  std::lock_guard lock(shared_->mu);
  if (!shared_->target) return false;
  win::postCall(shared_->target, std::move(work));
  return true;
}

PeerChannel::PeerChannel(std::uint64_t generation, PeerChannelSetup setup)
    : generation_(generation), setup_(std::move(setup)), target_(setup_.target) {
  peer::SessionOptions o;
  // The application's identity {02AE835D-9179-485F-8343-901D327CE794}, in its byte order.
  o.application = {0x5D, 0x83, 0xAE, 0x02, 0x79, 0x91, 0x5F, 0x48,
                   0x83, 0x43, 0x90, 0x1D, 0x32, 0x7C, 0xE7, 0x94};
  o.sessionName = QStringLiteral("Video Chat");
  o.playerName = setup_.ownName;
  o.expectedPeer = setup_.expectedPeer;
  o.secret = setup_.secret;
  o.identityPublic = setup_.identity.publicKey;
  o.identitySecret = setup_.identity.secretKey;
  o.peerKey = setup_.peerKey;
  o.peerHosts = setup_.peerHosts;
  o.connectTimeoutMs = setup_.connectTimeoutMs;
  o.peerTimeoutMs = setup_.peerTimeoutMs;
  session_ = std::make_unique<peer::Session>(*this, std::move(o));
}

PeerChannel::~PeerChannel() {
  session_->Close();
}

std::optional<peer::HostAnswer> PeerChannel::KeptAnswer() const {
  std::lock_guard lock(mu_);
  return answer_;
}

QString PeerChannel::AuthString() const {
  std::lock_guard lock(mu_);
  return authString_;
}

void PeerChannel::ForgetAnswer() {
  std::lock_guard lock(mu_);
  answer_.reset();
}

bool PeerChannel::WaitConnectComplete(int ms) {
  std::unique_lock lock(mu_);
  if (!connectDone_.wait_for(lock, std::chrono::milliseconds(ms),
                             [this] { return connectSignalled_; }))
    return false;
  connectSignalled_ = false;
  return true;
}

bool PeerChannel::Post(unsigned msg, std::uintptr_t wParam,
                       std::unique_ptr<ReceivedPeerPacket> packet) {
  return target_.Post(std::make_unique<PeerPost>(msg, generation_, wParam, std::move(packet)));
}

void PeerChannel::ConnectComplete(peer::Result result) {
  connectResult_ = result;
  // The host gave out its exchanges, or this dial ran its own: the user is to hear of it.
  if (result == peer::kErrSpent) Post(win::WM_PEER_CONNECT_FAILED, kExchangesSpent);
  {
    std::lock_guard lock(mu_);
    connectSignalled_ = true;
  }
  connectDone_.notify_all();
}

void PeerChannel::HostFound(const peer::HostAnswer& answer) {
  // Only the first answer is kept; the check and the keeping are one step under the lock.
  std::lock_guard lock(mu_);
  if (hostFound_.load()) return;
  answer_ = answer;
  hostFound_ = true;
}

void PeerChannel::HostSearchEnded(peer::AsyncHandle, peer::Result) {
  // A channel runs one search. Without an answer the main thread ends the attempt; the timer
  // item that polls for the answer is the main thread's to stop.
  enumeration = 0;
  if (!hostFound_.load()) Post(win::WM_PEER_CONNECT_FAILED);
}

void PeerChannel::PlayerCreated(const peer::PlayerInfo& player) {
  // A key the other party showed for the first time, or one the user trusted: kept for the
  // next call.
  if (!player.local && !player.key.isEmpty() && player.key != setup_.peerKey) {
    const std::int32_t account = setup_.ownName.toInt(), contact = setup_.expectedPeer.toInt();
    const QByteArray key = player.key;
    target_.Call([account, contact, key] { KeepPeerKey(account, contact, key); });
  }
  contexts_.Add(player.id, player.name);
  if (player.local) {
    localPlayer_ = player.id;
  } else {
    {
      std::lock_guard lock(mu_);
      authString_ = player.authString;
    }
    remotePlayer_ = player.id;
  }
  ++playerCount_;
  Post(win::WM_PEER_PLAYERS);
}

void PeerChannel::PlayerDestroyed(peer::PlayerId player) {
  contexts_.Remove(player);
  --playerCount_;
  Post(win::WM_PEER_PLAYERS);
}

void PeerChannel::PeerKeyChanged(const QString& name, const QByteArray& key) {
  std::weak_ptr<PeerChannel> weak = weak_from_this();
  const QByteArray kept = setup_.peerKey;
  target_.Call([weak, name, key, kept] { AskAboutChangedPeerKey(weak, name, key, kept); });
}

void PeerChannel::ExchangesSpent() {
  Post(win::WM_PEER_CONNECT_FAILED, kExchangesSpent);
}

bool PeerChannel::Received(const peer::ReceivedMessage& m) {
  // Only the admitted remote player's packets count; the session lets no one else in, and
  // this keeps it so should that ever change.
  if (m.sender == 0 || m.sender != remotePlayer_.load()) return false;
  const PeerPacketView v = ReadPeerPacket(m.data, m.size);
  switch (v.verdict) {
    case PeerPacketVerdict::Unknown:
    case PeerPacketVerdict::Drop:
      return false;
    case PeerPacketVerdict::DropVideo:
      VideoWaitForKeyFrame = true;
      return false;
    case PeerPacketVerdict::RemoteMouse:
      if (auto inject = peerchannel_detail::CurrentInjector())
        inject(v.mouse.message, v.mouse.x, v.mouse.y);
      return false;
    case PeerPacketVerdict::Post:
      break;
  }
  // What no feature takes is given back here: it never waits in the main thread's queue.
  if (!TakenByAFeature(v)) return false;
  // While the channel is being freed no packet starts on its way.
  std::shared_ptr<PeerChannel> self = weak_from_this().lock();
  if (!self) return false;
  auto packet = std::make_unique<ReceivedPeerPacket>();
  packet->channel = self;
  packet->buffer = m.buffer;
  packet->data = m.data;
  packet->size = m.size;
  if (Post(peerchannel_detail::MessageOf(v.type), m.sender, std::move(packet))) return true;
  return false;
}
