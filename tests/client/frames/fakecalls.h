#pragma once
// The call side as far as the call frames see it, recording what they ask of it; the own
// request and its time-out are made by hand. With `sendReplies` the answers to calls go to
// the server as the call side sends them.
#include <QStringList>

#include "client/roles/callcontrol.h"
#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "platform/util/bytes.h"

class FakeCalls : public CallControl {
 public:
  bool setup = false;
  std::int32_t peer = 0;
  QString nickname;
  bool pending = false;
  int players = 0;
  bool sendReplies = false;
  QStringList calls;

  // The own request to `n` is out (and, with `sendReplies`, sent).
  void Ask(std::int32_t n) {
    setup = pending = true;
    peer = n;
    if (sendReplies) SendFrame(FrameCallRequest, util::ByteWriter().i32(n).take());
  }
  // The set-up timer ran out: the set-up ends, the current peer stays.
  void TimeOut() { setup = pending = false; }

  int PeerPlayerCount() override { return players; }
  void ClearCallSetupFlag() override {
    setup = pending = false;
    calls << "clear";
  }
  bool CallSetupFlag() override { return setup; }
  void SetCallSetupFlag() override { setup = true; }
  std::int32_t CurrentPeer() override { return peer; }
  void SetCurrentPeer(std::int32_t n, const QString& nick) override {
    peer = n;
    nickname = nick;
  }
  bool CallRequestPending() override { return pending; }
  void ResetCallStrategy() override { calls << "strategy"; }
  void SendCallReply(std::int32_t to, char sub) override {
    calls << QStringLiteral("reply %1 %2").arg(to).arg(QChar::fromLatin1(sub));
    if (sendReplies)
      SendFrame(FrameCallSignal,
                util::ByteWriter().u8(static_cast<std::uint8_t>(sub)).i32(to).take());
  }
  void ConnectToPeer(bool hostSide) override {
    pending = false;
    calls << (hostSide ? "connect host" : "connect caller");
  }
};
