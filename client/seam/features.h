#pragma once
// How a feature of the client plugs itself in. Each feature declares, in its own folder, one
// installer at namespace scope:
//
//   static const FeatureInstaller kInstaller("session", [](FeatureHost& host) {
//     host.frames.Set(FrameKeepAlive, ...);          // its frames, by code
//     host.timers.Add(12, ...);                      // its timer items, by number
//     host.messages.Set(WM_PEER_CHAT, ...);          // its main-window messages, by number
//     host.life.Add(LifeStep::PingWatchdog, ...);    // its start-up and close work
//     host.AddReset([] { ... });                     // its state back to a fresh start
//     host.SetRole<SomeRole>(&impl);                 // what it offers other features
//   });
//
// and nothing else in the program is edited for it. The first use of Features() installs
// every declared feature, in the order of their names, so that the result never depends on
// the link order. Main thread only.
#include <functional>
#include <vector>

#include "client/seam/frametable.h"
#include "client/seam/lifecycle.h"
#include "client/seam/messagework.h"
#include "client/seam/role.h"
#include "client/seam/timerwork.h"

class FeatureHost {
 public:
  FrameTable frames;
  TimerWork timers;
  MessageWork messages;
  LifeCycle life;

  // How a feature's process-wide state goes back to that of a fresh start.
  void AddReset(std::function<void()> reset);
  // What the feature offers the others. Unlike a bare Role<I>::Set, the role is set again
  // after every reset of the client state, since the feature stays installed.
  template <class Interface>
  void SetRole(Interface* impl) {
    Role<Interface>::Set(impl);
    roles_.push_back([impl] { Role<Interface>::Set(impl); });
  }
  // Every feature's state back to a fresh start, and every role back to its default.
  void ResetState() const;

  // Empties everything and installs every declared feature again (tests).
  void Reinstall();

 private:
  std::vector<std::function<void()>> resets_;
  std::vector<std::function<void()>> roles_;
};

// The program's one host, with every declared feature installed.
FeatureHost& Features();

// Every feature's process-wide state back to that of a fresh start (test fixtures).
inline void ResetClientState() {
  Features().ResetState();
}

class FeatureInstaller {
 public:
  using Install = void (*)(FeatureHost& host);
  FeatureInstaller(const char* name, Install install);
};
