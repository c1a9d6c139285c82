#pragma once
// The call signalling of this client: the own call request and its guards, the answers it
// sends, the choice of how the two parties connect and the hole punching that precedes it
// when neither can be reached. The server's call frames reach it through CallControl
// (client/frames/callframes.cpp); the main window's timer items 5 and 16 and the UDP socket's
// datagrams drive the punching. Main thread.
#include <QString>
#include <cstdint>
#include <memory>

#include "client/calls/callstrategy.h"
#include "client/calls/holepunch.h"
#include "client/calls/portsearch.h"
#include "client/roles/callcontrol.h"

class FindPort;

// Starts an outgoing call to `contact` (the contact menu's and the search windows' video
// item).
void StartVideoCall(std::int32_t contact, const QString& nickname);
// Sends FrameCallSignal: 'y', 'n' or 'b' to `peer`.
void SendCallReply(std::int32_t peer, char subCode);
// Chooses how to reach the current peer (Registration.peerBlock) and starts it.
void ConnectToPeer(bool hostSide);
// Starts hole punching towards the current peer.
void StartHolePunching();
// The UDP socket's datagram handler.
void NMUDP1DataReceived(const QByteArray& data, std::uint32_t fromIPNetworkOrder,
                        std::uint16_t fromPort);
// Stops the port search, if one runs, and waits for its thread to end.
void StopPortSearch();

// The punching steps of this client (tests reach them).
HolePunch& Punch();
// The strategy chosen by the last ConnectToPeer.
const CallStrategy& LastCallStrategy();
// The present search thread, or null (tests look at it).
FindPort* CurrentPortSearch();

// What the search threads use; tests put a recording sender and an instant clock in place.
struct PortSearchTools {
  // Null: probes go out on the call feature's UDP socket (CallUdpSocket).
  std::shared_ptr<ProbeSender> sender;
  // Null: real time.
  std::shared_ptr<SearchClock> clock;
};
void SetPortSearchTools(PortSearchTools tools);

// The call side as the other features see it.
class CallSignalling : public CallControl {
 public:
  int PeerPlayerCount() override;
  void ClearCallSetupFlag() override;
  bool CallSetupFlag() override;
  void SetCallSetupFlag() override;
  std::int32_t CurrentPeer() override;
  void SetCurrentPeer(std::int32_t number, const QString& nickname) override;
  bool CallRequestPending() override;
  void ResetCallStrategy() override;
  // FrameVideoPort with the account's fixed video port (0 when none); only while logged in.
  void SendVideoPort() override;
  void SendCallReply(std::int32_t peer, char subCode) override { ::SendCallReply(peer, subCode); }
  void ConnectToPeer(bool hostSide) override { ::ConnectToPeer(hostSide); }
  void StartVideoCall(std::int32_t contact, const QString& nickname) override {
    ::StartVideoCall(contact, nickname);
  }
};

// Everything back to a fresh start: the search joined, nothing found, no punching.
void ResetCallSignalling();
