// The rich-text control: its text as messages carry it, objects with their values, the
// maximum length on every way in, the formats, link detection and the faces of other machines.
#include "platform/richedit/richedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "platform/richedit/fontfaces.h"

namespace richedit_test {

using richedit::RichEdit;

// U+FFFC, the Unicode object replacement character: Text() shows each inserted object as this one
// unit, so every object adds one to TextLength().
const QChar kObj(0xFFFC);
// Every paragraph end reads back as a bare carriage return, whichever line break was inserted.
const QChar kPar(0x000D);

// Gives an object a 20×20 picture in one plain colour; the colour only tells the objects apart.
QImage Picture(QColor c) {
  QImage img(20, 20, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// The inserted sequence is "ab\r\nc", an object, "d\n" and two objects, so Text() reads a b CR c
// OBJ d CR OBJ OBJ. Each CR opens a new block, which gives the document three blocks.
TEST(RichEditText, ParagraphsEndInCarriageReturnsAndObjectsStandAsReplacementCharacters) {
  RichEdit e;
  e.InsertText(QStringLiteral("ab\r\nc"));
  ASSERT_TRUE(e.InsertObject(Picture(Qt::red), 7));
  e.InsertText(QStringLiteral("d\n"));
  ASSERT_TRUE(e.InsertObject(Picture(Qt::blue), 60));
  ASSERT_TRUE(e.InsertObject(Picture(Qt::blue), 60));
  EXPECT_EQ(e.Text(), QStringLiteral("ab") + kPar + "c" + kObj + "d" + kPar + kObj + kObj);
  // The nine units are 2 letters, CR, c, object, d, CR and 2 objects: the \r\n pair counts once.
  EXPECT_EQ(e.TextLength(), 9);
  // Values come back in document order, and the repeated 60 is kept rather than merged.
  EXPECT_EQ(e.ObjectValues(), (QList<int>{7, 60, 60}));
  EXPECT_EQ(e.document()->blockCount(), 3);
}

// Every line break form (CRLF, LF, CR, the Unicode line and paragraph separators) must become one
// CR. A U+FFFC or a NUL in plain text is dropped, so text alone can never create an object.
TEST(RichEditText, InsertedTextIsCleanedOfMarksThatAreNotObjects) {
  const struct {
    QString in, out;
  } cases[] = {
      {QStringLiteral("a\r\nb"), QStringLiteral("a\rb")},
      {QStringLiteral("a\nb\rc"), QStringLiteral("a\rb\rc")},
      {QStringLiteral("a") + QChar::LineSeparator + "b" + QChar::ParagraphSeparator,
       QStringLiteral("a\rb\r")},
      {QStringLiteral("x") + kObj + "y" + QChar(0) + "z", QStringLiteral("xyz")},
      {QStringLiteral("\r\n\r\n"), QStringLiteral("\r\r")},
  };
  for (const auto& c : cases) {
    // Each case goes through CleanInsertedText and through InsertText on a fresh control, and both
    // must give the same result.
    EXPECT_EQ(richedit::CleanInsertedText(c.in), c.out) << c.in.toStdString();
    RichEdit e;
    e.InsertText(c.in);
    EXPECT_EQ(e.Text(), c.out);
    // This holds even for the case whose input carries a literal U+FFFC.
    EXPECT_TRUE(e.ObjectValues().isEmpty());
  }
}

// The selection format set before any text becomes the typing format. Keys typed after an object
// must not take the image format of the character before them.
TEST(RichEditText, TextTypedAfterAnObjectIsTextInTheTypingFormat) {
  RichEdit e;
  e.show();
  richedit::CharFormat f;
  f.face = QStringLiteral("DejaVu Sans");
  f.points = 14;
  f.bold = true;
  e.SetSelectionFormat(f);
  ASSERT_TRUE(e.InsertObject(Picture(Qt::green), 3));
  QTest::keyClicks(&e, QStringLiteral("xy"));
  EXPECT_EQ(e.Text(), kObj + QStringLiteral("xy"));
  EXPECT_EQ(e.ObjectValues(), QList<int>{3});
  QTextCursor c(e.document());
  // The object is at 0 and 'x' at 1. A QTextCursor at position 2 reports the format of the
  // character before it, which here is 'x'.
  c.setPosition(2);
  EXPECT_FALSE(c.charFormat().isImageFormat());
  EXPECT_EQ(c.charFormat().fontPointSize(), 14);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

// With a maximum of 6, "ab\r\nc" takes 4 units because CRLF collapses to one CR. The object makes
// 5, which leaves Room() at 1.
TEST(RichEditLength, EveryWayInStopsAtTheMaximumWithObjectsAndParagraphEndsCountingOne) {
  RichEdit e;
  e.show();
  e.SetMaxLength(6);
  EXPECT_EQ(e.InsertText(QStringLiteral("ab\r\nc")), 4);  // a b, the paragraph end, c
  ASSERT_TRUE(e.InsertObject(Picture(Qt::red), 1));
  EXPECT_EQ(e.Room(), 1);
  // Typing: one more character fits, the next does not.
  QTest::keyClicks(&e, QStringLiteral("xyz"));
  // Only 'x' went in, making 6 of 6, so 'y' and 'z' were dropped.
  EXPECT_EQ(e.TextLength(), 6);
  EXPECT_EQ(e.Text(), QStringLiteral("ab\rc") + kObj + "x");
  // An object needs one unit too, so it is refused when the control is full.
  EXPECT_FALSE(e.InsertObject(Picture(Qt::red), 2));
  // Return would add a paragraph end, which also counts one, so it is refused and the length stays
  // at 6.
  QTest::keyClick(&e, Qt::Key_Return);
  EXPECT_EQ(e.TextLength(), 6);
  // Pasting: only what fits goes in; replacing a selection frees its length first.
  QTextCursor c = e.textCursor();
  // Selecting "ab" (positions 0 to 2) frees 2 units. With no other room, only "12" of "12345" fits
  // in their place.
  c.setPosition(0);
  c.setPosition(2, QTextCursor::KeepAnchor);
  e.setTextCursor(c);
  QApplication::clipboard()->setText(QStringLiteral("12345"));
  e.paste();
  EXPECT_EQ(e.Text(), QStringLiteral("12\rc") + kObj + "x");
  // Input methods.
  e.moveCursor(QTextCursor::End);
  // Raising the maximum to 8 leaves 2 units free at the end, so only "ab" of the committed "abc"
  // goes in.
  e.SetMaxLength(8);
  QInputMethodEvent ime;
  ime.setCommitString(QStringLiteral("abc"));
  QApplication::sendEvent(&e, &ime);
  EXPECT_EQ(e.Text(), QStringLiteral("12\rc") + kObj + "xab");
  // A text that does not fit at all leaves the control as it was.
  EXPECT_EQ(e.InsertText(QStringLiteral("q")), 0);
  EXPECT_EQ(e.TextLength(), 8);
}

// A maximum of 3 with "ab" leaves one unit, but the emoji needs two UTF-16 units. Cutting after
// one would leave a lone high surrogate, so the whole character is dropped and InsertText returns
// 2.
TEST(RichEditLength, ACutNeverLeavesHalfASurrogatePair) {
  RichEdit e;
  e.SetMaxLength(3);
  const QString astral = QString::fromUcs4(U"\U0001F600");
  EXPECT_EQ(e.InsertText(QStringLiteral("ab") + astral), 2);
  EXPECT_EQ(e.Text(), QStringLiteral("ab"));
}

// Copying "hi", an object with value 12, a CR and "there" puts plain text with the object gone and
// the CR turned into a newline. Pasting into another RichEdit in this program must bring back the
// object and its value 12.
TEST(RichEditClipboard, ACopyInsideTheProgramKeepsItsObjectsAndPlainTextLosesTheirMarks) {
  RichEdit e;
  e.InsertText(QStringLiteral("hi"));
  e.InsertObject(Picture(Qt::red), 12);
  e.InsertText(QStringLiteral("\rthere"));
  e.selectAll();
  e.copy();
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), QStringLiteral("hi\nthere"));
  RichEdit other;
  other.paste();
  EXPECT_EQ(other.Text(), e.Text());
  EXPECT_EQ(other.ObjectValues(), QList<int>{12});
  // Plain text from elsewhere brings no object marks.
  QApplication::clipboard()->setText(QStringLiteral("a") + kObj + "b");
  RichEdit third;
  third.paste();
  EXPECT_EQ(third.Text(), QStringLiteral("ab"));
  EXPECT_TRUE(third.ObjectValues().isEmpty());
}

TEST(RichEditFormats, SelectionAndDefaultFormatsReadBackAsTheyWereSet) {
  RichEdit e;
  // CharFormat is filled in aggregate order: face, point size, three flags and a colour.
  richedit::CharFormat def{QStringLiteral("Tahoma"), 12, false, true, false, QColor(0, 128, 0)};
  e.SetDefaultFormat(def);
  EXPECT_EQ(e.DefaultFormat(), def);
  EXPECT_EQ(e.SelectionFormat(), def);  // nothing set for typing: the default shows
  richedit::CharFormat sel{QString::fromUtf8("宋体"), 20, true, false, true, QColor(255, 0, 0)};
  e.SetSelectionFormat(sel);
  EXPECT_EQ(e.SelectionFormat(), sel);
  e.InsertText(QStringLiteral("abc"));
  e.selectAll();
  // Only the colour changes, so the expected format is sel with the new colour and its face, size
  // and flags unchanged.
  e.SetSelectionColour(QColor(0, 0, 128));
  sel.colour = QColor(0, 0, 128);
  EXPECT_EQ(e.SelectionFormat(), sel);
  // Clearing keeps the typing format.
  e.Clear();
  EXPECT_EQ(e.TextLength(), 0);
  EXPECT_EQ(e.SelectionFormat(), sel);
}

// InsertText still writes into a read-only control; only typed keys are refused.
TEST(RichEditReadOnly, AReadOnlyControlTakesNoTyping) {
  RichEdit e;
  e.show();
  e.setReadOnly(true);
  e.InsertText(QStringLiteral("shown"));
  QTest::keyClicks(&e, QStringLiteral("typed"));
  EXPECT_EQ(e.Text(), QStringLiteral("shown"));
}

TEST(RichEditLinks, WebAddressesInTheTextBecomeLinksAndAClickEmitsTheirText) {
  RichEdit e;
  e.resize(400, 200);
  e.show();
  // Waiting for the window to be exposed makes sure the text is laid out before cursorRect is read
  // and the click is made.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
  e.SetLinkDetection(true);
  e.InsertText(QStringLiteral("see www.example.com, then http://a.example/b?c=1. mail@www.x.y"));
  const auto links = e.Links();
  ASSERT_EQ(links.size(), 2);
  EXPECT_EQ(links[0], qMakePair(4, QStringLiteral("www.example.com")));
  EXPECT_EQ(links[1], qMakePair(26, QStringLiteral("http://a.example/b?c=1")));

  QSignalSpy clicked(&e, &RichEdit::linkClicked);
  QTextCursor c(e.document());
  c.setPosition(8);
  const QPoint at = e.cursorRect(c).center() + QPoint(2, 0);
  QTest::mouseClick(e.viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(clicked.size(), 1);
  EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("www.example.com"));

  // Editing a link away gives its characters their own look back.
  c.setPosition(4);
  c.setPosition(8, QTextCursor::KeepAnchor);
  e.setTextCursor(c);
  e.InsertText(QStringLiteral("ftp."));
  ASSERT_EQ(e.Links().size(), 1);
  // A cursor at 6 reads the character at 5, which was inside the old link and must have lost both
  // its anchor and its underline.
  c.setPosition(6);
  EXPECT_FALSE(c.charFormat().isAnchor());
  EXPECT_FALSE(c.charFormat().fontUnderline());
}

TEST(FontFaces, FacesOfOtherMachinesAreDrawnWithInstalledFamilies) {
  for (const char* face : {"宋体", "SimSun", "Tahoma", "Courier New", "Times New Roman"}) {
    const QString f = QString::fromUtf8(face);
    const QStringList standIns = richedit::StandInFamilies(f);
    for (const QString& s : standIns) EXPECT_TRUE(QFontDatabase::hasFamily(s)) << face;
    if (!QFontDatabase::hasFamily(f) && !standIns.isEmpty()) {
      EXPECT_EQ(richedit::InstalledFamily(f), standIns.first()) << face;
    }
  }
  EXPECT_EQ(richedit::InstalledFamily(QStringLiteral("No Such Face")),
            QStringLiteral("No Such Face"));
  EXPECT_TRUE(richedit::StandInFamilies(QStringLiteral("No Such Face")).isEmpty());
}

// The substitutions made once for all faces are the stand-ins each face has on its own.
TEST(FontFaces, EveryFaceMissingHereIsSubstitutedByItsOwnStandIns) {
  richedit::RegisterFaceSubstitutions();
  for (const char* face : {"宋体",
                           "新宋体",
                           "黑体",
                           "楷体_GB2312",
                           "仿宋_GB2312",
                           "微软雅黑",
                           "细明体",
                           "新细明体",
                           "細明體",
                           "新細明體",
                           "SimSun",
                           "NSimSun",
                           "SimHei",
                           "Microsoft YaHei",
                           "MingLiU",
                           "PMingLiU",
                           "Tahoma",
                           "Arial",
                           "Verdana",
                           "MS Sans Serif",
                           "Microsoft Sans Serif",
                           "Times New Roman",
                           "Georgia",
                           "Courier New",
                           "Courier",
                           "Lucida Console"}) {
    const QString f = QString::fromUtf8(face);
    QStringList want = QFontDatabase::hasFamily(f) ? QStringList() : richedit::StandInFamilies(f);
    for (QString& w : want) w = w.toLower();  // Qt keeps substitutes in lower case
    EXPECT_EQ(QFont::substitutes(f), want) << face;
  }
}

}  // namespace richedit_test
