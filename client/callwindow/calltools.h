#pragma once
// What the call window's buttons hand to the features behind them, one role each (a role has
// one filler: the installers run in name order and a later SetRole replaces the whole role).
// Until those features are installed the defaults do nothing.

// File transfer: TntSpeedButton2 "传送文件", and the send and receive progress windows of a
// transfer, closed with the call window.
class FileTools {
 public:
  virtual ~FileTools() = default;
  virtual void OfferFile() {}
  virtual void CloseTransferWindows() {}
};

// Remote desktop: TntSpeedButton3 "远程辅助" requests or stops the remote control.
class RemoteControlTool {
 public:
  virtual ~RemoteControlTool() = default;
  virtual void RemoteControl() {}
};
