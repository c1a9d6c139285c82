#pragma once
// The video half of a call's start and end, on the main thread: the player opened at the
// start, the capture and its encoder opened for the own camera, the call window shown when
// the second player comes and everything closed again when one goes.
class QWidget;

// Opens the player (unless open), the capture (unless open, and only with a device) and the
// encoder for it.
void StartCallMedia();
// WM_PEER_PLAYERS: the call comes up when the count reaches 2 and goes down when it falls
// below.
void PeerPlayersChanged();
// WM_END_CALL_MEDIA: closes the capture, the encoder, the peer session and the player.
void EndCallMedia();
// Puts a full-screen remote video back into the call window.
void LeaveRemoteFullScreen();
// Opens the capture of the account's device into the local panel; false without a device or
// when it cannot open.
bool OpenVideoCapture();
// Each waits until no frame is being handled, and holds the capture thread off meanwhile.
void CloseVideoCapture();
void CloseVideoCompressor();
// Device indexes within what the enumeration found (-1 when there is none).
void ClampMediaDevices();
// The capture's device settings, owned by `owner`; false when nothing was shown.
bool ShowCaptureProperties(QWidget* owner);
// The last player count the call saw (tests).
int LastPeerPlayerCount();
void ResetCallMedia();
