#pragma once
// What the call window's buttons and controls hand to the features behind them
// (Role<CallTools>): the file offer, the remote control, the transfer windows to close with
// the window, and the audio delay with its playback timer. Until those features are
// installed the defaults do nothing.
class CallTools {
 public:
  virtual ~CallTools() = default;
  // TntSpeedButton2 "传送文件".
  virtual void OfferFile() {}
  // TntSpeedButton3 "远程辅助": request or stop the remote control.
  virtual void RemoteControl() {}
  // The send and receive progress windows of a transfer, closed with the call window.
  virtual void CloseTransferWindows() {}
  // The delay track bar's new position in ms, and the one-shot playback timer's expiry.
  virtual void AudioDelayChanged(int position) {}
  virtual void PlaybackTimer() {}
};
