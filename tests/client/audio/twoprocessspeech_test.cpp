// Two client processes in a call over loopback, each with the sound devices its account
// chose on the test run's sound daemon: a file played into the line one side's microphone
// hears is detected, coded and sent by that process, and decoded and played by the other at
// its speakers, whose recording holds every 100 ms of the file. Skips without the daemon.
#include <gtest/gtest.h>

#include <QTest>
#include <iostream>
#include <memory>

#include "platform/media/pulsesound.h"
#include "support/pipedchild.h"
#include "tests/client/audio/speakerrecording.h"

namespace twoprocessspeech_test {

// How long a child may take to say its next line.
constexpr int kWaitMs = 20000;

using speakerrecording::DeviceIndex;

// Waits for a line starting with `start` and gives it; empty when another line or none came.
std::string LineStarting(PipedChild& p, const std::string& start) {
  const std::string line = p.ReadLine(kWaitMs);
  return line.rfind(start, 0) == 0 ? line : std::string();
}

TEST(TwoProcessSpeech, OneProcesssSpokenFileIsHeardAtTheOtherProcesssSpeakers) {
  if (!media::SoundServerReachable())
    GTEST_SKIP() << "no PulseAudio server: run the tests through scripts/test.sh (or "
                    "scripts/with-sound.sh), which starts one for the run";
  media::PulseSoundSystem sound;
  const QStringList inputs = sound.Inputs(), outputs = sound.Outputs();
  const int line = DeviceIndex(outputs, "tolbrin_line"), mic = DeviceIndex(inputs, "tolbrin_mic");
  if (line < 0 || mic < 0 || DeviceIndex(inputs, "tolbrin_line_in") < 0 ||
      DeviceIndex(outputs, "tolbrin_speakers") < 0 || DeviceIndex(outputs, "tolbrin_quiet") < 0 ||
      DeviceIndex(inputs, "tolbrin_quiet_in") < 0)
    GTEST_SKIP() << "the sound daemon lacks the test devices of scripts/with-sound.sh";

  auto hears = std::make_unique<PipedChild>(TOLBRIN_AUDIO_PEER,
                                                         std::vector<std::string>{"hear"});
  const std::string port = LineStarting(*hears, "port ");
  ASSERT_FALSE(port.empty()) << "the hearing process did not host";
  auto speaks = std::make_unique<PipedChild>(
      TOLBRIN_AUDIO_PEER, std::vector<std::string>{"speak", port.substr(5)});
  // Each call opened the devices its account chose.
  const std::string hearsReady = LineStarting(*hears, "ready ");
  const std::string speaksReady = LineStarting(*speaks, "ready ");
  EXPECT_EQ(hearsReady, "ready " + std::to_string(DeviceIndex(inputs, "tolbrin_quiet_in")) + " " +
                            std::to_string(DeviceIndex(outputs, "tolbrin_speakers")));
  EXPECT_EQ(speaksReady, "ready " + std::to_string(DeviceIndex(inputs, "tolbrin_line_in")) + " " +
                             std::to_string(DeviceIndex(outputs, "tolbrin_quiet")));
  ASSERT_FALSE(hearsReady.empty() || speaksReady.empty()) << "the call did not come up";

  // The recording of the hearing side's speakers.
  speakerrecording::Recording recording(sound, mic);
  bool begun = false;
  ASSERT_NO_THROW(begun = recording.Begin());
  ASSERT_TRUE(begun) << "the recording of the speakers never began";

  // 1.5 s of vowel sweep, spoken into the line the speaking side's microphone hears; then
  // the recording goes on until the speech has had time to pass both processes.
  const auto speech = speechsignal::VowelSweep(12000);
  const auto lineOut = speakerrecording::Speak(sound, line, speech);
  ASSERT_TRUE(lineOut);
  const std::size_t enough = speech.size() + 8000 * 4;
  (void)QTest::qWaitFor([&] { return recording.heard.size() >= enough; }, 15000);
  recording.in->Close();
  lineOut->Close();
  speaks.reset();
  hears.reset();

  // As in the one-process loop, each 100 ms of the sweep is in the recording.
  ASSERT_GT(recording.heard.size(), speech.size());
  const auto likeness = speakerrecording::HeardLikeness(speech, recording.heard);
  std::cerr << "the speakers heard the spoken file: " << likeness << "\n";
  EXPECT_GT(likeness.median, 0.7) << likeness;
}

}  // namespace twoprocessspeech_test
