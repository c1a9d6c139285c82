#pragma once
// The call's peer session as the rest of the client drives it: preparing, hosting, finding
// and connecting the session of a set-up, closing it, the four senders, and the state that
// goes with it. One session at a time; it is replaced by the next set-up. Main thread, except
// the senders and the reads of the counts and flags, which any thread may use.
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

#include "client/calls/peeraddress.h"
#include "client/calls/peerchannel.h"

struct PeerSessionState {
  // Set when a host or dial attempt starts, cleared by ClosePeerSession.
  std::atomic<bool> sessionOpen{false};
  // Set by the call start once the second player is there; cleared when the call ends.
  std::atomic<bool> inCall{false};
  // The result of the last host or dial attempt.
  std::atomic<peer::Result> lastResult{0};
  // How long a connect may take, and how long a silent peer is waited for (tests shorten them).
  int connectTimeoutMs = 5000;
  int peerTimeoutMs = 10000;
  int searchIntervalMs = 0;  // between the host search's queries; 0: the session's default
};

extern PeerSessionState PeerState;

// The present session, or null. A snapshot: it stays usable while held.
std::shared_ptr<PeerChannel> CurrentPeerChannel();
// Players in the present session, the local one included (2 while a call runs).
int PeerPlayerCount();
// Takes the present session away (the next set-up's or none takes its place).
std::shared_ptr<PeerChannel> TakePeerChannel();

// The secret of a call, which both parties derive from the two tokens the server gave them.
QByteArray PeerCallSecret(const PunchToken& own, const PunchToken& peer);

// A fresh session for a set-up: the own name, the expected peer and the secret as given.
// Replaces (and closes) any present one. False when the session cannot be made.
bool InitPeerSession(PeerChannelSetup setup);
// Hosts the prepared session on `localPort`.
peer::Result HostPeerSession(std::uint16_t localPort);
// Starts the search for the host at `addressText`:`portText` from `localPort`, and the
// polling of timer item 13 when it runs.
peer::Result FindPeerHost(const QString& addressText, const QString& portText,
                          std::uint16_t localPort);
// Timer item 13: starts the connect once the host answered; it does not wait for its end.
void ConnectFoundHost();

// Leaves the present session: at once on this thread, or (asynchronously) on a hang-up thread
// that posts WM_HANGUP_DONE when it is done.
void ClosePeerSession(bool synchronous);
// What the hang-up does with a session (on whichever thread runs it).
void HangUpPeerSession(const std::shared_ptr<PeerChannel>& channel);
// Waits for every hang-up thread that was started (the close of the program, tests).
void JoinHangUpThreads();

// The senders; each does nothing unless a call can carry it, and reports only whether the
// packet went to the session. Any thread.
bool SendPeerAudio(const char* frames, std::int16_t n);
bool SendPeerVideo(bool notKeyFrame, const char* frame, std::int32_t n, int sizeMode);
bool SendPeerCommand(const char* command, std::int32_t n);
bool SendPeerData(char kind, const char* data, std::int32_t n);

// Bytes queued to the remote player at one priority (0 without a call).
std::size_t PeerSendQueueBytes(peer::Priority priority);

// Everything back to a fresh start (the session closed at once).
void ResetPeerSession();
