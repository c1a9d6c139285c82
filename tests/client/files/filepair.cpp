/*
 * Carries packets between the two clients of a test pair and plays their users. Each FakeLink send
 * becomes a Packet in its outbox, and Pair::Deliver hands those to the other side's FileTransfer,
 * whose handlers may send more or open questions. ScriptedUi records what the transfer shows,
 * answers each question from its script and passes window closes back to its core. One Call is
 * shared by both links and the pair: while it is down, sends fail and queued packets are dropped
 * on delivery.
 */
#include "filepair.h"

#include <QDir>

namespace filepair {

bool FakeLink::SendCommand(const QByteArray& command) {
  // With the call down nothing is recorded or queued, and the core is told the send failed.
  if (!call_.up) return false;
  commandsSent.push_back(command);
  outbox.push_back({true, command});
  return true;
}

bool FakeLink::SendChunk(const char* data, int n) {
  if (!call_.up) return false;
  outbox.push_back({false, QByteArray(data, n)});
  return true;
}

std::optional<std::size_t> FakeLink::QueuedBytes() {
  if (queryFails) return std::nullopt;
  std::size_t n = 0;
  // Only chunk bytes count toward what the pump sees as queued: two queued 30000-byte chunks give
  // 60000, whatever commands sit between them.
  for (const Packet& p : outbox)
    if (!p.command) n += static_cast<std::size_t>(p.bytes.size());
  return n;
}

void ScriptedUi::ShowSendWindow(const QString& name, std::uint64_t size) {
  sendWindow = true;
  shownName = name;
  shownSize = size;
}

void ScriptedUi::SendProgress(std::uint64_t position, std::uint64_t) {
  lastPosition = position;
  sendPositions.push_back(position);
}

void ScriptedUi::CloseSendWindow() {
  // As the window does: its close handler runs when it was open.
  if (!sendWindow) return;
  sendWindow = false;
  core->sender.WindowClosed();
}

template <class T>
T ScriptedUi::Modal(const std::function<T()>& script, T cancelled) {
  open_ = true;
  ended_ = false;
  T result = script();
  open_ = false;
  return ended_ ? cancelled : result;
}

bool ScriptedUi::AskToReceive(const QString& name, std::uint32_t) {
  asked.push_back(name);
  return Modal<bool>(
      answer ? answer : [] { return true; }, false);
}

std::optional<QString> ScriptedUi::ChooseSaveFile(const QString& name) {
  const std::function<std::optional<QString>()> script = [&]() -> std::optional<QString> {
    // Without a script, the file goes to the offered name inside folder.
    return saveAs ? saveAs(name) : std::optional<QString>(QDir(folder).filePath(name));
  };
  return Modal(script, std::optional<QString>());
}

FileUi::ExistsChoice ScriptedUi::AskExisting(bool canResume) {
  resumeOffered = canResume;
  const std::function<ExistsChoice()> script = [&] {
    return existing ? existing(canResume) : Overwrite;
  };
  return Modal(script, GiveUp);
}

void ScriptedUi::ShowReceiveWindow(const QString& name, std::uint64_t size,
                                   std::uint64_t position) {
  receiveWindow = true;
  shownName = name;
  shownSize = size;
  receiveStart = position;
}

void ScriptedUi::ReceiveProgress(std::uint64_t position, std::uint64_t) {
  lastPosition = position;
}

void ScriptedUi::CloseReceiveWindow() {
  if (!receiveWindow) return;
  receiveWindow = false;
  core->receiver.WindowClosed();
}

void ScriptedUi::EndQuestions() {
  if (open_) ended_ = true;
}

void Pair::Deliver(Side& from, Side& to) {
  // Each packet is popped before it is handled, since a handler may call Deliver again from inside
  // a question and must not see the same packet twice.
  while (!from.link.outbox.empty()) {
    const Packet p = from.link.outbox.front();
    from.link.outbox.pop_front();
    if (!call.up) continue;
    if (p.command)
      to.core.CommandReceived(p.bytes.constData(), static_cast<std::size_t>(p.bytes.size()));
    else
      to.core.ChunkReceived(p.bytes.constData(), static_cast<std::size_t>(p.bytes.size()));
  }
}

void Pair::DeliverAll() {
  // Bounded to 100 rounds, so two sides that keep answering each other cannot hang the test.
  for (int i = 0; i < 100 && (!a.link.outbox.empty() || !b.link.outbox.empty()); ++i) {
    Deliver(a, b);
    Deliver(b, a);
  }
}

void Pair::Tick() {
  a.core.sender.Pump();
  b.core.sender.Pump();
  DeliverAll();
}

int Pair::RunToEnd(int maxTicks) {
  int ticks = 0;
  // Delivers first, so a waiting offer and its answer land before the first tick. A transfer that
  // is already over returns 0.
  DeliverAll();
  while (ticks < maxTicks && (a.core.sender.Sending() || b.core.sender.Sending() ||
                              a.core.receiver.Receiving() || b.core.receiver.Receiving())) {
    Tick();
    ++ticks;
  }
  return ticks;
}

void Pair::HangUp() {
  call.up = false;
  a.core.CloseAll();
  b.core.CloseAll();
}

QByteArray Pattern(std::size_t n, unsigned seed) {
  QByteArray out(static_cast<qsizetype>(n), Qt::Uninitialized);
  // Each byte is the top 8 bits of the next step of x * 1664525 + 1013904223, started from the
  // seed. The same length and seed always give the same bytes, so tests compare a received file
  // with a fresh Pattern.
  std::uint32_t x = seed * 2654435761u + 1;
  for (char& c : out) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

}  // namespace filepair
