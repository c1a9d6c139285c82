// The contact bar as the model's view: the buttons each group shows follow the model's
// groups, order, presence and counts, also for a bar attached after the groups were built.
#include <gtest/gtest.h>

#include <memory>

#include "client/contacts/contactbarsetup.h"
#include "client/contacts/contactbarview.h"
#include "client/contacts/contactmodel.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"
#include "platform/vcl/imagelist.h"

namespace contactbarview_test {

// Builds a 120×400 bar configured with the online image list and no menu, then wraps it in a view
// over its three headers and the online, offline and away portrait lists. The model starts with no
// view attached.
class ContactBarViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar = std::make_unique<TmxOutlookBar>();
    bar->resize(120, 400);
    headers = ConfigureContactBar(bar.get(), &online);
    view = std::make_unique<ContactBarView>(
        bar.get(), std::array<TmxOutlookBarHeader*, 3>{headers.Header1, headers.Header2,
                                                        headers.Header3},
        ContactPortraits{&online, &offline, &away});
  }
  // Detaches the view, so the model keeps no pointer to the view or bar after the test.
  void TearDown() override { model.SetView(nullptr); }

  // Returns the contact numbers of a header's buttons in index order, skipping empty slots.
  static std::vector<std::int32_t> Shown(TmxOutlookBarHeader* h) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < h->GetButtonCount(); ++i)
      if (TOutlookButton* b = h->GetButtonByIndex(i)) out.push_back(b->ContactID);
    return out;
  }
  // A number contact given a caption, marked as having a profile and not asking for its record, so
  // the caption stays as given.
  static Contact Named(std::int32_t n, const char* caption) {
    Contact c = ContactModel::NumberContact(n);
    c.caption = QString::fromUtf8(caption);
    c.hasProfile = true;
    c.asksRecord = false;
    return c;
  }

  vcl::TImageList online, offline, away;
  std::unique_ptr<TmxOutlookBar> bar;
  ContactBarHeaders headers;
  std::unique_ptr<ContactBarView> view;
  ContactModel model;
};

TEST_F(ContactBarViewTest, ButtonsFollowTheGroupsOrderAndPresence) {
  model.SetView(view.get());
  // Added in the order 30, 10, 20, so a correct bar must reorder them.
  for (auto [n, name] : {std::pair{30, "丙"}, {10, "甲"}, {20, "乙"}})
    model.Add(ContactGroup::Friends, Named(n, name));
  model.SortContactGroup(ContactGroup::Friends);
  // The bar is compared against the model's own order, so the test does not depend on how the
  // captions collate.
  const std::vector<std::int32_t> byCaption = model.Order(ContactGroup::Friends);
  EXPECT_EQ(Shown(headers.Header1), byCaption);

  // One friend comes online: it goes first, with the online portraits.
  model.SetPresence(ContactGroup::Friends, 20, true, PortraitList::Online);
  model.SortContactGroup(ContactGroup::Friends);
  EXPECT_EQ(Shown(headers.Header1).front(), 20);
  EXPECT_EQ(Shown(headers.Header1), model.Order(ContactGroup::Friends));
  TOutlookButton* b = view->Button(ContactGroup::Friends, 20);
  ASSERT_NE(b, nullptr);
  // The online list serves as both the large and the small images.
  EXPECT_EQ(b->LargeImages(), &online);
  EXPECT_EQ(b->SmallImages(), &online);
  EXPECT_EQ(b->Online, 1);
  // A presence change swaps the images on the same button without needing a sort.
  model.SetPresence(ContactGroup::Friends, 20, true, PortraitList::Away);
  EXPECT_EQ(b->LargeImages(), &away);
}

TEST_F(ContactBarViewTest, ARemovedContactLeavesNoButtonAndTheRestStayReachable) {
  model.SetView(view.get());
  for (int n = 1; n <= 5; ++n) model.Add(ContactGroup::Friends, ContactModel::NumberContact(n));
  model.SortContactGroup(ContactGroup::Friends);
  // A `QPointer` is used because removal deletes the button; the pointer becomes null.
  QPointer<TOutlookButton> gone = view->Button(ContactGroup::Friends, 3);
  model.Remove(ContactGroup::Friends, 3, QueuedMessages::Drop);
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(view->Button(ContactGroup::Friends, 3), nullptr);
  // The remaining buttons keep their order without a sort, and a later sort leaves them as they
  // are.
  EXPECT_EQ(Shown(headers.Header1), (std::vector<std::int32_t>{1, 2, 4, 5}));
  model.SortContactGroup(ContactGroup::Friends);
  EXPECT_EQ(Shown(headers.Header1), (std::vector<std::int32_t>{1, 2, 4, 5}));
}

TEST_F(ContactBarViewTest, ABarAttachedLaterShowsWhatTheGroupsHoldAndTheirCounts) {
  // The groups are filled, sorted and counted before any view is attached.
  model.Add(ContactGroup::Friends, Named(7, "b"));
  model.Add(ContactGroup::Friends, Named(8, "a"));
  model.SortContactGroup(ContactGroup::Friends);
  model.Add(ContactGroup::BlackList, ContactModel::NumberContact(9));
  model.ChangeUnreadCount(ContactGroup::Friends, 2);
  model.SetView(view.get());
  // Attaching the view builds the buttons in sorted order: 8 ("a") comes before 7 ("b").
  EXPECT_EQ(Shown(headers.Header1), (std::vector<std::int32_t>{8, 7}));
  EXPECT_EQ(Shown(headers.Header3), std::vector<std::int32_t>{9});
  // The friends' unread count of 2 ends up in the first header's `Tag`.
  EXPECT_EQ(headers.Header1->Tag, 2);
  // A number contact's caption is its number as text.
  EXPECT_EQ(view->Button(ContactGroup::BlackList, 9)->GetCaption(), QStringLiteral("9"));
}

TEST_F(ContactBarViewTest, SmallButtonsApplyToTheButtonsMadeAfterwards) {
  model.SetView(view.get());
  // Small style is set before the stranger exists, so it applies to buttons made later.
  view->SmallButtons();
  model.Add(ContactGroup::Strangers, ContactModel::StrangerContact(42, 3));
  TOutlookButton* b = view->Button(ContactGroup::Strangers, 42);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->ButtonStyle(), bsSmall);
  EXPECT_EQ(b->height(), 20);
  // The image index 3 is the second argument given to `StrangerContact`.
  EXPECT_EQ(b->ImageIndex(), 3);
}

}  // namespace contactbarview_test

namespace contactbarview_test {

// Many presence changes among many friends: after each sort the bar shows exactly the model's
// order, whichever way the contacts moved.
TEST_F(ContactBarViewTest, TheBarKeepsTheModelsOrderThroughManyMoves) {
  model.SetView(view.get());
  for (int n = 1; n <= 60; ++n) {
    Contact c = ContactModel::NumberContact(n);
    // Captions n % 7 give only seven distinct captions, so 8 or 9 friends share each one and the
    // sort must break many ties.
    c.caption = QString::number(n % 7);
    model.Add(ContactGroup::Friends, c);
  }
  model.SortContactGroup(ContactGroup::Friends);
  // A fixed seed makes all 300 steps the same on every run.
  std::uint32_t seed = 12345;
  // A linear congruential step. It returns bits 16 and up of the seed, modulo 60, so values run 0
  // to 59; adding 1 gives numbers 1 to 60.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 60u; };
  for (int step = 0; step < 300; ++step) {
    const std::int32_t n = static_cast<std::int32_t>(next()) + 1;
    const bool on = next() % 2 == 0;
    model.SetPresence(ContactGroup::Friends, n, on, on ? PortraitList::Online : PortraitList::Offline);
    // Every fifth step also sets the next number, with 60 wrapping to 1, to the opposite presence
    // with the away portraits.
    if (step % 5 == 0) model.SetPresence(ContactGroup::Friends, (n % 60) + 1, !on, PortraitList::Away);
    model.SortContactGroup(ContactGroup::Friends);
    // `ASSERT` stops at the first mismatch and names its step.
    ASSERT_EQ(Shown(headers.Header1), model.Order(ContactGroup::Friends)) << "step " << step;
  }
}

}  // namespace contactbarview_test
