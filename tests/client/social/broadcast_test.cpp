// The broadcast window: the body's face, size and one colour for the whole text, its
// emoticons, and what a stream that does not inflate shows.
#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QTextBlock>

#include "client/messages/colourcode.h"
#include "client/seam/debuglog.h"
#include "client/social/broadcastwindow.h"
#include "client/social/systemmessagedata.h"
#include "client/social/systemmessagewindowset.h"
#include "client/ui/debuglogwindow.h"
#include "platform/richedit/richedit.h"
#include "platform/util/zlib.h"
#include "socialfixture.h"

namespace {

class BroadcastTest : public SocialFixture {
 protected:
  TTntForm27* broadcast(const QByteArray& stream) {
    // Kind 4 is a broadcast from 10000. The window is read back through the TntForm27 global.
    SystemMessageWindowsImpl().ShowSystemMessage(4, 10000, 46000.25, stream);
    return TntForm27;
  }
  // The colours, weights and sizes the editor's text is drawn in, one of each per run.
  struct Look {
    QSet<QRgb> colours;
    bool bold = false;
    QSet<int> sizes;
  };
  static Look look(const richedit::RichEdit& e) {
    Look l;
    // Every text fragment of every block is visited. Image fragments (emoticons) are skipped, so
    // only the text's own formats are counted.
    for (QTextBlock b = e.document()->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        if (f.isImageFormat()) continue;
        l.colours.insert(f.foreground().color().rgb());
        l.bold = l.bold || f.fontWeight() > QFont::Normal;
        l.sizes.insert(int(f.fontPointSize()));
      }
    return l;
  }
};

// A text that compresses to more than `bytes` bytes.
QString Noise(int units) {
  QString s;
  // The fixed seed gives the same text every run. Random CJK characters from 0x4E00 onward
  // compress poorly, which keeps the stream long.
  QRandomGenerator g(7);
  for (int i = 0; i < units; ++i) s.append(QChar(0x4E00 + int(g.bounded(0x5000))));
  return s;
}

TEST_F(BroadcastTest, StyleAndSizeAsTheWindowShowsThem) {
  const struct {
    const char* what;
    std::uint8_t style, size;
    QColor colour;
    int points;
  } cases[] = {
      {"style 9: red", 9, 12, ColourOfCode(9), 12},
      {"style 0x89: black, not bold", 0x89, 12, Qt::black, 12},
      {"style 0: black", 0, 9, Qt::black, 9},
      {"style 15: white", 15, 9, ColourOfCode(15), 9},
      {"style 0x2C (underline and blue): black", 0x2C, 9, Qt::black, 9},
      {"size 0 is shown at 9", 4, 0, ColourOfCode(4), 9},
      {"size 200 is shown at 9", 4, 200, ColourOfCode(4), 9},
      {"size 100 is shown at 72", 4, 100, ColourOfCode(4), 72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTntForm27* w = broadcast(stream(body(QString::fromUtf8("系统维护 tonight"), c.style, c.size)));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Editor->Text(), QString::fromUtf8("系统维护 tonight"));
    const Look l = look(*w->Editor);
    EXPECT_EQ(l.colours, QSet<QRgb>{c.colour.rgb()});
    EXPECT_FALSE(l.bold);
    EXPECT_EQ(l.sizes, QSet<int>{c.points});
    EXPECT_EQ(w->Editor->DefaultFormat().points, c.points);
    EXPECT_EQ(w->Editor->DefaultFormat().face, "Tahoma");
  }
}

TEST_F(BroadcastTest, EmoticonsAndMarkupAreShownAsTheyAre) {
  TTntForm27* w = broadcast(
      stream(body(QString::fromUtf8("<i>a</i>\uFFFCb\uFFFC"), 9, 9, QByteArray("\x03\x31", 2))));
  EXPECT_EQ(w->Editor->Text(), QString::fromUtf8("<i>a</i>\uFFFCb\uFFFC"));
  EXPECT_EQ(w->Editor->ObjectValues(), QList<int>({3, 49}));
  EXPECT_TRUE(w->Editor->isReadOnly());
  // Copy takes the selection.
  w->Editor->selectAll();
  // N2 copies the current selection to the clipboard.
  w->N2Click();
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("<i>a</i>"));
}

TEST_F(BroadcastTest, AStreamThatDoesNotInflateShowsItsDateOverAnEmptyText) {
  const QByteArray good = stream(body("ok"));
  const QByteArray big = stream(body(Noise(590)));
  // The big stream must be longer than 1,200 bytes for the last case to test the cut.
  ASSERT_GT(big.size(), 1200);
  const struct {
    const char* what;
    QByteArray stream;
    QString text;
  } cases[] = {
      {"broken", QByteArray("\x78\x9c\x01\x02garbage", 11), QString()},
      {"empty", QByteArray(), QString()},
      {"cut short", good.left(good.size() - 6), QString()},
      {"1,300 bytes: a whole stream, then bytes after it",
       good + QByteArray(1300 - good.size(), 'x'), "ok"},
      {"a stream longer than 1,200 bytes is cut there", big, QString()},
  };
  TntForm3 = new TTntForm3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A good broadcast goes first each time, so an empty result proves the text was replaced
    // rather than left over from before.
    broadcast(stream(body("previous")));
    const qsizetype traces = TntForm3->Lines(DebugMemo::Upper).size();
    TTntForm27* w = broadcast(c.stream);
    EXPECT_EQ(w->Editor->Text(), c.text);
    EXPECT_FALSE(w->TntStaticText3->text().isEmpty());
    EXPECT_FALSE(w->TntStaticText4->text().isEmpty());
    // A trace line is added to the debug window only when the stream fails to inflate. The date
    // labels are filled in either way.
    EXPECT_EQ(TntForm3->Lines(DebugMemo::Upper).size() > traces, c.text.isEmpty());
  }
  delete TntForm3.data();
}

TEST(BroadcastColour, TheWholeStyleByteNamesTheColour) {
  // All 256 style values are checked. Values 1 to 15 map to their colour code, and every other
  // value maps to black.
  for (int style = 0; style < 256; ++style) {
    const QColor expected = style >= 1 && style <= 15 ? ColourOfCode(style) : QColor(Qt::black);
    EXPECT_EQ(BroadcastColour(std::uint8_t(style)), expected) << style;
  }
}

}  // namespace
