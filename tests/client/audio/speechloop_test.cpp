// A call's speech end to end through the test run's sound daemon: a file spoken into one
// side's microphone (played into the line the microphone hears) is captured, detected, coded
// and sent as speech packets, decoded by the other side after its start-up delay and played
// at its speakers, whose monitor is recorded; the recording holds the file's signal. Skips
// without the daemon.
#include <gtest/gtest.h>

#include <QTest>
#include <iostream>

#include "client/audio/audioreceiver.h"
#include "client/audio/audiosender.h"
#include "client/audio/audiotransport.h"
#include "client/audio/speechpacket.h"
#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"
#include "client/seam/features.h"
#include "outside/audio/audio.h"
#include "platform/media/pulsesound.h"
#include "tests/client/audio/looptransport.h"
#include "tests/client/audio/speakerrecording.h"
#include "tests/outside/audio/speechsignal.h"

namespace speechloop_test {

using looptransport::Loop;
using speakerrecording::DeviceIndex;

TEST(SpeechLoop, OneSidesSpokenFileIsHeardAtTheOtherSidesSpeakers) {
  if (!media::SoundServerReachable())
    GTEST_SKIP() << "no PulseAudio server: run the tests through scripts/test.sh (or "
                    "scripts/with-sound.sh), which starts one for the run";
  ResetClientState();
  InitDecoder();
  InitEncoder();
  media::PulseSoundSystem sound;
  const QStringList inputs = sound.Inputs(), outputs = sound.Outputs();
  const int line = DeviceIndex(outputs, "tolbrin_line"),
            lineIn = DeviceIndex(inputs, "tolbrin_line_in");
  const int speakers = DeviceIndex(outputs, "tolbrin_speakers"),
            mic = DeviceIndex(inputs, "tolbrin_mic");
  if (line < 0 || lineIn < 0 || speakers < 0 || mic < 0)
    GTEST_SKIP() << "the sound daemon lacks the test devices of scripts/with-sound.sh";

  // Side B: the receiver and its speakers.
  auto speakersOut = sound.NewWaveOut();
  speakersOut->SetDevice(speakers);
  AudioReceiver& rx = TheAudioReceiver();
  speakersOut->SetOnDone([&rx] { rx.ACMWaveOut1Done(); });
  ASSERT_NO_THROW(speakersOut->Open());
  rx.SetOutput(speakersOut.get());
  rx.StartCall();

  // Side A: its microphone hears the line, and the sender's packets go to B.
  Loop loop;
  AudioSender sender(loop);
  auto microphone = sound.NewWaveIn();
  microphone->SetDevice(lineIn);
  microphone->SetOnData([&](const std::uint8_t* d, int n) { sender.ACMWaveIN1Data(d, n); });

  // The recording of B's speakers.
  speakerrecording::Recording recording(sound, mic);
  bool begun = false;
  ASSERT_NO_THROW(begun = recording.Begin());
  ASSERT_TRUE(begun) << "the recording of the speakers never began";
  ASSERT_NO_THROW(microphone->Open());

  // The file: 1.5 s of vowel sweep, spoken into the line.
  const auto speech = speechsignal::VowelSweep(12000);
  const auto lineOut = speakerrecording::Speak(sound, line, speech);
  ASSERT_TRUE(lineOut);

  // Until the speech has gone through and another second of the recording followed it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return loop.packets > 0; }, 10000));
  const std::size_t enough = recording.heard.size() + 8000 * 4;
  (void)QTest::qWaitFor([&] { return recording.heard.size() >= enough; }, 15000);
  microphone->Close();
  recording.in->Close();
  lineOut->Close();
  speakersOut->Close();
  rx.SetOutput(nullptr);
  rx.EndCall();

  // Each 100 ms of the sweep is found in the recording, as alike as the codec leaves it.
  ASSERT_GT(recording.heard.size(), speech.size());
  const auto likeness = speakerrecording::HeardLikeness(speech, recording.heard);
  std::cerr << "the speakers heard the spoken file: " << likeness << "\n";
  EXPECT_GT(likeness.median, 0.7) << likeness;
  EXPECT_GT(loop.packets, 0);
  ResetClientState();
}

}  // namespace speechloop_test
