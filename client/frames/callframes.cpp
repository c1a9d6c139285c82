/*
 * Handles the server's call frames: an incoming call request and the signals that answer an
 * outgoing one. CallRequest replies 'n' or 'b' to callers it will not ring. Otherwise it starts
 * the setup: flag, current peer, peer block, ring timer and sound. Then it either answers at once
 * or defers a question through later_. Every answer re-checks that the setup still belongs to the
 * same peer, because the setup can end while the user decides.
 */
#include "client/frames/callframes.h"

#include "client/calls/callcomponents.h"
#include "client/calls/peeraddress.h"
#include "client/calls/udpidentity.h"
#include "client/calls/udpregistration.h"
#include "client/frames/framebody.h"
#include "client/frames/frameroutes.h"
#include "client/frames/framesounds.h"
#include "client/frames/serverreader.h"
#include "client/l10n/language.h"
#include "client/roles/callcontrol.h"
#include "client/roles/contactlists.h"
#include "client/seam/debuglog.h"
#include "client/seam/role.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"
#include "platform/util/bytes.h"
#include "platform/win/osinfo.h"

namespace {

// Both Install and Dispatch read this table, so a route added here is installed and dispatched
// alike.
constexpr FrameRoute<CallFrames> kCallRoutes[] = {
    {FrameCallRequest, &CallFrames::CallRequest},
    {FrameCallSignal, &CallFrames::CallSignal},
};

// The caller's address block and at least the terminator of its nickname.
constexpr int kRequestMinimum = PeerAddressBlock::kSize + 2;
// The sub-code and the peer's number; 'y' carries the whole address block instead.
constexpr int kSignalMinimum = 5;
// 'y' carries its sub-code byte and then the whole address block, which is parsed from offset 1.
constexpr int kAcceptMinimum = 1 + PeerAddressBlock::kSize;

CallControl& Calls() {
  return Role<CallControl>::Get();
}

}  // namespace

CallFrames::CallFrames(Later later)
    : later_(later ? std::move(later) : [](std::function<void()> task) {
        ServerReader().RunAfterDispatch(std::move(task));
      }) {}

void CallFrames::Install(FrameTable& table) {
  InstallFrameRoutes(table, this, kCallRoutes);
}

void CallFrames::Dispatch(const FrameView& f) {
  RouteFrame(this, kCallRoutes, f);
}

void CallFrames::CallRequest(const FrameView& f) {
  if (BodyTooShort(f, kRequestMinimum, "call request")) return;
  const auto block = PeerAddressBlock::parse(f.body, f.length);
  if (!block) return;
  const std::int32_t caller = block->peerNumber;
  ContactLists& contacts = Role<ContactLists>::Get();
  // A blacklisted caller gets no reply at all, unlike a stranger, who is told 'n'.
  if (contacts.BlackListed(caller)) return;
  if (CurrentOptions.noStrangerMsg && !contacts.IsFriend(caller)) {
    Calls().SendCallReply(caller, 'n');
    return;
  }
  util::ByteReader r(f.body, f.length);
  r.skip(PeerAddressBlock::kSize);
  // The nickname follows the address block and is cut to kNicknameChars.
  const QString nickname = util::cutUtf16(r.utf16z(), kNicknameChars);

  if (win::OsInfo::current().DirectXOlderThan408()) {
    ShowNoticeLine(54);
    Calls().SendCallReply(caller, 'n');
    return;
  }
  // A question already waiting, a setup under way, players in the peer session or a running setup
  // timer all count as busy: 'b'.
  if (asking_ != 0 || Calls().CallSetupFlag() || Calls().PeerPlayerCount() > 0 ||
      CallSetupTimerRunning()) {
    Calls().SendCallReply(caller, 'b');
    return;
  }
  if (Quitting.load()) {
    Calls().SendCallReply(caller, 'n');
    return;
  }

  // It rings.
  Calls().SetCallSetupFlag();
  Calls().SetCurrentPeer(caller, nickname);
  Registration.peerBlock = *block;
  StartCallSetupTimer(kRingMs);
  PlayFrameSound(QStringLiteral("ring.wav"));

  const QString caption = MessageLine(0) + QStringLiteral(" ") + QString::number(caller) +
                          QStringLiteral(" ") + nickname;
  // With auto answer there is no question: a notice shows and the call is accepted at once.
  if (CurrentOptions.autoAnswer) {
    ShowNotice(0, 0, MessageLine(46), caption, kNoticeTicks);
    Answer(caller, true);
    return;
  }
  Ask(caller, caption);
}

void CallFrames::Ask(std::int32_t caller, const QString& caption) {
  // The question waits for the user in the event loop, after this dispatch: the frames that
  // arrive meanwhile are read as usual.
  asking_ = caller;
  // asking_ is set before the task runs, so a request arriving before the question opens is
  // answered 'b'.
  later_([this, caller, caption] {
    // A set-up that ended before the question could open needs no answer.
    if (!Calls().CallSetupFlag() || Calls().CurrentPeer() != caller) {
      asking_ = 0;
      return;
    }
    const int result = AskYesNo(nullptr, MessageLine(46), caption, kQuestionTicks);
    // asking_ is cleared before Answer, so the next request is judged on the setup's state alone.
    asking_ = 0;
    Answer(caller, result == TTntForm26::kYes);
  });
}

void CallFrames::Answer(std::int32_t caller, bool yes) {
  // The set-up may have ended while the user decided (its time-out, the session's loss).
  if (!Calls().CallSetupFlag() || Calls().CurrentPeer() != caller) {
    DebugLog(QStringLiteral("the call of %1 ended before its answer; nothing sent").arg(caller));
    return;
  }
  const bool loggedIn = Session.state.load() == SessionLoggedIn;
  // The call is accepted only on yes with a logged-in session and no quit under way; every other
  // outcome declines.
  if (yes && loggedIn && !Quitting.load()) {
    Accept();
    return;
  }
  ReportIdle();
  Calls().ClearCallSetupFlag();
  // The 'n' reply is sent only while logged in; the setup is cleared either way.
  if (loggedIn) Calls().SendCallReply(caller, 'n');
  StopCallSetupTimer();
}

void CallFrames::Accept() {
  // Registration goes out first when this side is not directly reachable and has no video port
  // yet.
  if (!DirectlyReachable.load() && Registration.videoPort == 0) SendUdpRegistration(false);
  Calls().ResetCallStrategy();
  Calls().SendCallReply(Calls().CurrentPeer(), 'y');
  Calls().ConnectToPeer(true);
}

bool CallFrames::AnswerCounts(std::int32_t number) const {
  // An answer counts only from the current peer, during a setup, with a request still pending.
  return number == Calls().CurrentPeer() && Calls().CallSetupFlag() && Calls().CallRequestPending();
}

void CallFrames::EndSetup() {
  ReportIdle();
  Calls().ClearCallSetupFlag();
  StopCallSetupTimer();
}

void CallFrames::PeerNotice(int line) {
  ShowNotice(0, 0, MessageLine(line),
             MessageLine(0) + QStringLiteral(" ID:") + QString::number(Calls().CurrentPeer()),
             kNoticeTicks);
}

void CallFrames::CallSignal(const FrameView& f) {
  if (BodyTooShort(f, kSignalMinimum, "call signal")) return;
  util::ByteReader r(f.body, f.length);
  const char sub = static_cast<char>(r.u8());
  const std::int32_t number = r.i32();
  switch (sub) {
    case 'y': {
      if (BodyTooShort(f, kAcceptMinimum, "call accepted")) return;
      const auto block = PeerAddressBlock::parse(f.body + 1, f.length - 1);
      if (!block || !AnswerCounts(number)) {
        DebugLog(
            QStringLiteral("call accepted by %1 without a request waiting; ignored").arg(number));
        return;
      }
      ReportBusy();
      Calls().SetCallSetupFlag();
      Registration.peerBlock = *block;
      Calls().ConnectToPeer(false);
      return;
    }
    case 'n':
    case 'b':
    case 'o':
      if (!AnswerCounts(number)) {
        DebugLog(QStringLiteral("call answer '%1' from %2 without a request waiting; ignored")
                     .arg(QChar::fromLatin1(sub))
                     .arg(number));
        return;
      }
      EndSetup();
      PeerNotice(sub == 'n' ? 45 : sub == 'b' ? 11 : 71);
      return;
    default:
      // Other sub-codes are ignored.
      return;
  }
}
