#pragma once
// What the call window's buttons hand to the features behind them (Role<CallTools>): the file
// offer, the remote control and the transfer windows to close with the window. Until those
// features are installed the defaults do nothing.
class CallTools {
 public:
  virtual ~CallTools() = default;
  // TntSpeedButton2 "传送文件".
  virtual void OfferFile() {}
  // TntSpeedButton3 "远程辅助": request or stop the remote control.
  virtual void RemoteControl() {}
  // The send and receive progress windows of a transfer, closed with the call window.
  virtual void CloseTransferWindows() {}
};
