#pragma once
// The account's choices for a call's media that the video feature keeps
// (Role<CallMediaOptions>); the defaults do nothing until it is installed.
class CallMediaOptions {
 public:
  virtual ~CallMediaOptions() = default;
  // Back to those an account starts with: the 320 x 240 size and the first capture, voice
  // input and voice output devices.
  virtual void RestoreDefaults() {}
};
