/*
 * Session is a thin front for SessionCore: every method forwards straight to the shared core, with
 * SendQueue going to SendQueueOf and CancelAsyncOperation to Cancel. All state, threads and checks
 * therefore live in the core.
 */
#include "platform/peer/session.h"

#include "platform/peer/sessioncore.h"

namespace peer {

Session::Session(Handler& handler, SessionOptions options)
    : core_(std::make_shared<SessionCore>(handler, std::move(options))) {}

Session::~Session() {
  // Closing here, before core_ is released, ends the service thread, so no handler call follows
  // the destruction. A Close() the user already made is simply repeated, since Close is
  // idempotent.
  core_->Close();
}

void Session::SetPlayerName(const QString& name) {
  core_->SetPlayerName(name);
}
QString Session::PlayerName(PlayerId player) const {
  return core_->PlayerName(player);
}
Result Session::Host(std::uint16_t localPort) {
  return core_->Host(localPort);
}

Result Session::FindHost(const QString& address, std::uint16_t port, std::uint16_t localPort,
                         int attempts, int retryIntervalMs, AsyncHandle* handle) {
  return core_->FindHost(address, port, localPort, attempts, retryIntervalMs, handle);
}

Result Session::Connect(const HostAnswer& answer) {
  return core_->Connect(answer);
}

Result Session::SendTo(PlayerId player, const char* data, std::size_t size, Priority priority) {
  return core_->SendTo(player, data, size, priority);
}

QueueInfo Session::SendQueue(PlayerId player, Priority priority) const {
  return core_->SendQueueOf(player, priority);
}

void Session::ReturnBuffer(BufferHandle buffer) {
  core_->ReturnBuffer(buffer);
}
std::size_t Session::KeptBuffers() const {
  return core_->KeptBuffers();
}
void Session::AnswerKeyQuestion(const QByteArray& key, bool trust) {
  core_->AnswerKeyQuestion(key, trust);
}
std::size_t Session::AwaitingAnswer() const {
  return core_->AwaitingAnswer();
}
SealDrops Session::Dropped() const {
  return core_->Dropped();
}
std::size_t Session::KeyExchanges() const {
  return core_->KeyExchanges();
}
std::size_t Session::RefusedElsewhere() const {
  return core_->RefusedElsewhere();
}
Result Session::CancelAsyncOperation(AsyncHandle handle) {
  return core_->Cancel(handle);
}
void Session::Close() {
  core_->Close();
}
std::uint16_t Session::LocalPort() const {
  return core_->LocalPort();
}
PlayerId Session::LocalPlayer() const {
  return core_->LocalPlayer();
}
PlayerId Session::RemotePlayer() const {
  return core_->RemotePlayer();
}

}  // namespace peer
