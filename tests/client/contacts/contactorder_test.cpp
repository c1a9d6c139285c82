// The order of a group's buttons: queued messages first, then online, then with a profile,
// then by caption in UTF-16 code units; equal buttons by ascending number, however the
// group got there.
#include <gtest/gtest.h>

#include <random>

#include "client/seam/features.h"
#include "client/seam/role.h"
#include "contactfixture.h"

namespace contactorder_test {

struct Button {
  bool queued, online, profile;
  const char16_t* caption;
  std::int32_t number;
};

// Each test starts from reset client state with the fake queue installed as the PendingMessages
// role, so the model reads a button's queued key from queue.queued; the view is detached before
// the state is reset again.
class ContactOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    Role<PendingMessages>::Set(&queue);
    model.SetView(&view);
  }
  void TearDown() override {
    // Any error the model reported to the mirror view during the test fails it here.
    EXPECT_EQ(view.errors, QStringList());
    model.SetView(nullptr);
    ResetClientState();
  }
  // The queue entry is made before the Add, so the model already sees the button as queued when it
  // first places it.
  void add(const Button& b) {
    if (b.queued) queue.queued[b.number] = 1;
    Contact c = ContactModel::NumberContact(b.number);
    c.caption = QString::fromStdU16String(b.caption);
    c.online = b.online;
    c.hasProfile = b.profile;
    // A refused Add, such as a number already in the group, ends only this helper, because ASSERT
    // returns from the function it is in.
    ASSERT_TRUE(model.Add(ContactGroup::Friends, c));
  }
  // The order of putting the buttons, in ascending number, each before the first listed
  // button it goes before.
  std::vector<std::int32_t> insertionOrder(ContactGroup g) const {
    // The expected order is built without the model's sort: entries come in ascending number from
    // the map, and each is inserted before the first listed one it compares 1 against. An entry
    // that compares 0 never goes before an earlier one, so with captions "a" the button 15 lands
    // after 3.
    std::vector<const ContactEntry*> list;
    for (const auto& [n, e] : model.Entries(g)) {
      auto at = std::find_if(list.begin(), list.end(), [&e = e](const ContactEntry* listed) {
        return CompareContactButtons(e, *listed) == 1;
      });
      list.insert(at, &e);
    }
    std::vector<std::int32_t> out;
    for (const ContactEntry* e : list) out.push_back(e->contact.number);
    return out;
  }

  FakeQueue queue;
  MirrorView view;
  ContactModel model;
};

// Traced: 7 and 8 are queued, and 7 is also online; 9 and 10 are online, and 9 has a profile; the
// offline ones with a profile order by caption units, Z (0x5A) < a < b < 小 (0x5C0F) < the emoji's
// high surrogate 0xD83D < 0xFFFD; 17, with no profile, is last.
TEST_F(ContactOrderTest, SortsByQueuedOnlineProfileCaptionThenNumber) {
  const Button buttons[] = {
      {false, false, false, u"", 17},
      {false, false, true, u"b", 16},
      {false, false, true, u"a", 15},
      {false, false, true, u"a", 3},        // equal to 15: the lower number first
      {false, false, true, u"\uFFFD", 14},  // after the emoji: code units, not code points
      {false, false, true, u"\U0001F600", 13},
      {false, false, true, u"Z", 12},  // capitals before small letters
      {false, false, true, u"小", 11},
      {false, true, false, u"a", 10},
      {false, true, true, u"z", 9},
      {true, false, false, u"z", 8},
      {true, true, true, u"y", 7},
  };
  for (const Button& b : buttons) add(b);
  model.SortContactGroup(ContactGroup::Friends);
  EXPECT_EQ(model.Order(ContactGroup::Friends),
            (std::vector<std::int32_t>{7, 8, 9, 10, 12, 3, 15, 16, 11, 13, 14, 17}));
  // The model's order must also match the order built independently above.
  EXPECT_EQ(model.Order(ContactGroup::Friends), insertionOrder(ContactGroup::Friends));

  const ContactEntry& a = *model.Find(ContactGroup::Friends, 3);
  const ContactEntry& same = *model.Find(ContactGroup::Friends, 15);
  const ContactEntry& online = *model.Find(ContactGroup::Friends, 10);
  // Equal buttons compare 0, and the result is antisymmetric: 1 when the first goes before, -1
  // when it goes after.
  EXPECT_EQ(CompareContactButtons(a, same), 0);
  EXPECT_EQ(CompareContactButtons(online, a), 1);
  EXPECT_EQ(CompareContactButtons(a, online), -1);
}

TEST_F(ContactOrderTest, EqualButtonsStayInAscendingNumberAfterEverySort) {
  // All five share every key but the number, and they are added out of order, so only the tie rule
  // can give the ascending order.
  for (std::int32_t n : {50, 10, 40, 20, 30}) add({false, false, false, u"same", n});
  const std::vector<std::int32_t> ascending{10, 20, 30, 40, 50};
  model.SortContactGroup(ContactGroup::Friends);
  EXPECT_EQ(model.Order(ContactGroup::Friends), ascending);

  // Online and back, one by one and all at once: the same order again each time.
  for (std::int32_t n : {30, 10, 50}) {
    model.SetPresence(ContactGroup::Friends, n, true, PortraitList::Online);
    model.SortContactGroup(ContactGroup::Friends);
    EXPECT_EQ(model.Order(ContactGroup::Friends).front(), n);
    model.SetPresence(ContactGroup::Friends, n, false, PortraitList::Offline);
    model.SortContactGroup(ContactGroup::Friends);
    EXPECT_EQ(model.Order(ContactGroup::Friends), ascending);
  }
  // Away also sets online true, so all five are equal again and the tie rule alone orders them.
  for (std::int32_t n : ascending)
    model.SetPresence(ContactGroup::Friends, n, true, PortraitList::Away);
  model.SortContactGroup(ContactGroup::Friends);
  EXPECT_EQ(model.Order(ContactGroup::Friends), ascending);

  // A sort with nothing changed moves nothing, and says so.
  const int before = view.changedPlaces;
  model.SortContactGroup(ContactGroup::Friends);
  EXPECT_EQ(view.changedPlaces, before);
}

TEST_F(ContactOrderTest, OneChangeIsReportedAsTheRangeBetweenItsTwoPlaces) {
  for (std::int32_t n = 1; n <= 100; ++n) add({false, false, true, u"c", n});
  model.SortContactGroup(ContactGroup::Friends);
  const int before = view.changedPlaces;
  // The 100 buttons are equal, so 60 sits at place 59; going online moves it to place 0, which
  // shifts places 0 through 59, so 60 places are reported.
  model.SetPresence(ContactGroup::Friends, 60, true, PortraitList::Online);  // 59 -> 0
  model.SortContactGroup(ContactGroup::Friends);
  EXPECT_EQ(view.changedPlaces - before, 60);
  EXPECT_EQ(model.Order(ContactGroup::Friends).front(), 60);
}

TEST_F(ContactOrderTest, PlacingOnlyWhatChangedGivesTheOrderOfAFullSort) {
  std::mt19937 rng(20240310);
  const char16_t* const captions[] = {u"a", u"b", u"小明", u"", u"a"};
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<std::int32_t> numbers;
  for (int i = 0; i < 150; ++i) {
    // Numbers fall in 10000 to 109999, and repeats are skipped, so numbers holds distinct
    // contacts.
    const std::int32_t n = 10000 + pick(100000);
    if (model.Contains(ContactGroup::Friends, n)) continue;
    add({pick(8) == 0, pick(2) == 0, pick(2) == 0, captions[pick(5)], n});
    numbers.push_back(n);
  }
  model.SortContactGroup(ContactGroup::Friends);
  ASSERT_EQ(model.Order(ContactGroup::Friends), insertionOrder(ContactGroup::Friends));

  for (int batch = 0; batch < 400; ++batch) {
    // Mostly one change between sorts, sometimes many (the whole group is sorted then).
    const int changes = pick(4) == 0 ? 1 + pick(60) : 1;
    for (int c = 0; c < changes; ++c) {
      // Numbers keeps contacts that were removed, so case 2 can add them back.
      const std::int32_t n = numbers[static_cast<size_t>(pick(static_cast<int>(numbers.size())))];
      switch (pick(10)) {
        case 0:  // a message arrives or is read
          if (queue.queued.count(n))
            queue.queued.erase(n);
          else
            queue.queued[n] = 1;
          // The queue changes first, because the model reads the queued state from it when told.
          model.MessagesChanged(n);
          break;
        case 1:  // a record arrives
          model.Change(ContactGroup::Friends, n, [&](Contact& ct) {
            ct.caption = QString::fromStdU16String(captions[pick(5)]);
            ct.hasProfile = true;
          });
          break;
        case 2:  // the contact leaves, or comes back
          if (model.Contains(ContactGroup::Friends, n))
            model.Remove(ContactGroup::Friends, n, QueuedMessages::Keep);
          else
            model.Add(ContactGroup::Friends, ContactModel::NumberContact(n));
          break;
        default: {
          const int p = pick(3);
          // p 0 is online and 1 is away, both with online true; p 2 is offline.
          model.SetPresence(ContactGroup::Friends, n, p != 2,
                            p == 0   ? PortraitList::Online
                            : p == 1 ? PortraitList::Away
                                     : PortraitList::Offline);
        }
      }
    }
    model.SortContactGroup(ContactGroup::Friends);
    ASSERT_EQ(model.Order(ContactGroup::Friends), insertionOrder(ContactGroup::Friends))
        << "batch " << batch;
  }
}

}  // namespace contactorder_test
