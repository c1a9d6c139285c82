#pragma once
// The audio half of a call's start and end (Role<CallAudio>), which the video half calls; the
// audio feature fills it. Until then a call has no sound.
class CallAudio {
 public:
  virtual ~CallAudio() = default;
  // After the video half of the start: opens the output, then the input, on the devices the
  // video half clamped; a device that fails is reported and the call goes on without it.
  virtual void StartCallAudio() {}
  // Closes both devices; nothing is played or sent afterwards.
  virtual void EndCallAudio() {}
};
