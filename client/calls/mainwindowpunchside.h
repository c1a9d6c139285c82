#pragma once
// What hole punching asks of the program around it: probes through the current probe sender,
// the call feature's UDP socket's buffers and its set-up timer Timer1 (callcomponents.h), the
// main window's timer items 5 and 16, the remote address and port texts, the box of debug
// level 2, and the host and dial steps. Main thread.
#include <functional>
#include <memory>

#include "client/calls/holepunch.h"
#include "client/calls/portsearch.h"

class MainWindowPunchSide : public PunchSide {
 public:
  using SenderSource = std::function<std::shared_ptr<ProbeSender>()>;
  using SearchStart = std::function<void(std::uint16_t base)>;
  MainWindowPunchSide(SenderSource sender, SearchStart search)
      : sender_(std::move(sender)), search_(std::move(search)) {}

  void SendProbes(std::uint32_t ip, std::uint16_t port, int count) override;
  void EnlargeSocketBuffers(int bytes) override;
  void ArmItem5(int ms) override;
  void StopItem5() override;
  void SetItem16(bool on) override;
  void StartSetupTimer(int ms) override;
  void StopSetupTimer() override;
  void StartPortSearch(std::uint16_t base) override { search_(base); }
  void Trace(const QString& line) override;
  void ConfirmStep(const QString& text, const QString& caption) override;
  void SetRemote(const QString& address, std::uint16_t port) override;
  void Host() override;
  void Dial() override;

 private:
  SenderSource sender_;
  SearchStart search_;
};
