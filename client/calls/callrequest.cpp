// The own call request and the answers this client sends.
#include "client/calls/callcomponents.h"
#include "client/calls/callsetup.h"
#include "client/calls/callsignal.h"
#include "client/calls/udpregistration.h"
#include "client/l10n/language.h"
#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/ui/notices.h"
#include "platform/util/bytes.h"
#include "platform/win/osinfo.h"

namespace callrequest_detail {

constexpr int kNoticeTicks = 18;

}  // namespace callrequest_detail

// The checks run in order: logged in, the DirectX version, not calling oneself, and no call
// already being set up. Each refusal shows a notice and changes no state.
void StartVideoCall(std::int32_t contact, const QString& nickname) {
  if (Session.state.load() != SessionLoggedIn) {
    ShowNoticeLine(95);
    return;
  }
  if (win::OsInfo::current().DirectXOlderThan408()) {
    ShowNoticeLine(54);
    return;
  }
  if (contact == OwnUserNumber()) {
    ShowNoticeLine(72);
    return;
  }
  if (CallSetup.setupFlag) {
    // The notice names the user number of the call already being set up.
    ShowNotice(0, 0,
               MessageLine(25) + QStringLiteral(" : ") + QString::number(CallSetup.currentPeer),
               MessageLine(0), callrequest_detail::kNoticeTicks);
    return;
  }
  // A short registration, when one is needed, is sent before the request.
  if (NeedsShortRegistration()) SendUdpRegistration(false);
  // The set-up state is filled before the request goes out. The timer starts at its rest period of
  // 30 seconds, and its time-out ends the set-up.
  CallSetup.strategyScore = 0;
  CallSetup.setupFlag = true;
  CallSetup.currentPeer = contact;
  CallSetup.requestPending = true;
  Punch().ResetForCall();
  StartCallSetupTimer(kSetupTimerMs);
  // The nickname is cut to its first 9 characters.
  CallSetup.nickname = nickname.left(kPeerNicknameChars);
  // The request's body is the contact's 4-byte number.
  SendFrame(FrameCallRequest, util::ByteWriter(4).i32(contact).take());
}

void SendCallReply(std::int32_t peer, char subCode) {
  if (Session.state.load() != SessionLoggedIn) {
    ShowNoticeLine(95);
    return;
  }
  // The reply's body is 5 bytes: the sub-code, then the peer's number.
  SendFrame(FrameCallSignal,
            util::ByteWriter(5).u8(static_cast<std::uint8_t>(subCode)).i32(peer).take());
}
