#pragma once
// What the audio of a call needs of the call window (Role<CallAudioWindow>): the "发送语音"
// box, the voice indicator and the two volume track bars. The call window feature fills it;
// until then the box counts as checked, and there is no indicator and no track bar.
class QSlider;

class CallAudioWindow {
 public:
  virtual ~CallAudioWindow() = default;
  // ElCheckBox1: captured speech is sent.
  virtual bool SendVoiceChecked() { return true; }
  // Image3: shown while speech is being sent.
  virtual void ShowVoiceIndicator(bool shown) {}
  // TrackBar1 (microphone) and TrackBar2 (speaker).
  virtual QSlider* MicrophoneTrackBar() { return nullptr; }
  virtual QSlider* SpeakerTrackBar() { return nullptr; }
};
