#pragma once
// The state of a call being set up that the peer session's steps use, and those steps: host
// or dial, the set-up timer Timer1 (callcomponents.h) and its time-out, the end of a search
// that found no host. Main thread only, except the port-search stop flag.
#include <QString>
#include <cstdint>

struct CallSetupState {
  bool setupFlag = false;            // a call is being asked for, rung, set up or run
  std::int32_t currentPeer = 0;      // the other party's user number
  QString nickname;                  // the other party's, at most 9 characters
  bool requestPending = false;       // the own request is out and no answer was acted on
  int strategyScore = 0;             // 0 to 3, see ChooseCallStrategy
  bool hostSide = false;             // this side is the callee
  std::uint16_t predictionBase = 0;  // the first port the port search probes
  QString remoteAddressText;         // where probes go and DialCall dials (dotted IPv4)
  QString remotePortText;            // and its port, in decimal
  bool exchangesSpent = false;       // the user was told the call cannot be set up safely

  void Reset();
};

extern CallSetupState CallSetup;

// The set-up timer's period while hosting or dialling, and otherwise.
inline constexpr int kHostDialMs = 18000;
inline constexpr int kSetupTimerMs = 30000;
// Longest nickname kept for the other party.
inline constexpr int kPeerNicknameChars = 9;
// The notice that a call could not be set up safely (PeerExchangesSpent).
inline constexpr int kExchangesSpentLine = 101;

// The host and dial steps of a set-up.
void HostCall();
void DialCall();
// Frees the UDP port the registration used, so that the peer session can bind it: the call
// feature's UDP socket moves to a port of the system's choosing (its data handler stays).
void RecreateUdpSocket();
// The set-up timer ran out (also run at once when hosting or dialling fails).
void CallSetupTimedOut();
// A host search ended without an answer.
void PeerConnectFailed();
// The peer session gave out every key exchange of this call (hosting) or ran those of its dial
// without letting anyone in: someone who holds the call's tokens may be trying codes. The
// user is told at once and the reason logged; the set-up ends at its timer, until which the
// session refuses every dialler so (and so tells the real caller as well).
void PeerExchangesSpent();
