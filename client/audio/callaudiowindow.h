#pragma once
// What the audio of a call needs of the call window (Role<CallAudioWindow>): the "发送语音"
// box, the voice indicator and the two volume track bars. The call window feature fills it;
// until then the box counts as checked, there is no indicator, and the track bars are the
// call window's own TrackBar1 (microphone) and TrackBar2 (speaker).
class QSlider;

class CallAudioWindow {
 public:
  virtual ~CallAudioWindow() = default;
  // ElCheckBox1: captured speech is sent.
  virtual bool SendVoiceChecked() { return true; }
  // Image3: shown while speech is being sent.
  virtual void ShowVoiceIndicator(bool shown) {}
  virtual QSlider* MicrophoneTrackBar();
  virtual QSlider* SpeakerTrackBar();
};
