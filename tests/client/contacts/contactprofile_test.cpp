// The profile viewer and the commands that work on the tables: a friend's stored record shown
// without a frame, a stranger's asked of the server, an open viewer left as it is, a short
// stored record after a long one, the privacy rule and out-of-range list values; replies that
// nobody asked for; the stranger deleted from its group; small buttons stored with the
// account; the sound of a group change.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "client/contacts/addrequestsender.h"
#include "client/contacts/contactbarcontrols.h"
#include "client/contacts/contactbarsetup.h"
#include "client/contacts/contactcommandset.h"
#include "client/profiles/profileviewer.h"
#include "client/profiles/profilewindows.h"
#include "client/seam/serverframe.h"
#include "client/session/accountoptions.h"
#include "client/session/session.h"
#include "contactfixture.h"
#include "contactuifixture.h"
#include "platform/outlookbar/outlookbar.h"

namespace contactprofile_test {

using contactuifixture::NumberFrame;
using contactuifixture::Outlets;
using contactuifixture::SentFrame;
using G = ContactGroup;

// The session is set to logged in, and the profile windows are wired to the commands; the windows
// ask for a missing record through commands.RequestProfile, so that request shows up in
// out.frames.
class ContactProfileTest : public ContactTablesFixture {
 protected:
  void SetUp() override {
    ContactTablesFixture::SetUp();
    Session.state.store(SessionLoggedIn);
    commands.SetProfileWindows(&profiles);
  }
  void TearDown() override {
    // Open viewers are cleared before the base fixture tears down.
    profiles.Clear();
    ContactTablesFixture::TearDown();
  }
  // Adds the row, finds it by the group's id column and writes the blob into its record field; a
  // failed step ends only this helper.
  void storeBlob(G g, std::int32_t contact, const QByteArray& blob) {
    addRow(g, kOwn, contact);
    db::Table t(&db->DBISAMSession1, g == G::Friends ? "friend" : "blacklist");
    ASSERT_TRUE(t.Open());
    ASSERT_TRUE(t.Locate({g == G::Friends ? "friendID" : "blackID"}, {contact}));
    t.Edit();
    t.FieldByName(g == G::Friends ? "friendRecord" : "blackRecord").SetAsBytes(blob);
    ASSERT_TRUE(t.Post());
  }
  void show(std::int32_t n) {
    commands.SetCurrentContact(n);
    commands.ShowContactProfile();
  }
  // A record with every contact field filled, so the tests can see each field shown or hidden.
  static UserRecord Full(std::int32_t n, const QString& nick) {
    UserRecord r = RecordOf(n, nick, 4);
    r.setEmail(QStringLiteral("a@b.c"));
    r.setAddress(QStringLiteral("street 1"));
    r.setPhone(QStringLiteral("123"));
    r.setPostcode(54321);
    r.setDescription(QStringLiteral("about me"));
    return r;
  }

  // Members are built in declaration order: out comes before the senders that draw outlets from
  // it, requests before commands, and commands before the profiles lambda that calls it.
  Outlets out;
  AddRequestSender requests{model, out.Make().send, out.Make().notice};
  ContactCommandSet commands{model, requests, out.Make()};
  ProfileWindows profiles{model, store, [this](std::int32_t n) { commands.RequestProfile(n); }};
};

TEST_F(ContactProfileTest, StoredFriendRecordShowsWithoutAFrame) {
  place(G::Friends, 20002);
  storeBlob(G::Friends, 20002, Full(20002, QStringLiteral("Ann")).bytes());
  show(20002);
  TTntForm17* v = profiles.Viewer(20002);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->isVisible());
  // The viewer opens on its first page, with the number and the stored fields already filled.
  EXPECT_EQ(v->TntPageControl1->currentIndex(), 0);
  EXPECT_EQ(v->TntEdit3->text(), QStringLiteral("20002"));
  EXPECT_EQ(v->TntEdit1->text(), QStringLiteral("Ann"));
  EXPECT_EQ(v->TntEdit7->text(), QStringLiteral("a@b.c"));
  EXPECT_TRUE(out.frames.empty());
}

TEST_F(ContactProfileTest, StrangerIsAskedOfTheServerAndAnOpenViewerStaysAsItIs) {
  place(G::Strangers, 20003);
  // The strangers' row holds a record, yet a stranger's profile is still asked of the server.
  addRow(G::Strangers, kOwn, 20003, Full(20003, QStringLiteral("Bob")));
  show(20003);
  EXPECT_EQ(out.frames, std::vector<SentFrame>{NumberFrame(FrameProfile, 20003)});
  TTntForm17* v = profiles.Viewer(20003);
  ASSERT_TRUE(v);
  // The nickname stays empty until the server's reply arrives.
  EXPECT_TRUE(v->TntEdit1->text().isEmpty());

  profiles.ShowProfile(20003, Full(20003, QStringLiteral("Bob")));
  EXPECT_EQ(v->TntEdit1->text(), QStringLiteral("Bob"));
  v->TntPageControl1->setCurrentIndex(2);
  v->TntEdit1->setText(QStringLiteral("typed"));
  // The same viewer is shown again, keeping its page and typed text, and no second frame is sent.
  show(20003);
  EXPECT_EQ(profiles.Viewer(20003), v);
  EXPECT_EQ(v->TntEdit1->text(), QStringLiteral("typed"));
  EXPECT_EQ(out.frames.size(), 1u);

  // With the session closed, a new stranger gets notice 95 and nothing is sent.
  Session.state.store(SessionClosed);
  place(G::Strangers, 20004);
  show(20004);
  EXPECT_EQ(out.notices, QList<int>{95});
  EXPECT_EQ(out.frames.size(), 1u);
}

// The tables of this version keep whole records only; a shorter one from an older table
// must not let the profile shown before show through.
TEST_F(ContactProfileTest, ShortStoredRecordAfterALongOneLeavesNothingOfTheOther) {
  place(G::Friends, 20002);
  storeBlob(G::Friends, 20002, Full(20002, QStringLiteral("Ann")).bytes());
  show(20002);
  ASSERT_EQ(ReceivedProfile().email(), QStringLiteral("a@b.c"));
  // Number, title, portrait and nickname only.
  const UserRecord shortOne =
      ProfileWindows::StoredRecord(RecordOf(20005, QStringLiteral("Eve"), 2).bytes().left(55));
  EXPECT_EQ(shortOne.userID(), 20005);
  EXPECT_EQ(shortOne.nickname(), QStringLiteral("Eve"));
  EXPECT_EQ(shortOne.portrait(), 2);
  EXPECT_EQ(shortOne.email(), QString());
  EXPECT_EQ(shortOne.description(), QString());
  // Fields past the cut are filled as blank, so zodiac reads kNoChoice and sex reads 1.
  EXPECT_EQ(shortOne.zodiac(), UserRecord::kNoChoice);  // blank, not zero
  EXPECT_EQ(shortOne.sex(), 1);
  // A longer blob is cut at the record's size.
  const QByteArray longer = Full(20006, QStringLiteral("Dan")).bytes() + QByteArray(30, 'x');
  // Bytes after the record's size are ignored, so the result equals the full record.
  EXPECT_EQ(ProfileWindows::StoredRecord(longer), Full(20006, QStringLiteral("Dan")));
  EXPECT_TRUE(out.frames.empty());
}

// A reply with no request pending opens no viewer; after RequestProfile the same reply does.
TEST_F(ContactProfileTest, ProfileNobodyAskedForOpensNoViewer) {
  profiles.ShowProfile(20007, Full(20007, QStringLiteral("X")));
  EXPECT_EQ(profiles.Viewer(20007), nullptr);
  commands.RequestProfile(20007);
  profiles.ShowProfile(20007, Full(20007, QStringLiteral("X")));
  ASSERT_TRUE(profiles.Viewer(20007));
  EXPECT_EQ(profiles.Viewer(20007)->TntEdit1->text(), QStringLiteral("X"));
  // Answered once: a second reply finds the open viewer, which it fills.
  profiles.ShowProfile(20007, Full(20007, QStringLiteral("Y")));
  EXPECT_EQ(profiles.Viewer(20007)->TntEdit1->text(), QStringLiteral("Y"));
}

// Privacy 0 shows the contact fields to every viewer, 1 only to a friend viewer, and 2 to no
// viewer; the mobile model list follows the same rule.
TEST(ProfileViewerRecord, PrivacyHidesContactDataFromWhomItShould) {
  struct Case {
    std::uint8_t privacy;
    bool friendViewer, hidden;
  };
  const Case cases[] = {{0, true, false}, {0, false, false}, {1, true, false},
                        {1, false, true}, {2, true, true},   {2, false, true}};
  for (const Case& c : cases) {
    TTntForm17 v(20002, 10);
    UserRecord r = UserRecord::Blank();
    r.setPrivacy(c.privacy);
    r.setEmail(QStringLiteral("a@b.c"));
    r.setAddress(QStringLiteral("street"));
    r.setPostcode(12345);
    r.setPhone(QStringLiteral("1"));
    r.setMobile(QStringLiteral("2"));
    r.setMobileModel(0);
    v.TntComboBox7->addItem(QStringLiteral("model"));
    v.ShowUserRecord(r, c.friendViewer);
    for (QLineEdit* e : {v.TntEdit7, v.TntEdit21, v.TntEdit8, v.TntEdit9, v.TntEdit10, v.TntEdit11})
      EXPECT_EQ(e->text().isEmpty(), c.hidden)
          << int(c.privacy) << c.friendViewer << e->objectName().toStdString();
    EXPECT_EQ(v.TntComboBox7->currentText().isEmpty(), c.hidden);
    // Radio buttons 1 and 3 reflect privacy 0 and 2.
    EXPECT_TRUE(v.TntRadioButton1->isChecked() == (c.privacy == 0));
    EXPECT_TRUE(v.TntRadioButton3->isChecked() == (c.privacy == 2));
  }
}

TEST(ProfileViewerRecord, ListValuesOutOfRangeShowNoChoice) {
  TTntForm17 v(20002, 10);
  // Each list gets three items, so only values 0 to 2 can be chosen in them.
  for (QComboBox* list : {v.TntComboBox4, v.TntComboBox5, v.TntComboBox6, v.TntComboBox8}) {
    list->clear();
    list->addItems({"a", "b", "c"});
  }
  struct Case {
    std::uint8_t portrait, zodiac, sex;
    int portraitIndex, zodiacIndex, sexIndex;
  };
  const Case cases[] = {
      {3, 2, 1, 3, 2, 0}, {9, 127, 0, 9, -1, 1}, {10, 3, 2, -1, -1, 1}, {255, 200, 255, -1, -1, 1}};
  for (const Case& c : cases) {
    UserRecord r = UserRecord::Blank();
    r.setPortrait(c.portrait);
    r.setZodiac(c.zodiac);
    // The same value goes into four fields, checked against the four lists of three items.
    r.setBloodType(c.zodiac);
    r.setHoroscope(c.zodiac);
    r.setOccupation(c.zodiac);
    r.setSex(c.sex);
    // An identity card and auth mode 7 are set, yet the identity edit stays empty and no auth
    // radio button is checked.
    r.setIdCard(QStringLiteral("110101199001011234"));
    r.setAuthMode(7);
    v.ShowUserRecord(r, true);
    EXPECT_EQ(v.ComboBox1->currentIndex(), c.portraitIndex) << int(c.portrait);
    for (QComboBox* list : {v.TntComboBox4, v.TntComboBox5, v.TntComboBox6, v.TntComboBox8})
      EXPECT_EQ(list->currentIndex(), c.zodiacIndex) << int(c.zodiac);
    EXPECT_EQ(v.TntComboBox1->currentIndex(), c.sexIndex) << int(c.sex);
    EXPECT_TRUE(v.TntEdit9->text().isEmpty());   // post code 0
    EXPECT_TRUE(v.TntEdit15->text().isEmpty());  // never another user's identity card
    for (QRadioButton* b : {v.TntRadioButton7, v.TntRadioButton8, v.TntRadioButton9})
      EXPECT_FALSE(b->isChecked());
  }
}

// Deleting the stranger drops only its two queued messages (unread 3 to 1), stops only its
// flashing, keeps its strangers' row, and sends and asks nothing.
TEST_F(ContactProfileTest, DeletingAStrangerDropsItsMessagesAndKeepsItsRow) {
  place(G::Strangers, 20003, 2);
  place(G::Strangers, 20004, 1);
  addRow(G::Strangers, kOwn, 20003);
  ASSERT_EQ(model.UnreadCount(G::Strangers), 3);
  commands.SetCurrentContact(20003);
  commands.N29Click(G::Strangers);
  EXPECT_EQ(model.UnreadCount(G::Strangers), 1);
  EXPECT_FALSE(model.Contains(G::Strangers, 20003));
  EXPECT_FALSE(model.IsFlashing(20003));
  EXPECT_TRUE(model.IsFlashing(20004));
  EXPECT_EQ(queue.dropped, std::vector<std::int32_t>{20003});
  EXPECT_EQ(rows(G::Strangers, kOwn), std::vector<std::int32_t>{20003});
  EXPECT_TRUE(out.frames.empty());
  EXPECT_TRUE(out.asked.isEmpty());

  // In the friends' group the same item moves the friend to the strangers, after the question.
  place(G::Friends, 20006);
  // For a friend the same item first asks, then sends FrameToStrangers for it.
  commands.SetCurrentContact(20006);
  commands.N29Click(G::Friends);
  EXPECT_EQ(out.asked.size(), 1);
  EXPECT_EQ(out.frames, std::vector<SentFrame>{NumberFrame(FrameToStrangers, 20006)});
}

TEST_F(ContactProfileTest, MenusHideTheMoveToTheOpenGroupAndStoreTheButtonSize) {
  TmxOutlookBar bar;
  vcl::TImageList images;
  const ContactBarHeaders h = ConfigureContactBar(&bar, &images);
  QWidget window;
  ContactMenus menus(commands, store);
  menus.Build(&window, &bar, {});
  struct Case {
    TmxOutlookBarHeader* open;
    bool n42, n43, n44;
  };
  // With each header open, exactly one of N42, N43 and N44 is hidden: the one for the open header.
  const Case cases[] = {{h.Header1, false, true, true},
                        {h.Header2, true, false, true},
                        {h.Header3, true, true, false}};
  for (const Case& c : cases) {
    bar.SetActiveHeader(c.open);
    menus.TntPopupMenu5Popup();
    EXPECT_EQ(menus.N42->isVisible(), c.n42);
    EXPECT_EQ(menus.N43->isVisible(), c.n43);
    EXPECT_EQ(menus.N44->isVisible(), c.n44);
  }
  // These four items stay hidden whichever header is open.
  for (QAction* a :
       {menus.N23.data(), menus.N30.data(), menus.TntMenuItem4.data(), menus.TntMenuItem8.data()})
    EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(menus.N29->text(), QString::fromUtf8("从该组删除"));

  // Switching sets the bar's button style and writes the smallButton option for kOwn, in both
  // directions.
  menus.SetSmallButtons(true);
  EXPECT_EQ(bar.HeaderSettings().ButtonStyle(), bsSmall);
  EXPECT_TRUE(store.Option(kOwn, "smallButton"));
  menus.SetSmallButtons(false);
  EXPECT_EQ(bar.HeaderSettings().ButtonStyle(), bsLarge);
  EXPECT_FALSE(store.Option(kOwn, "smallButton"));
}

TEST_F(ContactProfileTest, GroupChangeSoundsFromTheSecondChangeUnlessSilenced) {
  ContactBarControls controls(model, store, commands);
  // The first change plays nothing; the second plays folder.wav.
  controls.mxOutlookBar1Change();
  EXPECT_TRUE(sound.played.isEmpty());
  controls.mxOutlookBar1Change();
  ASSERT_EQ(sound.played.size(), 1);
  EXPECT_TRUE(sound.played[0].endsWith(QStringLiteral("sound/folder.wav")));
  // Once noSound is set, further changes play nothing.
  CurrentOptions.noSound = true;
  controls.mxOutlookBar1Change();
  EXPECT_EQ(sound.played.size(), 1);
}

}  // namespace contactprofile_test
