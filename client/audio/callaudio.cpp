/*
 * Opens and closes a call's wave output, wave input and their two mixers, and keeps the volume
 * track bars in step with the mixers. StartCallAudio disables both bars, tears down any earlier
 * devices through EndCallAudio, takes the account's devices against the lists of the moment,
 * resets the receiver and sender, and then opens output and input. Opening wires each device's
 * callback to the receiver or sender singleton. A failure becomes a notice and leaves that bar
 * disabled.
 */
#include "client/audio/callaudio.h"

#include <QSignalBlocker>
#include <QSlider>

#include "client/audio/audioreceiver.h"
#include "client/audio/audiosender.h"
#include "client/audio/callaudiowindow.h"
#include "client/audio/devicecheck.h"
#include "client/l10n/language.h"
#include "client/seam/role.h"
#include "client/ui/notices.h"
#include "client/video/videostate.h"
#include "platform/media/wavedevices.h"

namespace callaudio_cpp {

constexpr int kNoticeTicks = 18;
constexpr int kTrackBarMax = 65535;

void notice(int titleLine, const QString& text) {
  ShowNotice(0, 0, text, MessageLine(titleLine), kNoticeTicks);
}

void enable(QSlider* bar, bool on) {
  if (!bar) return;
  bar->setRange(0, kTrackBarMax);
  bar->setEnabled(on);
}

// The track bar shows the mixer's volume upside down; no change event of its own follows.
void showVolume(QSlider* bar, const media::Mixer* mixer) {
  if (!bar || !mixer || !mixer->HasVolume()) return;
  QSignalBlocker quiet(bar);
  // The position is 65535 minus the volume, so a volume of 15000 shows as 50535.
  bar->setValue(kTrackBarMax - mixer->Volume());
}

}  // namespace callaudio_cpp

using namespace callaudio_cpp;

void CallAudioMedia::OpenOutput() {
  QSlider* bar = Role<CallAudioWindow>::Get().SpeakerTrackBar();
  try {
    out_ = media::soundSystem().NewWaveOut();
    out_->SetDevice(Video.aOutDevice);
    out_->SetOnDone([] { TheAudioReceiver().ACMWaveOut1Done(); });
    out_->Open();
    mixer2_ = media::soundSystem().NewMixer();
    mixer2_->SetOnChange([this] { Mixer2ControlChange(); });
    const bool volume = mixer2_->Select(media::Mixer::Kind::Output, Video.aOutDevice);
    enable(bar, volume);
    // The bar is filled from the mixer only when a volume control was found. Otherwise it stays
    // disabled.
    if (volume) Mixer2ControlChange();
  } catch (const media::WaveError& e) {
    enable(bar, false);
    // Each failure shows a notice whose title and text come from the message table, or the error's
    // own text for codes that are not singled out.
    if (e.code() == media::WaveError::Allocated)
      notice(6, MessageLine(3));
    else if (e.code() == media::WaveError::FormatUnsupported)
      notice(4, MessageLine(5));
    else
      notice(6, QString::fromStdString(e.what()));
  } catch (const std::exception& e) {
    enable(bar, false);
    notice(4, QString::fromStdString(e.what()));
  }
  // If creation or Open threw, the receiver gets null and does not decode received speech, even
  // when the output object exists but is not open.
  TheAudioReceiver().SetOutput(out_ && out_->IsOpen() ? out_.get() : nullptr);
}

void CallAudioMedia::OpenInput() {
  QSlider* bar = Role<CallAudioWindow>::Get().MicrophoneTrackBar();
  try {
    in_ = media::soundSystem().NewWaveIn();
    in_->SetDevice(Video.aInDevice);
    in_->SetOnData([](const std::uint8_t* d, int n) { TheAudioSender().ACMWaveIN1Data(d, n); });
    in_->Open();
    mixer1_ = media::soundSystem().NewMixer();
    mixer1_->SetOnChange([this] { Mixer1ControlChange(); });
    const bool volume = mixer1_->Select(media::Mixer::Kind::Input, Video.aInDevice);
    enable(bar, volume);
    if (volume) Mixer1ControlChange();
  } catch (const media::WaveError& e) {
    enable(bar, false);
    if (e.code() == media::WaveError::FormatUnsupported)
      notice(7, MessageLine(3));
    else
      notice(7, QString::fromStdString(e.what()));
  } catch (const std::exception& e) {
    enable(bar, false);
    notice(4, QString::fromStdString(e.what()));
  }
}

void CallAudioMedia::StartCallAudio() {
  CallAudioWindow& window = Role<CallAudioWindow>::Get();
  enable(window.MicrophoneTrackBar(), false);
  enable(window.SpeakerTrackBar(), false);
  // Devices and mixers left from an earlier call are closed and destroyed before new ones are
  // made.
  EndCallAudio();
  // The devices the account chose, within the devices there are at this moment.
  media::SoundSystem& sound = media::soundSystem();
  // The account's choices are clamped against the devices there are now, so a choice made since
  // the last device check counts.
  TakeChosenAudioDevices(static_cast<int>(sound.Inputs().size()),
                         static_cast<int>(sound.Outputs().size()));
  // A call starts clean: nothing of the last call is held, counted or timed any more.
  TheAudioReceiver().StartCall();
  TheAudioSender().Reset();
  OpenOutput();
  OpenInput();
}

void CallAudioMedia::EndCallAudio() {
  {
    // The close runs under the receiver's lock, so it cannot overlap the receiver's own work on
    // the output, which is done under that same lock.
    std::lock_guard guard(TheAudioReceiver().Lock());
    try {
      if (in_) in_->Close();
      if (out_) out_->Close();
    } catch (...) {
      // A device that fails to close is gone with its object below.
    }
  }
  // The receiver drops its output pointer before out_ is destroyed below, so it never holds a
  // pointer to a destroyed device.
  TheAudioReceiver().SetOutput(nullptr);
  TheAudioReceiver().EndCall();
  mixer1_.reset();
  mixer2_.reset();
  in_.reset();
  out_.reset();
}

void CallAudioMedia::Mixer1ControlChange() {
  showVolume(Role<CallAudioWindow>::Get().MicrophoneTrackBar(), mixer1_.get());
}

void CallAudioMedia::Mixer2ControlChange() {
  showVolume(Role<CallAudioWindow>::Get().SpeakerTrackBar(), mixer2_.get());
}

void CallAudioMedia::TrackBar1ChangedValue(int position) {
  // Position 0 sets the full volume, 65535. A mixer without a volume control ignores the bar.
  if (mixer1_ && mixer1_->HasVolume()) mixer1_->SetVolume(kTrackBarMax - position);
}

void CallAudioMedia::TrackBar2ChangedValue(int position) {
  if (mixer2_ && mixer2_->HasVolume()) mixer2_->SetVolume(kTrackBarMax - position);
}

// This is the same as a call's end: devices and mixers are closed and destroyed.
void CallAudioMedia::Forget() {
  EndCallAudio();
}

CallAudioMedia& TheCallAudio() {
  static CallAudioMedia media;
  return media;
}

// Only the mixers are freed here; the wave devices are left as they are.
void CallAudioMedia::FreeMixers() {
  mixer1_.reset();
  mixer2_.reset();
}
