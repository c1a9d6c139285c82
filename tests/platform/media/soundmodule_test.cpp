// The sound code as the program takes it, from a module loaded when a sound is first asked
// for: without the module the program must answer as on a machine without a sound server, and
// with it the devices must be those of the code linked in.
#include "platform/media/soundmodule.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "platform/media/pulsesound.h"

namespace soundmodule_test {

using media::Mixer;
using media::ModuleEventSound;
using media::ModuleSoundSystem;
using media::SoundModule;
using media::WaveError;

const QString kStage = QStringLiteral(TOLBRIN_STAGE_DIR);

// The code of a failed open, or 0 when it opened.
template <typename Device>
int OpenFailure(Device& d) {
  try {
    d.Open();
  } catch (const WaveError& e) {
    return e.code();
  }
  return 0;
}

TEST(SoundModule, WithoutTheModuleThereAreNoDevicesAndNoSound) {
  QTemporaryDir dir;
  const QString wav = dir.filePath(QStringLiteral("beep.wav"));
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"no such file", "/nonexistent/folder/libtolbrinpulse.so"},
      {"no such library on the run path", "libtolbrinpulse-missing.so"},
      // A library that loads but is not the sound module.
      {"another library", "libz.so.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SoundModule module(c.file);
    ModuleSoundSystem sound(module);
    EXPECT_TRUE(sound.Inputs().isEmpty());
    EXPECT_TRUE(sound.Outputs().isEmpty());
    EXPECT_EQ(module.Server(), nullptr);

    auto in = sound.NewWaveIn();
    in->SetDevice(0);
    EXPECT_EQ(OpenFailure(*in), WaveError::NoServer);
    EXPECT_FALSE(in->IsOpen());
    in->Close();

    auto out = sound.NewWaveOut();
    out->SetDevice(0);
    EXPECT_EQ(OpenFailure(*out), WaveError::NoServer);
    const std::uint8_t block[160] = {};
    EXPECT_FALSE(out->PlayBack(block, sizeof block));

    auto mixer = sound.NewMixer();
    EXPECT_FALSE(mixer->Select(Mixer::Kind::Output, 0));
    EXPECT_FALSE(mixer->HasVolume());
    ModuleEventSound(module).Play(wav);  // silent, and no crash
  }
}

QByteArray Tone(int bytes) {
  QByteArray b(bytes, 0);
  auto* s = reinterpret_cast<std::int16_t*>(b.data());
  for (int i = 0; i < bytes / 2; ++i) s[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.3456));
  return b;
}

TEST(SoundModule, TheModuleHasTheDevicesOfTheLinkedCodeAndPlaysWhatIsCaptured) {
  if (!media::SoundServerReachable())
    GTEST_SKIP() << "no PulseAudio server: run the tests through scripts/test.sh (or "
                    "scripts/with-sound.sh), which starts one for the run";
  SoundModule module((kStage + QStringLiteral("/libtolbrinpulse.so")).toStdString());
  ModuleSoundSystem sound(module);
  media::PulseSoundSystem linked;
  EXPECT_EQ(sound.Inputs(), linked.Inputs());
  EXPECT_EQ(sound.Outputs(), linked.Outputs());
  ASSERT_TRUE(module.Loaded());
  // The module's objects are its own, not those the test links.
  ASSERT_NE(module.Server(), nullptr);
  EXPECT_NE(module.Server(), media::PulseServer());

  // A failure inside the module reaches the program as the error it is.
  auto missing = sound.NewWaveOut();
  missing->SetDevice(999);
  EXPECT_EQ(OpenFailure(*missing), WaveError::Allocated);

  auto in = sound.NewWaveIn();
  auto out = sound.NewWaveOut();
  in->SetDevice(static_cast<int>(sound.Inputs().indexOf(QStringLiteral("tolbrin_mic"))));
  out->SetDevice(static_cast<int>(sound.Outputs().indexOf(QStringLiteral("tolbrin_speakers"))));
  double loudest = 0;
  in->SetOnData([&](const std::uint8_t* d, int n) {
    const auto* x = reinterpret_cast<const std::int16_t*>(d);
    for (int i = 0; i < n / 2; ++i) loudest = std::max(loudest, std::abs(double(x[i])));
  });
  int done = 0;
  out->SetOnDone([&] { ++done; });
  ASSERT_EQ(OpenFailure(*in), 0);
  ASSERT_EQ(OpenFailure(*out), 0);
  const QByteArray tone = Tone(1600);
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(
        out->PlayBack(reinterpret_cast<const std::uint8_t*>(tone.constData()), int(tone.size())));
  EXPECT_TRUE(QTest::qWaitFor([&] { return done == 5 && loudest > 4000; }, 10000))
      << done << " done, loudest " << loudest;
  in->Close();
  out->Close();
}

}  // namespace soundmodule_test
