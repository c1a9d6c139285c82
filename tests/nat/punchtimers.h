#pragma once
// What the NAT tests' parties share of the punching's surroundings: the one-shot item 5 and
// the set-up timer as due times on the party's own clock (virtual or real), and the end of the
// punching as flags. Host and dial only mark what the punching asked for; the test then checks
// that the two parties reach each other.
#include "client/calls/holepunch.h"

namespace natsim {

class PunchTimers : public PunchSide {
 public:
  void ArmItem5(int ms) override { item5Due_ = Now() + ms; }
  void StopItem5() override { item5Due_ = -1; }
  void StartSetupTimer(int ms) override { timer1Due_ = Now() + ms; }
  void StopSetupTimer() override { timer1Due_ = -1; }
  void Trace(const QString&) override {}
  void ConfirmStep(const QString&, const QString&) override {}
  void SetRemote(const QString&, std::uint16_t) override {}
  void Host() override { hosted = true; }
  void Dial() override { dialled = true; }

  bool Ready() const { return hosted || dialled; }
  bool hosted = false, dialled = false, timedOut = false;

 protected:
  // Milliseconds on the party's clock.
  virtual long long Now() const = 0;
  // Item 5 is due (and disarmed by the call that reports it).
  bool Item5Due() const { return item5Due_ >= 0 && Now() >= item5Due_; }
  // The set-up timer ran out: reported once.
  bool SetupTimerRanOut() {
    if (timer1Due_ < 0 || Now() < timer1Due_) return false;
    timer1Due_ = -1;
    timedOut = true;
    return true;
  }

 private:
  long long item5Due_ = -1, timer1Due_ = -1;
};

}  // namespace natsim
