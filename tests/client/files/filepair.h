#pragma once
// Two clients' file transfers joined by a fake call: what one side sends waits in its queue
// until the test delivers it, the queue's chunk bytes are what the pump sees as queued, and
// the questions and dialogs are scripted. Ticks are the test's.
#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "client/files/filelink.h"
#include "client/files/filetransfer.h"
#include "client/files/fileui.h"

namespace filepair {

struct Packet {
  bool command = true;
  QByteArray bytes;
};

struct Call {
  bool up = true;
};

class FakeLink : public FileLink {
 public:
  explicit FakeLink(Call& call) : call_(call) {}
  bool SendCommand(const QByteArray& command) override;
  bool SendChunk(const char* data, int n) override;
  std::optional<std::size_t> QueuedBytes() override;
  int Players() override { return call_.up ? 2 : 1; }
  bool InCall() override { return call_.up; }
  void SetSending(bool sending) override { sendingNow = sending; }

  std::deque<Packet> outbox;
  std::vector<QByteArray> commandsSent;  // every command, delivered or not
  bool sendingNow = false;
  bool queryFails = false;

 private:
  Call& call_;
};

// A scripted user: each question answers as its script says (the default: yes, the name in
// the folder, overwrite); a question ended by EndQuestions answers as if cancelled.
class ScriptedUi : public FileUi {
 public:
  std::optional<QString> ChooseFileToSend() override { return fileToSend; }
  void ShowSendWindow(const QString& name, std::uint64_t size) override;
  void SendProgress(std::uint64_t position, std::uint64_t total) override;
  void CloseSendWindow() override;
  bool AskToReceive(const QString& name, std::uint32_t size) override;
  std::optional<QString> ChooseSaveFile(const QString& name) override;
  ExistsChoice AskExisting(bool canResume) override;
  void ShowReceiveWindow(const QString& name, std::uint64_t size, std::uint64_t position) override;
  void ReceiveProgress(std::uint64_t position, std::uint64_t total) override;
  void CloseReceiveWindow() override;
  void EndQuestions() override;
  void Notice(int line) override { notices.push_back(line); }

  FileTransfer* core = nullptr;
  QString folder;
  std::optional<QString> fileToSend;
  std::function<bool()> answer;  // the offer's question
  std::function<std::optional<QString>(const QString& name)> saveAs;
  std::function<ExistsChoice(bool canResume)> existing;

  std::vector<int> notices;
  std::vector<QString> asked;  // the names asked about
  std::optional<bool> resumeOffered;
  bool sendWindow = false, receiveWindow = false;
  QString shownName;
  std::uint64_t shownSize = 0, receiveStart = 0, lastPosition = 0;
  std::vector<std::uint64_t> sendPositions;  // every progress of the send window

 private:
  template <class T>
  T Modal(const std::function<T()>& script, T cancelled);
  bool open_ = false, ended_ = false;
};

// One client: its link, its user and its transfer.
struct Side {
  explicit Side(Call& call) : link(call), core(link, ui) { ui.core = &core; }
  FakeLink link;
  ScriptedUi ui;
  FileTransfer core;
};

class Pair {
 public:
  Pair() : a(call), b(call) {}
  // Hands everything waiting in one side's queue to the other, one packet at a time (a
  // handler may deliver more itself, from inside a question).
  void Deliver(Side& from, Side& to);
  void DeliverAll();
  // One tick of timer item 10 on both sides, then everything delivered.
  void Tick();
  // Ticks until neither side sends or receives (bounded); the ticks it took.
  int RunToEnd(int maxTicks = 100000);
  // The call ends on both sides (as the call-down hook does).
  void HangUp();

  Call call;
  Side a, b;
};

QByteArray Pattern(std::size_t n, unsigned seed = 1);

}  // namespace filepair
