// Bodies built from a send editor and shown in a message view: the text units and emoticon
// bytes that travel, the formats a view takes, the length guard of the rendering and the
// pictures of the emoticons.
#include "client/messages/styledtext.h"

#include <gtest/gtest.h>

#include <QTextBlock>

#include "client/messages/colourcode.h"
#include "client/messages/emoticonset.h"
#include "client/messages/imagedataobject.h"
#include "client/ui/urlopener.h"
#include "platform/richedit/richedit.h"
#include "platform/win/codepage.h"
#include "platform/win/syscolor.h"

namespace styledtext_test {

using richedit::RichEdit;
// U+FFFC, the object replacement character, stands in the text for each emoticon.
const QChar kMark(0xFFFC);

class StyledTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Emoticons().Load(QStringLiteral(TOLBRIN_SOURCE_DIR "/data/emoticons")));
  }
  void TearDown() override {
    // The emoticons and the code page override are reset so one test's state does not reach the
    // next.
    Emoticons().Clear();
    win::CodePage::setOverride(0);
  }
  // The picture of the object at `position` of the control.
  static QImage ObjectPicture(RichEdit& e, int position) {
    // Selects the single character at position; its image format names the document resource that
    // holds the picture.
    QTextCursor c(e.document());
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    const QTextImageFormat f = c.charFormat().toImageFormat();
    return e.document()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
  }
};

TEST_F(StyledTextTest, TheSendEditorGivesTheBodyThatAViewShowsAgain) {
  RichEdit send;
  send.SetMaxLength(MessageBody::kMaxSentChars);
  send.InsertText(QStringLiteral("hello\r"));
  InsertEmoticon(send, 0, false);
  send.InsertText(QStringLiteral("world"));
  InsertEmoticon(send, 49, false);
  SendChoices choices{
      QStringLiteral("Tahoma"), QStringLiteral("14"), QColor(0, 0, 255), true, false, true};
  const auto body = BuildMessageBody(send, choices);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->face, QByteArray("Tahoma"));
  EXPECT_EQ(body->size, 14);
  EXPECT_EQ(body->style, MessageBody::Style(12, true, false, true));
  EXPECT_EQ(body->text, QStringLiteral("hello\r") + kMark + "world" + kMark);
  // Emoticons 0 and 49 travel as one byte each, in order: 0x00 and 0x31.
  EXPECT_EQ(body->emoticons, QByteArray("\x00\x31", 2));

  RichEdit view;
  view.SetMaxLength(800);
  view.setReadOnly(true);
  // The view gets the body after a Write and Read round trip.
  ApplyMessageBody(view, MessageBody::Read(body->Write()));
  EXPECT_EQ(view.Text(), body->text);
  EXPECT_EQ(view.ObjectValues(), (QList<int>{0, 49}));
  QTextCursor c(view.document());
  // Position 2 lies inside hello, where the chosen format must apply.
  c.setPosition(2);
  const QTextCharFormat f = c.charFormat();
  EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Tahoma"));
  EXPECT_EQ(f.fontPointSize(), 14);
  EXPECT_EQ(f.fontWeight(), QFont::Bold);
  EXPECT_TRUE(f.fontUnderline());
  EXPECT_FALSE(f.fontItalic());
  EXPECT_EQ(f.foreground().color(), QColor(0, 0, 255));
  // The colour also becomes the control's default format.
  EXPECT_EQ(view.DefaultFormat().colour, QColor(0, 0, 255));
}

TEST_F(StyledTextTest, ChoicesOutsideTheTableGoAsBlackAndALongFaceIsCutAtACharacter) {
  // Code page 936 encodes these characters in two bytes each.
  win::CodePage::setOverride(936);
  RichEdit send;
  send.InsertText(QStringLiteral("x"));
  // Sixteen double-byte characters are 32 bytes: fifteen of them fit the 31.
  const QString face = QString(16, QChar(0x5B8B));
  const auto body =
      BuildMessageBody(send, {face, QStringLiteral("9"), QColor(1, 2, 3), false, false, false});
  ASSERT_TRUE(body);
  // The result is 30 bytes, because a 31st byte would be half a character.
  EXPECT_EQ(body->face.size(), 30);
  EXPECT_EQ(win::CodePage::decode(body->face), QString(15, QChar(0x5B8B)));
  // A colour not in the table gets code 0, and no style flag is set since all three choices were
  // false.
  EXPECT_EQ(body->colourCode(), 0);
  EXPECT_FALSE(body->bold() || body->italic() || body->underline());
}

TEST_F(StyledTextTest, ABodyLongerThanASendWindowWritesIsRefused) {
  RichEdit unlimited;
  unlimited.InsertText(QString(500, QChar('a')));  // 1011 bytes
  // The 1011 bytes are 6 face bytes for Tahoma, 5 more, and two per character for 500 characters.
  // That is over the limit, so no body is built.
  EXPECT_FALSE(BuildMessageBody(
      unlimited, {QStringLiteral("Tahoma"), QStringLiteral("9"), QColor(), false, false, false}));
  // The send window's limit keeps every body within 996 bytes.
  RichEdit send;
  send.SetMaxLength(MessageBody::kMaxSentChars);
  // 200 letters, then emoticon 3 until the limit leaves no room.
  send.InsertText(QString(200, QChar('a')));
  while (send.Room() > 0) InsertEmoticon(send, 3, false);
  const auto body = BuildMessageBody(
      send, {QString(31, QChar(0x46)), QStringLiteral("72"), QColor(), false, false, false});
  ASSERT_TRUE(body);
  // The total is 31 face bytes, 5 more, two per character for 320 characters (200 letters and 120
  // marks), and one byte for each of the 120 emoticons: 796.
  EXPECT_EQ(body->Length(), 31 + 5 + 2 * 320 + 120);
  EXPECT_LE(body->Length(), MessageBody::kMaxSentBytes);
}

TEST_F(StyledTextTest, TheLengthGuardStopsBeforeASegmentAndItsEmoticonWouldReachTheLimit) {
  const struct {
    const char* name;
    int held;
    QString text;
    QString shownAfter;  // what the control holds after the rendering, past what it held
  } cases[] = {
      {"one character and an emoticon reach 320", 318, QStringLiteral("x") + kMark + "yz", ""},
      {"a segment that stays below", 317, QStringLiteral("x") + kMark + "yz",
       QStringLiteral("x") + kMark},
      {"the last segment alone may not reach it", 318, QStringLiteral("ab"), ""},
      {"the last segment below it goes in", 318, QStringLiteral("a"), QStringLiteral("a")},
      {"an empty control takes the first segment cut to fit", 0, QString(330, QChar('q')),
       QString(320, QChar('q'))},
  };
  // Each control holds `held` characters of a 320 limit before rendering. With 317 held, x and its
  // emoticon end at 319 and go in, while yz would reach 321 and stop the rendering.
  for (const auto& c : cases) {
    RichEdit e;
    e.SetMaxLength(320);
    e.InsertText(QString(c.held, QChar('h')));
    RenderStyledText(c.text, e, "\x05\x06", true);
    // Only what follows the held text is compared.
    EXPECT_EQ(e.Text().mid(c.held), c.shownAfter) << c.name;
  }
}

TEST_F(StyledTextTest, EmoticonBytesThatAreMissingShowNothingAndUnknownIndexesABlankPicture) {
  RichEdit e;
  RenderStyledText(QStringLiteral("a") + kMark + "b" + kMark + "c" + kMark, e,
                   QByteArrayView("\x3c", 1), false);
  // The byte 60 gives a blank picture that keeps its value; the marks without bytes, nothing.
  EXPECT_EQ(e.Text(), QStringLiteral("a") + kMark + "bc");
  EXPECT_EQ(e.ObjectValues(), QList<int>{60});
  const QImage blank = ObjectPicture(e, 1);
  ASSERT_EQ(blank.size(), QSize(20, 20));
  // Every pixel of the blank picture is white once alpha is masked off.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(blank.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(StyledTextTest, AnEmoticonIsDrawnOverWhiteOrTheButtonFace) {
  const QImage white = EmoticonBitmap(0, false);
  const QImage grey = EmoticonBitmap(0, true);
  // The corner shows the background: white, or the system button face when true is passed.
  EXPECT_EQ(white.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(grey.pixel(0, 0) & 0xFFFFFF, win::sysColor(win::COLOR_BTNFACE).rgb() & 0xFFFFFF);
  // The face's middle is the picture's, whatever the background.
  EXPECT_EQ(white.pixel(10, 4), grey.pixel(10, 4));
  EXPECT_EQ(white.pixel(10, 4), Emoticons().Picture(0).pixel(10, 4));

  RichEdit e;
  // With true, the control gets the button-face bitmap, the same one EmoticonBitmap(7, true)
  // gives.
  InsertEmoticon(e, 7, true);
  EXPECT_EQ(e.ObjectValues(), QList<int>{7});
  EXPECT_EQ(ObjectPicture(e, 0), EmoticonBitmap(7, true));
}

TEST_F(StyledTextTest, TheDataObjectHandsOutCopiesAndLivesUntilItsLastRelease) {
  CImageDataObject* o = CImageDataObject::Create();
  EXPECT_EQ(o->QueryInterface(CImageDataObject::Interface::Other), nullptr);
  // Only the data object interface is answered, with the object itself; any other gives null.
  ASSERT_EQ(o->QueryInterface(CImageDataObject::Interface::DataObject), o);
  EXPECT_EQ(o->References(), 1);
  CImageDataObject::STGMEDIUM out;
  EXPECT_FALSE(o->GetData(&out));  // nothing held yet
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  o->SetData({}, {CImageDataObject::TYMED_GDI, picture});
  ASSERT_TRUE(o->GetData(&out));
  EXPECT_EQ(out.bitmap, picture);
  // GetData hands out a copy: equal pixels in different storage.
  EXPECT_NE(out.bitmap.constBits(), picture.constBits());
  // The one reference from Create is the last one, so Release gives 0.
  EXPECT_EQ(o->Release(), 0);

  RichEdit e;
  // A null image is refused; a real one goes in with its value 4 kept as the object value.
  EXPECT_FALSE(InsertBitmap(e, QImage(), 4));
  EXPECT_TRUE(InsertBitmap(e, picture, 4));
  EXPECT_EQ(e.ObjectValues(), QList<int>{4});
}

TEST_F(StyledTextTest, ALinkInAMessageOpensOnlyAsAWebAddress) {
  auto* opener = new FakeUrlOpener;
  // The opener is swapped in to record what gets opened, and the old one is restored at the end.
  auto before = setUrlOpener(std::unique_ptr<UrlOpener>(opener));
  RichEdit view;
  view.setReadOnly(true);
  OpenLinksSafely(view);
  MessageBody b;
  b.text = QStringLiteral("see www.example.com/a or https://example.org/b");
  ApplyMessageBody(view, b);
  ASSERT_EQ(view.Links().size(), 2);
  emit view.linkClicked(view.Links()[0].second);
  emit view.linkClicked(view.Links()[1].second);
  emit view.linkClicked(QStringLiteral("file:///etc/passwd"));
  EXPECT_EQ(opener->opened, (QStringList{"http://www.example.com/a", "https://example.org/b"}));
  setUrlOpener(std::move(before));
}

}  // namespace styledtext_test
