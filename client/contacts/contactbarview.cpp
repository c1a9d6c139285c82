/*
 * Mirrors the contact model on the bar. Each group keeps its header, a map from contact number to
 * button, and its buttons in the model's last order. ContactAdded, ContactRemoved, ContactChanged
 * and GroupOrdered update that map and order first and then tell the header. Show copies a
 * contact's caption, tooltip, portrait list and flags onto a button. The map holds buttons through
 * QPointer, so a button deleted elsewhere is found as null. A group without a header ignores
 * additions and orderings.
 */
#include "client/contacts/contactbarview.h"

#include <algorithm>

#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"

namespace {

// The height given to a new button whenever its group or the whole bar uses small buttons.
constexpr int kSmallButtonHeight = 20;

}  // namespace

ContactBarView::ContactBarView(TmxOutlookBar* bar, std::array<TmxOutlookBarHeader*, 3> headers,
                               ContactPortraits portraits)
    : bar_(bar), portraits_(portraits) {
  for (int i = 0; i < 3; ++i) groups_[i].header = headers[i];
}

TmxOutlookBarHeader* ContactBarView::Header(ContactGroup g) const { return group(g).header; }

TOutlookButton* ContactBarView::Button(ContactGroup g, std::int32_t number) const {
  const auto& map = group(g).byNumber;
  const auto it = map.find(number);
  // Gives null for a number never added, and for a button that has since been deleted.
  return it == map.end() ? nullptr : it->second.data();
}

vcl::TImageList* ContactBarView::Portraits(PortraitList list) const {
  switch (list) {
    case PortraitList::Online:
      return portraits_.online;
    case PortraitList::Away:
      return portraits_.away;
    case PortraitList::Offline:
      break;
  }
  // Offline, and any value the switch does not name, fall back to the offline list.
  return portraits_.offline;
}

void ContactBarView::Show(TOutlookButton* b, const Contact& c) const {
  b->SetCaption(c.caption);
  // ContactID here is still the number the button showed before, because it is only written below.
  // The tooltip is therefore rewritten only when the button changes contact or has none yet.
  if (b->ContactID != c.number || b->toolTip().isEmpty())
    b->setToolTip(QString::number(c.number));
  b->SetImageIndex(c.imageIndex);
  vcl::TImageList* images = Portraits(c.list);
  // The lists are set only when they differ, so a repeated Show with the same presence leaves them
  // untouched.
  if (b->LargeImages() != images) b->SetLargeImages(images);
  if (b->SmallImages() != images) b->SetSmallImages(images);
  b->ContactID = c.number;
  b->Online = c.online ? 1 : 0;
  b->HasProfile = c.hasProfile ? 1 : 0;
  b->Tag = c.tag;
}

void ContactBarView::ContactAdded(ContactGroup g, const Contact& c) {
  Group& grp = group(g);
  if (!grp.header) return;
  if (TOutlookButton* old = Button(g, c.number)) {  // the model never repeats one; stay whole
    Show(old, c);
    return;
  }
  TOutlookButton* b = grp.header->CreateButton(c.caption);
  // The small style applies if either the group's header or the bar as a whole is set to small
  // buttons.
  if (grp.header->HeaderSettings().ButtonStyle() == bsSmall ||
      (bar_ && bar_->HeaderSettings().ButtonStyle() == bsSmall)) {
    b->SetButtonStyle(bsSmall);
    b->resize(b->width(), kSmallButtonHeight);
  }
  Show(b, c);
  // The new button joins the map and the end of the order. A later GroupOrdered call puts it in
  // place.
  grp.byNumber[c.number] = b;
  grp.order.push_back(b);
  // ContactButtonEvents::Attach installs this callback so that each new button gets its mouse
  // handlers.
  if (OnButtonCreated) OnButtonCreated(g, b, c);
}

void ContactBarView::ContactRemoved(ContactGroup g, std::int32_t number) {
  Group& grp = group(g);
  const auto it = grp.byNumber.find(number);
  if (it == grp.byNumber.end()) return;
  // The pointer is copied before the erase, because erasing destroys the QPointer that the
  // iterator refers to.
  const QPointer<TOutlookButton> b = it->second;
  grp.byNumber.erase(it);
  // The button leaves the order by its address while it still exists, before the header deletes
  // it.
  grp.order.erase(std::remove(grp.order.begin(), grp.order.end(), b.data()), grp.order.end());
  if (b && grp.header) grp.header->DeleteButton(b->GetButtonIndex());
  delete b.data();  // still there only when the header did not find it by its index
}

void ContactBarView::ContactChanged(ContactGroup g, const Contact& c) {
  if (TOutlookButton* b = Button(g, c.number)) Show(b, c);
}

void ContactBarView::GroupOrdered(ContactGroup g, const std::vector<std::int32_t>& order,
                                  int first, int last) {
  Group& grp = group(g);
  TmxOutlookBarHeader* h = grp.header;
  if (!h) return;
  const int n = static_cast<int>(order.size());
  // The range is clamped to the order. For example, first -3 and last 10 with 4 numbers become
  // 0..3, and an empty order gives last -1, so nothing is done.
  first = std::max(first, 0);
  last = std::min(last, n - 1);
  // A number without a button is skipped, so the rebuilt order can be shorter than the model's
  // order.
  if (grp.order.size() != order.size()) {
    // Out of step with the model: take the whole order.
    grp.order.clear();
    for (std::int32_t number : order)
      if (TOutlookButton* b = Button(g, number)) grp.order.push_back(b);
    h->SetButtonOrder(grp.order);
  } else if (first <= last) {
    // Usually one contact moved, and the ones between shifted by a place: a rotation of the
    // range, found without looking every number up.
    const auto from = grp.order.begin() + first, to = grp.order.begin() + last + 1;
    auto matches = [&] {
      for (int i = first; i <= last; ++i)
        if (!grp.order[i] || grp.order[i]->ContactID != order[i]) return false;
      return true;
    };
    // For [A,B,C], the first rotation gives [B,C,A], which matches when the first contact moved to
    // the end. Failing that, rotating so that C leads gives [C,A,B], which matches when the last
    // contact moved to the front. With two elements the second rotation changes nothing, since a
    // swap is its own reverse.
    bool found = matches();
    if (!found && last > first) {
      std::rotate(from, from + 1, to);
      found = matches();
      if (!found) {
        std::rotate(from, to - 2, to);  // undo, then the other way round
        found = matches();
      }
    }
    // As a last resort each place is looked up by number, and a number without a button leaves
    // null there.
    if (!found)
      for (int i = first; i <= last; ++i) grp.order[i] = Button(g, order[i]);
    h->SetButtonOrder(grp.order, first, last);
  }
  // Auto sort is switched back on after every ordering, which undoes AutoSortOff.
  h->SetAutoSort(true);
  h->update();
}

void ContactBarView::AutoSortOff(ContactGroup g) {
  if (TmxOutlookBarHeader* h = Header(g)) h->SetAutoSort(false);
}

void ContactBarView::UnreadCountChanged(ContactGroup g, int count) {
  // The header's Tag carries the group's unread count.
  if (TmxOutlookBarHeader* h = Header(g)) h->Tag = count;
}

void ContactBarView::HeaderImageChanged(ContactGroup g, int imageIndex) {
  if (TmxOutlookBarHeader* h = Header(g)) h->SetImageIndex(imageIndex);
}

void ContactBarView::SmallButtons() {
  if (bar_) bar_->HeaderSettings().SetButtonStyle(bsSmall);
}

void ContactBarView::OpenGroup(ContactGroup g) {
  if (bar_ && Header(g)) bar_->SetActiveHeader(Header(g));
}

// The charset is set on copies of the bar's two fonts, which are then written back. The headers'
// own fonts are left as they are.
void ContactBarView::SetBarCharset(std::uint8_t charset) {
  if (!bar_) return;
  THeaderSettings& s = bar_->HeaderSettings();
  vcl::TFont header = s.HeaderFont();
  vcl::TFont highlight = s.HighlightFont();
  header.Charset = charset;
  highlight.Charset = charset;
  s.SetHeaderFont(header);
  s.SetHighlightFont(highlight);
}
