// The event sounds the client names are in the program folder as it is staged, and each is a
// WAV file that the event sound's reader takes: a short tone that is heard, not silence.
#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>

#include "client/frames/framesounds.h"
#include "client/store/programfolder.h"
#include "platform/media/wavfile.h"

namespace eventsoundfiles_test {

TEST(EventSoundFiles, EveryNamedSoundIsStagedAndReadsAsAToneThatIsHeard) {
  SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
  // A server notice, a contact's online alert, a received message, a call's ring and the
  // contact bar's group change.
  for (const char* name : {"system.wav", "global.wav", "msg.wav", "ring.wav", "folder.wav"}) {
    const QString path = FrameSoundFile(QString::fromLatin1(name));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const auto wav = media::ReadWav(f.readAll());
    ASSERT_TRUE(wav.has_value()) << name;
    ASSERT_EQ(wav->bitsPerSample, 16) << name;
    const int frameBytes = wav->channels * 2;
    const double seconds = double(wav->pcm.size()) / frameBytes / wav->sampleRate;
    EXPECT_GT(seconds, 0.03) << name;
    EXPECT_LT(seconds, 2.0) << name;  // an event sound, not a tune
    int peak = 0;
    const auto* s = reinterpret_cast<const std::int16_t*>(wav->pcm.constData());
    for (qsizetype i = 0; i < wav->pcm.size() / 2; ++i) peak = std::max(peak, std::abs(int(s[i])));
    EXPECT_GT(peak, 3000) << name;
    EXPECT_LT(peak, 32767) << name;  // not clipped
  }
}

}  // namespace eventsoundfiles_test
