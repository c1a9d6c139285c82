// The send window: the message it sends to the byte, what a send does in each state of the
// session, the lock until the server's acknowledgement, its keys, its format controls and the
// emoticon palette.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <functional>

#include "chatfixture.h"
#include "client/chat/chatwindows.h"
#include "client/chat/emoticonpalette.h"
#include "client/l10n/language.h"
#include "client/messages/colourcode.h"
#include "client/messages/packedmessage.h"
#include "client/messages/styledtext.h"
#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "client/ui/storefailure.h"
#include "client/ui/urlopener.h"
#include "platform/db/tdatetime.h"
#include "platform/richedit/richedit.h"
#include "platform/util/bytes.h"
#include "support/tablefaults.h"

namespace sendwindow_test {

class SendWindowTest : public ChatFixture {
 protected:
  // "a", emoticon 7, "b", a paragraph end, "c" in Arial 12, bold and underlined, red.
  static void writeStyled(TTntForm14* w) {
    // The controls are set before anything is typed, so every later insertion takes this font,
    // size, bold, underline and colour; the expected body in the first test depends on that order.
    w->SetFace(QStringLiteral("Arial"));
    w->LMDFontSizeComboBox1->setCurrentIndex(w->LMDFontSizeComboBox1->findText("12"));
    w->BoldBtn->click();
    w->UnderlineBtn->click();
    w->SetColour(Qt::red);
    w->Editor->InsertText(QStringLiteral("a"));
    // The emoticon is inserted as an object between "a" and "b", and its number appears again at
    // the end of the message body as the emoticon byte.
    InsertEmoticon(*w->Editor, 7, false);
    // The carriage return in the inserted text is what makes the paragraph end before "c".
    w->Editor->InsertText(QStringLiteral("b\rc"));
  }
  // Counts the rows written by the own user to the friend whose type field is true, which are the
  // stored sent copies; a pending or failed send must leave this count unchanged.
  int storedSent() {
    int n = 0;
    db::Table& m = db->DBISAMTable4;
    // The filter stays on the table after this returns, which is why the case loops below call
    // ClearFilter before they delete rows.
    m.SetFilter({{"toID", kOwn}, {"ID", kFriend}});
    for (m.First(); !m.Eof(); m.Next()) n += m.FieldByName("type").AsBoolean() ? 1 : 0;
    return n;
  }
};

// Checks the frame queued on the fake port, the frame header built around it, the inflated message
// bytes and the history row written once the acknowledgement comes.
TEST_F(SendWindowTest, AStyledTextWithAnEmoticonGoesOutAndIsStoredToTheByte) {
  TTntForm14* w = openSendWindow();
  ASSERT_NE(w, nullptr);
  writeStyled(w);
  // Taken before the send so the stored stamp can be bounded from below.
  const double before = db::ToTDateTime(QDateTime::currentDateTime());
  w->TntSpeedButton1Click();

  // A single send must produce exactly one frame, of the message type.
  ASSERT_EQ(port.frames.size(), 1);
  EXPECT_EQ(port.frames[0].first, FrameMessage);
  const QByteArray body = port.frames[0].second;
  // The body opens with the recipient's number as four bytes; the packed message follows it.
  EXPECT_EQ(util::peek<std::uint32_t>(body, 0), std::uint32_t(kFriend));
  // The server frame puts a type byte and a 16-bit body length in front of the body, so a body of
  // n bytes gives a frame of n + 3.
  const QByteArray frame = BuildServerFrame(FrameMessage, body);
  EXPECT_EQ(frame[0], 'M');
  EXPECT_EQ(util::peek<std::uint16_t>(frame, 1), body.size());
  EXPECT_EQ(frame.size(), body.size() + 3);

  // The lengths 6 and 12 are given explicitly because the literals hold nul bytes, and a
  // QByteArray built from a bare C string would stop at the first of them.
  const QByteArray expected = QByteArray("Arial\0", 6) + QByteArray("\x0C\xA9", 2) +
                              QByteArray(
                                  "a\0\xFC\xFF"
                                  "b\0\x0D\0"
                                  "c\0\0\0",
                                  12) +
                              QByteArray(1, '\x07');
  // The first four bytes, the recipient number, are skipped; the rest must parse as a packed
  // stream, and it is compared after inflating.
  const auto stream = PackedMessage::OfStream(body.mid(4));
  ASSERT_TRUE(stream);
  EXPECT_EQ(*stream->Inflate(), expected);

  // The copy in the history, once the server took it: the same bytes, written by the own
  // user, stamped with the time it went out.
  EXPECT_EQ(storedSent(), 0);
  // Taken after the send but before the acknowledgement; a stored stamp at or below this shows
  // that the row carries the sending time rather than the time of the acknowledgement.
  const double sent = db::ToTDateTime(QDateTime::currentDateTime());
  // Only this acknowledgement writes the history row; the count above was still zero.
  MessageWindowsImpl().MessageAcknowledged(kFriend);
  db::Table& m = db->DBISAMTable4;
  m.SetFilter({{"toID", kOwn}, {"ID", kFriend}});
  ASSERT_EQ(m.RecordCount(), 1);
  m.First();
  EXPECT_TRUE(m.FieldByName("type").AsBoolean());
  EXPECT_EQ(m.FieldByName("message").AsBytes(), expected);
  EXPECT_GE(m.FieldByName("msgDateTime").AsDateTime(), before);
  EXPECT_LE(m.FieldByName("msgDateTime").AsDateTime(), sent);
}

// Each case starts from a fresh window and an empty table, sets how the fake port behaves, presses
// send, and checks frames, stored rows, visibility, the lock, the editor text and the notices.
TEST_F(SendWindowTest, EachStateOfTheSessionEndsTheSendAsItShould) {
  const struct Case {
    const char* name;
    bool loggedIn;
    bool sendWorks;
    const char* text;
    int frames;
    int stored;
    bool visible;
    bool locked;
    QStringList notices;
  } cases[] = {
      {"logged out", false, true, "hi", 0, 0, true, false, {"line 95"}},
      {"empty editor", true, true, "", 0, 0, false, false, {}},
      {"sent, not yet acknowledged", true, true, "hi", 1, 0, false, true, {}},
      {"connection fails while sending", true, false, "hi", 1, 0, true, false, {"line 51"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake port's flags decide whether the window sees a logged-in session and whether the
    // write of the frame succeeds.
    port.loggedIn = c.loggedIn;
    port.sendWorks = c.sendWorks;
    port.frames.clear();
    TTntForm14* w = openSendWindow();
    w->Editor->InsertText(QString::fromLatin1(c.text));
    w->TntSpeedButton1Click();
    EXPECT_EQ(port.frames.size(), c.frames);
    EXPECT_EQ(storedSent(), c.stored);
    EXPECT_EQ(w->isVisible(), c.visible);
    EXPECT_EQ(w->Pending(), c.locked);
    EXPECT_EQ(w->Editor->isReadOnly(), c.locked);
    // The text survives in every case, including the pending one, where it stays until the
    // acknowledgement clears it.
    EXPECT_EQ(w->Editor->Text(), QString::fromLatin1(c.text));
    EXPECT_EQ(noticeTexts(), c.notices);
    // Back to a fresh window and table for the next case.
    closeNotices();
    // A pending window refuses cancel, so the acknowledgement first unlocks it; then any window
    // left open is cancelled and freed.
    MessageWindowsImpl().MessageAcknowledged(kFriend);
    if (TTntForm14* left = SendWindows().Find(kFriend)) left->TntButton3Click();
    freeClosed();
    // The filter left by storedSent is cleared so that every row is deleted, not only the filtered
    // ones.
    db->DBISAMTable4.ClearFilter();
    while (!db->DBISAMTable4.IsEmpty()) {
      db->DBISAMTable4.First();
      db->DBISAMTable4.Delete();
    }
  }
}

// A pending window is locked: reopening returns it, closing only hides it, cancel and another send
// are refused, and only an acknowledgement for its own number ends it.
TEST_F(SendWindowTest, APendingWindowOnlyHidesUntilItsOwnAcknowledgementClosesIt) {
  TTntForm14* w = openSendWindow();
  QPointer<TTntForm14> guard(w);
  w->Editor->InsertText(QStringLiteral("hello"));
  w->TntSpeedButton1Click();
  ASSERT_TRUE(w->Pending());

  // Opening the conversation shows the same locked window; closing it only hides it.
  EXPECT_EQ(openSendWindow(), w);
  EXPECT_TRUE(w->isVisible());
  w->close();
  EXPECT_FALSE(w->isVisible());
  // Cancel on a pending window neither closes it nor empties the editor.
  w->TntButton3Click();  // cancel: refused too, and the text stays
  EXPECT_EQ(w->Editor->Text(), QStringLiteral("hello"));
  // Keys cannot send it twice.
  w->TntSpeedButton1Click();
  // The second send press added no frame.
  EXPECT_EQ(port.frames.size(), 1);

  // An acknowledgement for another number leaves this window pending and still in the map.
  MessageWindowsImpl().MessageAcknowledged(kFriend + 1);
  EXPECT_TRUE(w->Pending());
  EXPECT_EQ(SendWindows().Find(kFriend), w);

  // Its own acknowledgement empties and unlocks the editor, re-enables the send button and takes
  // the window out of the map; the free then comes from freeClosed.
  MessageWindowsImpl().MessageAcknowledged(kFriend);
  EXPECT_TRUE(w->Editor->Text().isEmpty());
  EXPECT_FALSE(w->Editor->isReadOnly());
  EXPECT_TRUE(w->TntSpeedButton1->isEnabled());
  EXPECT_EQ(SendWindows().Find(kFriend), nullptr);
  freeClosed();
  EXPECT_TRUE(guard.isNull());
}

TEST_F(SendWindowTest, ALoginAfterALostAcknowledgementUnlocksTheEditorToo) {
  TTntForm14* w = openSendWindow();
  w->Editor->InsertText(QStringLiteral("lost"));
  w->TntSpeedButton1Click();
  ASSERT_TRUE(w->Editor->isReadOnly());
  // Unlocks a pending window without any acknowledgement and keeps its text, so it can be sent
  // again after the login.
  EnableChatWindows();  // what a login does with every send window
  EXPECT_FALSE(w->Pending());
  EXPECT_FALSE(w->Editor->isReadOnly());
  EXPECT_EQ(w->Editor->Text(), QStringLiteral("lost"));
}

// A row is written only when an acknowledgement arrives while the window is still pending and the
// history table can take it; a late or repeated acknowledgement writes nothing more.
TEST_F(SendWindowTest, AMessageIsStoredOnceAndOnlyWhenTheServerTookIt) {
  const struct Case {
    const char* name;
    bool lostBeforeAck;
    bool readOnlyTable;
    int stored;
    bool windowBack;
    QStringList notices;
  } cases[] = {
      {"acknowledged", false, false, 1, false, {}},
      {"connection lost first", true, false, 0, true, {"line 51"}},
      {"history cannot take it", false, true, 0, true, {"line 82"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    port.frames.clear();
    TTntForm14* w = openSendWindow();
    w->Editor->InsertText(QStringLiteral("once"));
    w->TntSpeedButton1Click();
    ASSERT_TRUE(w->Pending());
    // A read-only table makes the write at acknowledgement time fail, which should bring the
    // window back with the store notice.
    if (c.readOnlyTable) SetTableReadOnly(db->DBISAMTable4, true);
    // Losing the connection first unlocks the window, so the acknowledgement that follows finds
    // nothing pending and stores nothing.
    if (c.lostBeforeAck) MessageWindowsImpl().ConnectionLost();
    // An acknowledgement that comes late, or twice, stores nothing more.
    MessageWindowsImpl().MessageAcknowledged(kFriend);
    // A second acknowledgement in the cases that stored must not add a second row.
    if (!c.lostBeforeAck) MessageWindowsImpl().MessageAcknowledged(kFriend);
    // The table is made writable again before counting, and so that the resend below can store.
    SetTableReadOnly(db->DBISAMTable4, false);
    EXPECT_EQ(storedSent(), c.stored);
    EXPECT_EQ(noticeTexts(), c.notices);
    if (c.windowBack) {
      ASSERT_EQ(SendWindows().Find(kFriend), w);
      EXPECT_TRUE(w->isVisible());
      EXPECT_FALSE(w->Pending());
      EXPECT_FALSE(w->Editor->isReadOnly());
      EXPECT_EQ(w->Editor->Text(), QStringLiteral("once"));
      // Sent again and taken: one row.
      w->TntSpeedButton1Click();
      MessageWindowsImpl().MessageAcknowledged(kFriend);
      EXPECT_EQ(storedSent(), 1);
      EXPECT_EQ(port.frames.size(), 2);
    } else {
      EXPECT_EQ(SendWindows().Find(kFriend), nullptr);
    }
    closeNotices();
    // The store notice state is reset between cases so that each case sees its own notices.
    ResetStoreFailureNotice();
    freeClosed();
    db->DBISAMTable4.ClearFilter();
    while (!db->DBISAMTable4.IsEmpty()) {
      db->DBISAMTable4.First();
      db->DBISAMTable4.Delete();
    }
  }
}

// Two windows on other numbers wait for acknowledgements while a third only holds a draft; one
// lost connection must give back just the two, with a single notice between them.
TEST_F(SendWindowTest, ALostConnectionBringsBackOnlyTheWindowsThatWaitedWithOneNotice) {
  TTntForm14* waiting[2];
  for (int i = 0; i < 2; ++i) {
    waiting[i] = SendWindows().Open(kFriend + 1 + i);
    waiting[i]->Editor->InsertText(QStringLiteral("w%1").arg(i));
    waiting[i]->TntSpeedButton1Click();
    ASSERT_TRUE(waiting[i]->Pending());
  }
  TTntForm14* draft = openSendWindow();
  draft->Editor->InsertText(QStringLiteral("draft"));
  MessageWindowsImpl().ConnectionLost();
  for (TTntForm14* w : waiting) {
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->Pending());
  }
  // The draft window was never sent, so its text is untouched.
  EXPECT_EQ(draft->Editor->Text(), QStringLiteral("draft"));
  EXPECT_EQ(noticeTexts(), QStringList{"line 51"});
  // Nothing waited the second time: no notice.
  closeNotices();
  // With nothing pending, a second loss raises no notice.
  MessageWindowsImpl().ConnectionLost();
  EXPECT_TRUE(noticeTexts().isEmpty());
}

TEST_F(SendWindowTest, CancelClosesTheWindowAndEmptiesItsEditor) {
  TTntForm14* w = openSendWindow();
  w->Editor->InsertText(QStringLiteral("draft"));
  w->TntButton3Click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->Editor->Text().isEmpty());
  EXPECT_EQ(SendWindows().Find(kFriend), nullptr);
}

// The pictures of the format row are made once: a window opened after another was closed and
// freed shows the very pictures of the one still open, not copies of its own.
TEST_F(SendWindowTest, SendWindowsShareTheirEmoticonButtonAndColourSwatches) {
  TTntForm14* first = openSendWindow(kFriend);
  TTntForm14* second = openSendWindow(kFriend + 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  // Cache keys are equal only for icons that share the same data, so equal lists show that windows
  // use the same pictures rather than copies.
  const auto pictures = [](TTntForm14* w) {
    std::vector<qint64> keys{w->SpeedButton4->icon().cacheKey()};
    for (int i = 0; i < w->LMDColorComboBox1->count(); ++i)
      keys.push_back(w->LMDColorComboBox1->itemIcon(i).cacheKey());
    return keys;
  };
  const std::vector<qint64> shared = pictures(second);
  // One key for the emoticon button plus one swatch for each coded colour.
  ASSERT_EQ(shared.size(), 1u + CodedColours().size());
  // A null icon would make the comparison pass without showing anything shared.
  EXPECT_FALSE(second->SpeedButton4->icon().isNull());
  EXPECT_EQ(pictures(first), shared);
  // The first window is cancelled and freed, so the pictures must outlive any one window for the
  // third to match.
  first->TntButton3Click();
  freeClosed();
  ASSERT_EQ(SendWindows().Find(kFriend), nullptr);
  TTntForm14* third = openSendWindow(kFriend);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(pictures(third), shared);
}

TEST_F(SendWindowTest, AltSAndCtrlEnterSendAndCtrlHTogglesTheHistory) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } sends[] = {{Qt::Key_S, Qt::AltModifier},
               {Qt::Key_Return, Qt::ControlModifier},
               {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier}};
  for (const auto& s : sends) {
    port.frames.clear();
    TTntForm14* w = openSendWindow();
    w->Editor->InsertText(QStringLiteral("x"));
    QTest::keyClick(w->Editor, s.key, s.modifiers);
    EXPECT_EQ(port.frames.size(), 1) << s.key;
    // The key that sent added no paragraph; the text stays until the acknowledgement.
    EXPECT_EQ(w->Editor->Text(), QStringLiteral("x"));  // no paragraph typed
    // The acknowledgement closes the window and freeClosed frees it, so each key gets a fresh
    // window.
    MessageWindowsImpl().MessageAcknowledged(kFriend);
    freeClosed();
  }

  // The three sent above and an older one.
  addRow(kFriend, textBody("old"), 40000.5);
  TTntForm14* w = openSendWindow();
  // Ctrl+H switches between the compact and full heights, from the editor and from the history
  // list alike.
  EXPECT_EQ(w->height(), TTntForm14::kCompactHeight);
  QTest::keyClick(w->Editor, Qt::Key_H, Qt::ControlModifier);
  EXPECT_TRUE(w->HistoryShown());
  EXPECT_EQ(w->height(), TTntForm14::kFullHeight);
  // The three sent messages plus the older row.
  EXPECT_EQ(w->LV1->count(), 4);
  QTest::keyClick(w->LV1, Qt::Key_H, Qt::ControlModifier);
  EXPECT_FALSE(w->HistoryShown());
  EXPECT_EQ(w->height(), TTntForm14::kCompactHeight);
  // Hiding the history does not clear the list.
  EXPECT_EQ(w->LV1->count(), 4);  // kept
}

// With the caret at 1 and nothing selected, bold and a size of 20 must apply to the whole text and
// to what is typed after, and the caret must come back where it was.
TEST_F(SendWindowTest, AFormatControlStylesTheWholeTextAndWhatIsTypedAfter) {
  TTntForm14* w = openSendWindow();
  w->Editor->InsertText(QStringLiteral("abc"));
  QTextCursor c = w->Editor->textCursor();
  c.setPosition(1);
  w->Editor->setTextCursor(c);
  w->BoldBtn->click();
  w->LMDFontSizeComboBox1->setCurrentIndex(w->LMDFontSizeComboBox1->findText("20"));
  EXPECT_EQ(w->Editor->textCursor().position(), 1);  // the selection is put back
  w->Editor->moveCursor(QTextCursor::End);
  w->Editor->InsertText(QStringLiteral("d"));
  const QTextBlock block = w->Editor->document()->firstBlock();
  // charFormat gives the format of the character just before the cursor, so position pos + 1
  // checks the character at pos, which here is each of "a", "b", "c" and "d".
  for (int pos = 0; pos < 4; ++pos) {
    QTextCursor at(w->Editor->document());
    at.setPosition(block.position() + pos + 1);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold) << pos;
    EXPECT_EQ(at.charFormat().fontPointSize(), 20) << pos;
  }
  // The window's own record of its choices follows the controls.
  EXPECT_TRUE(w->Choices().bold);
  EXPECT_EQ(w->Choices().sizeText, QStringLiteral("20"));

  // The size list takes no typing.
  const int index = w->LMDFontSizeComboBox1->currentIndex();
  // Typing into the size list leaves its index as it was.
  QTest::keyClicks(w->LMDFontSizeComboBox1, QStringLiteral("93"));
  EXPECT_EQ(w->LMDFontSizeComboBox1->currentIndex(), index);
}

// The palette is one shared window aimed at the editor of the send window that opened it; each
// click puts that button's number into the editor and hides the palette.
TEST_F(SendWindowTest, ThePalettePutsThePictureOfTheClickedButtonIntoTheEditor) {
  TTntForm14* w = openSendWindow();
  w->SpeedButton4Click();
  ASSERT_TRUE(TntForm15);
  EXPECT_TRUE(TntForm15->isVisible());
  EXPECT_EQ(TntForm15->Editor(), w->Editor);
  for (int k : {3, 41, 0, 49}) {
    // Each button's Tag equals its place in the palette, so the number inserted is the index
    // clicked.
    EXPECT_EQ(TntForm15->SpeedButtons[size_t(k)]->property("Tag").toInt(), k);
    // The palette hides after each click, so it is opened again before the next one.
    w->SpeedButton4Click();
    TntForm15->SpeedButtons[size_t(k)]->click();
    EXPECT_FALSE(TntForm15->isVisible());
  }
  // The objects keep the order of the clicks, and 0 is a valid emoticon.
  EXPECT_EQ(w->Editor->ObjectValues(), (QList<int>{3, 41, 0, 49}));
  const auto body = BuildMessageBody(*w->Editor, w->Choices());
  ASSERT_TRUE(body);
  // The message body carries one byte per inserted emoticon, holding its number, in the same
  // order.
  EXPECT_EQ(body->emoticons, QByteArray("\x03\x29\x00\x31", 4));
}

// The palette goes with the window it was opened for, whichever way that window goes, and
// stays when another send window goes.
TEST_F(SendWindowTest, ThePaletteClosesWithItsWindowByEveryRoad) {
  // Each road closes the window in a different way; a send counts as one because a sent window
  // hides.
  const struct {
    const char* road;
    std::function<void(TTntForm14*)> close;
  } roads[] = {
      {"cancel button", [](TTntForm14* w) { w->TntButton3Click(); }},
      {"window manager's close", [](TTntForm14* w) { w->close(); }},
      {"a send",
       [](TTntForm14* w) {
         w->Editor->InsertText(QStringLiteral("hi"));
         w->TntSpeedButton1Click();
       }},
      {"freed", [](TTntForm14* w) { delete w; }},
  };
  for (const auto& r : roads) {
    // Another send window is opened first so that the test can check that its close leaves the
    // palette alone.
    TTntForm14* other = openSendWindow(kFriend + 7);
    TTntForm14* w = openSendWindow();
    ASSERT_NE(w, nullptr) << r.road;
    w->show();
    w->SpeedButton4Click();
    ASSERT_TRUE(TntForm15 && TntForm15->isVisible()) << r.road;
    // Only the palette's own window may take the palette down.
    other->Close();
    EXPECT_TRUE(TntForm15->isVisible()) << r.road << ": another window closed";
    r.close(w);
    EXPECT_FALSE(TntForm15->isVisible()) << r.road;
    // Once the window has gone, the palette keeps no editor pointer.
    EXPECT_EQ(TntForm15->Editor(), nullptr) << r.road;
    // Clears the pending state left by the send road, then frees every window, so each road starts
    // clean.
    MessageWindowsImpl().MessageAcknowledged(kFriend);
    SendWindows().FreeAll();
    freeClosed();
    port.frames.clear();
  }
}

TEST_F(SendWindowTest, TheEditorStopsAtItsLimit) {
  TTntForm14* w = openSendWindow();
  // 400 characters are offered, and the insertion is cut at the limit rather than refused as a
  // whole.
  w->Editor->InsertText(QString(400, QLatin1Char('x')));
  EXPECT_EQ(w->Editor->TextLength(), MessageBody::kMaxSentChars);
}

// Only web addresses are passed to the opener: file, smb and bare paths are dropped, a bare www
// host gets an http prefix, and an https link goes through unchanged.
TEST_F(SendWindowTest, LinksInTheEditorsOpenOnlyAsWebAddresses) {
  auto fake = std::make_unique<FakeUrlOpener>();
  FakeUrlOpener* opened = fake.get();
  // setUrlOpener returns the opener it replaced, which is put back at the end.
  auto old = setUrlOpener(std::move(fake));
  TTntForm14* w = openSendWindow();
  for (const char* link : {"file:///etc/passwd", "smb://host/share", "/usr/bin/x",
                           "www.example.com", "https://example.org/a"})
    emit w->Editor->linkClicked(QString::fromLatin1(link));
  EXPECT_EQ(opened->opened, (QStringList{"http://www.example.com", "https://example.org/a"}));
  setUrlOpener(std::move(old));
}

// Each entry is keyed by the class's design name and the control's name; a caption sets the window
// title, and buttons, group boxes and menu items take their texts.
TEST_F(SendWindowTest, BothWindowsTakeTheirTextsFromTheLanguageTable) {
  LanguageTable = {{"TntForm14.Caption", "Send Message"},
                   {"TntForm14.TntSpeedButton1", "Send"},
                   {"TntForm14.TntButton1", "Chat History"},
                   {"TntForm14.TntGroupBox1", "To"},
                   {"TntForm14.TntMenuItem5", "Delete Record"},
                   {"TntForm16.Caption", "View Message"},
                   {"TntForm16.TntButton4", "Next"},
                   {"TntForm16.TntMenuItem2", "Copy Record"},
                   {"TntForm16.TntStaticText2", "not a caption"}};
  TTntForm14* w = openSendWindow();
  TTntForm16* v = ViewWindows().Open(kFriend);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Send Message"));
  EXPECT_EQ(w->TntSpeedButton1->text(), QStringLiteral("Send"));
  EXPECT_EQ(w->TntButton1->text(), QStringLiteral("Chat History"));
  EXPECT_EQ(w->TntGroupBox1->title(), QStringLiteral("To"));
  EXPECT_EQ(w->TntMenuItem5->text(), QStringLiteral("Delete Record"));
  EXPECT_EQ(v->windowTitle(), QStringLiteral("View Message"));
  EXPECT_EQ(v->TntButton4->text(), QStringLiteral("Next"));
  EXPECT_EQ(v->TntMenuItem2->text(), QStringLiteral("Copy Record"));
  // A static text is not filled from the table, so the entry for it leaves the label empty.
  EXPECT_TRUE(v->TntStaticText2->text().isEmpty());
  LanguageTable.clear();
}

}  // namespace sendwindow_test
