// The server's byte stream as the client reads it (client/frames): the receive buffer and the
// dispatcher cut it into frames, whole or arriving in pieces, and every frame goes to the
// session replies, whose requests of the windows and the socket are ignored here.
#include <vector>

#include "client/frames/framedispatcher.h"
#include "client/frames/sessionactions.h"
#include "client/frames/sessionreplies.h"
#include "client/frames/systemmessages.h"
#include "client/session/accountrequests.h"
#include "client/store/appstate.h"
#include "fuzz/fuzzsupport.h"

namespace {

class NoActions final : public SessionActions {
 public:
  void GoOffline(int) override {}
  void StartLogin(bool, std::uint8_t, const QByteArray&, bool) override {}
  void EnableChatWindows() override {}
  void ShowPresenceStatus(std::uint8_t, bool) override {}
  void SendUdpRegistration(bool) override {}
  void SendUdpRegistrationChecked(bool) override {}
  void SendVideoPort() override {}
  void CloseSocket() override {}
  void StopLoginTimeout() override {}
  void EndLoginAttempt() override {}
  void ShowNoticeLine(int) override {}
  void ShowOwnNumber(std::int32_t) override {}
  void AddToAccountList(std::int32_t) override {}
  void CloseLoginDialog() override {}
  void CloseRegistrationWizard() override {}
  void EnableRegistrationButton() override {}
  void OfferUpgrade() override {}
  void ShowOnlineCount(int) override {}
  void MessageAcknowledged(std::int32_t) override {}
  void EnableProfileSave() override {}
  void CloseProfileEdit() override {}
  void LoadContactLists() override {}
};

struct Read {
  std::vector<std::pair<std::uint8_t, QByteArray>> frames;
  bool closed = false;  // a frame too long, or the proxy refused: the connection ends
  bool operator==(const Read&) const = default;
};

// Reads `stream` arriving in pieces of `piece` bytes (all at once for 0), as the socket's
// data events would hand it over, until the reader would close the connection.
Read ReadStream(const QByteArray& stream, qsizetype piece, bool throughProxy,
                const std::function<void(const FrameView&)>& also) {
  ReceiveBuffer buffer;
  Read read;
  bool awaitingProxy = throughProxy;
  FrameDispatcher::Handlers h;
  h.frame = [&](const FrameView& f) {
    FUZZ_CHECK(f.length >= 0 && f.length + kFrameHeaderSize <= ReceiveBuffer::kCapacity);
    read.frames.emplace_back(f.code, f.bodyCopy());
    if (also) also(f);
  };
  h.awaitingProxy = [&] { return awaitingProxy; };
  h.proxyAnswered = [&](bool accepted) {
    awaitingProxy = false;
    if (!accepted) read.closed = true;
  };
  h.frameTooLong = [&](int declared) {
    FUZZ_CHECK(declared + kFrameHeaderSize > ReceiveBuffer::kCapacity);
    read.closed = true;
  };
  FrameDispatcher dispatcher(buffer, h);
  const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(stream.size(), 1);
  for (qsizetype at = 0; at < stream.size() && !read.closed; at += step)
    dispatcher.Feed(stream.constData() + at, std::min(step, stream.size() - at));
  FUZZ_CHECK(!dispatcher.Busy());
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // byte 0: bit 0 the connection goes through an HTTP proxy, bits 1 and 2 a password change
  // and a profile update wait for their replies; byte 1: the size of the pieces.
  const bool throughProxy = data[0] & 1;
  const QByteArray stream(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

  LoginAccount.Reset();
  AccountRequests = PendingAccountRequests();
  AccountRequests.passwordChange = data[0] & 2;
  AccountRequests.profileUpdate = data[0] & 4;
  PendingSystemMessages().clear();

  NoActions actions;
  SessionReplies replies(actions, [] { return QDateTime(QDate(2024, 3, 10), QTime(12, 0)); });
  const Read inPieces = ReadStream(stream, data[1], throughProxy,
                                   [&](const FrameView& f) { replies.Dispatch(f); });
  // However the bytes arrive, the same frames come out.
  FUZZ_CHECK(ReadStream(stream, 0, throughProxy, {}) == inPieces);
  PendingSystemMessages().clear();
  return 0;
}
