/*
 * Keeps the process-wide call set-up state: one HolePunch driven through a MainWindowPunchSide,
 * the running FindPort thread, the last strategy and the socket already listened to. ConnectToPeer
 * picks a strategy and then hosts, arms timer item 3 to dial, or starts punching. Punching takes
 * the socket's datagrams, and its item 5 step comes back through StartSearch to launch a port
 * search. CallSignalling exposes CallSetup's fields to other features, and ResetCallSignalling
 * returns all of it to idle.
 */
#include "client/calls/callsignal.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtEndian>

#include "client/calls/callcomponents.h"
#include "client/calls/callsetup.h"
#include "client/calls/findport.h"
#include "client/calls/mainwindowpunchside.h"
#include "client/calls/peersession.h"
#include "client/calls/udpidentity.h"
#include "client/calls/udpprobesender.h"
#include "client/calls/udpregistration.h"
#include "client/l10n/language.h"
#include "client/seam/debuglog.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/timerpool.h"
#include "client/store/systemini.h"
#include "client/ui/debuglogwindow.h"
#include "client/ui/notices.h"
#include "platform/net/udpsocket.h"

namespace callsignal_detail {

constexpr int kNoticeTicks = 18;

// Empty unless a test set them through SetPortSearchTools; Sender and Clock then fall back to real
// ones.
PortSearchTools tools;
std::unique_ptr<FindPort> search;
CallStrategy lastStrategy;
QPointer<net::UdpSocket> listened;

// A new UdpProbeSender on each call, bound to whatever CallUdpSocket returns now, so probes follow
// a replaced socket.
std::shared_ptr<ProbeSender> Sender() {
  if (tools.sender) return tools.sender;
  return std::make_shared<UdpProbeSender>(CallUdpSocket(), OwnToken().toBytes());
}

std::shared_ptr<SearchClock> Clock() {
  if (tools.clock) return tools.clock;
  return std::make_shared<SteadySearchClock>();
}

// The datagrams of the call feature's socket come to the punching (once per socket).
void ListenToSocket() {
  net::UdpSocket* s = CallUdpSocket();
  // The QPointer turns null when the old socket is destroyed, so a new window's socket gets
  // connected; the same socket is never connected twice, which would deliver each datagram twice.
  if (!s || listened == s) return;
  listened = s;
  QObject::connect(s, &net::UdpSocket::datagramReceived, s,
                   [](const QByteArray& data, const net::Ipv4Address& from, quint16 port) {
                     // The socket reports a host-order address; HolePunch compares it with the
                     // server's network-order addresses, hence qToBigEndian.
                     NMUDP1DataReceived(data, qToBigEndian(from.toIPv4Address()), port);
                   });
}

// Declared ahead because `side` takes it; `side` comes before `punch`, which keeps a reference to
// it, so they are initialised in that order.
void StartSearch(std::uint16_t base);

MainWindowPunchSide side(Sender, StartSearch);
HolePunch punch(side, TestSettings{});

void StartSearch(std::uint16_t base) {
  // Joins the previous thread before `search` is replaced, so two searches never probe at once.
  StopPortSearch();
  CallSetup.predictionBase = base;
  PortSearchPlan plan;
  plan.publicIP = Registration.peerBlock.publicIP;
  plan.publicPort = Registration.peerBlock.publicPort;
  plan.tuning = SystemTuning();
  FindPort::Events events;
  events.trace = [](const QString& line) { DebugLog(line); };
  events.exhausted = [] { CallSetupTimedOut(); };
  events.failed = [] {
    ShowNotice(0, 0, QStringLiteral("Find port error, exit."), QStringLiteral("Warning"),
               kNoticeTicks);
  };
  QObject* context = MainWindowObject();
  if (!context) context = QCoreApplication::instance();
  // The thread reads the punch's found flag, which Datagram sets once the peer's probe arrives.
  search = std::make_unique<FindPort>(plan, Sender(), Clock(), punch.FoundFlag(), context,
                                      std::move(events));
  search->Start();
}

QString Dotted(std::uint32_t networkOrder) {
  return PeerAddressBlock::address(networkOrder).toString();
}

void ClearUpperMemo() {
  FlushDebugLog();
  if (TntForm3) TntForm3->Clear(DebugMemo::Upper);
}

}  // namespace callsignal_detail

HolePunch& Punch() {
  return callsignal_detail::punch;
}

const CallStrategy& LastCallStrategy() {
  return callsignal_detail::lastStrategy;
}

FindPort* CurrentPortSearch() {
  return callsignal_detail::search.get();
}

void SetPortSearchTools(PortSearchTools tools) {
  // The running search is stopped and joined first; only searches started afterwards use the new
  // tools.
  StopPortSearch();
  callsignal_detail::tools = std::move(tools);
}

void StopPortSearch() {
  // The stopped FindPort object stays, so CurrentPortSearch can still inspect it; the next
  // StartSearch or ResetCallSignalling frees it.
  if (!callsignal_detail::search) return;
  callsignal_detail::search->Stop();
  callsignal_detail::search->Join();
}

void ConnectToPeer(bool hostSide) {
  using namespace callsignal_detail;
  ClearUpperMemo();
  const PeerAddressBlock& b = Registration.peerBlock;
  // Example: this side reachable and the peer not gives score 2 and Host; both hidden gives 3 and
  // Punch, the only score NMUDP1DataReceived lets through.
  lastStrategy = ChooseCallStrategy(DirectlyReachable.load(), Registration.videoPort, b, hostSide);
  CallSetup.strategyScore = lastStrategy.score;
  CallSetup.requestPending = false;
  DebugLog(QStringLiteral("Video Connectting..."));
  DebugLog(QStringLiteral("temp = ") + QString::number(lastStrategy.score));
  DebugLog(QStringLiteral("publicIP : ") + Dotted(b.publicIP) + QStringLiteral(" publicPort : ") +
           QString::number(b.publicPort));
  DebugLog(QStringLiteral("privateIP : ") + Dotted(b.privateIP) +
           QStringLiteral(" privatePort : ") + QString::number(b.privatePort));
  DebugLog(QStringLiteral("socksIP : ") + Dotted(b.publicIP) + QStringLiteral(" socksPort : ") +
           QString::number(b.socksPort));
  side.StopSetupTimer();
  switch (lastStrategy.step) {
    case CallStep::Host:
      ClosePeerSession(true);
      HostCall();
      return;
    case CallStep::Dial:
      CallSetup.remoteAddressText = Dotted(lastStrategy.dialIP);
      CallSetup.remotePortText = QString::number(lastStrategy.dialPort);
      ClosePeerSession(true);
      // The dial happens when item 3 fires; its handler disables the item again and calls
      // DialCall.
      if (TQVTimerItem* t = TimerItem(3)) t->SetEnabled(true);
      return;
    case CallStep::Punch:
      CallSetup.hostSide = hostSide;
      ClosePeerSession(true);
      StartHolePunching();
      return;
  }
}

void StartHolePunching() {
  using namespace callsignal_detail;
  ListenToSocket();
  punch.SetTuning(SystemTuning());
  punch.Start(CallSetup.hostSide, Registration.peerBlock, Registration.peerBlock.token);
}

void NMUDP1DataReceived(const QByteArray& data, std::uint32_t fromIP, std::uint16_t fromPort) {
  // Only while punching runs and the other party is not yet found; the rest is dropped.
  if (CallSetup.strategyScore != 3) return;
  callsignal_detail::punch.Datagram(data, fromIP, fromPort);
}

int CallSignalling::PeerPlayerCount() {
  return ::PeerPlayerCount();
}

void CallSignalling::ClearCallSetupFlag() {
  CallSetup.setupFlag = false;
  CallSetup.requestPending = false;
}

bool CallSignalling::CallSetupFlag() {
  return CallSetup.setupFlag;
}

void CallSignalling::SetCallSetupFlag() {
  CallSetup.setupFlag = true;
}

std::int32_t CallSignalling::CurrentPeer() {
  return CallSetup.currentPeer;
}

void CallSignalling::SetCurrentPeer(std::int32_t number, const QString& nickname) {
  CallSetup.currentPeer = number;
  CallSetup.nickname = nickname.left(kPeerNicknameChars);
  CallSetup.requestPending = false;
}

bool CallSignalling::CallRequestPending() {
  // A request counts as pending only while the set-up flag is also set.
  return CallSetup.requestPending && CallSetup.setupFlag;
}

void CallSignalling::ResetCallStrategy() {
  // Score 0 makes NMUDP1DataReceived drop every datagram until a later ConnectToPeer chooses
  // punching.
  CallSetup.strategyScore = 0;
  callsignal_detail::punch.ResetForCall();
}

void ResetCallSignalling() {
  StopPortSearch();
  callsignal_detail::search.reset();
  callsignal_detail::punch.End();
  // Setting found to true, as at construction, makes HolePunch::Datagram ignore stray datagrams
  // until the next ResetForCall.
  callsignal_detail::punch.FoundFlag()->store(true);
  callsignal_detail::lastStrategy = CallStrategy{};
}
