#pragma once
// The contact bar as the view of the contact model: one button per contact in the group's
// header, in the model's order, with the portrait list of its presence. The model decides;
// this class only mirrors what it is told, so it holds no contact state of its own beyond
// which button shows which number.
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "client/contacts/contactview.h"

class TmxOutlookBar;
class TmxOutlookBarHeader;
class TOutlookButton;
namespace vcl {
class TImageList;
}

// The main window's three portrait lists, by presence.
struct ContactPortraits {
  vcl::TImageList* online = nullptr;   // ImageList1
  vcl::TImageList* offline = nullptr;  // ImageList2
  vcl::TImageList* away = nullptr;     // ImageList3
};

class ContactBarView : public ContactView {
 public:
  ContactBarView(TmxOutlookBar* bar, std::array<TmxOutlookBarHeader*, 3> headers,
                 ContactPortraits portraits);

  TmxOutlookBarHeader* Header(ContactGroup g) const;
  // The button that shows the number in the group, or null.
  TOutlookButton* Button(ContactGroup g, std::int32_t number) const;

  // Runs for every button made, so that the contact-list commands can attach their events.
  std::function<void(ContactGroup, TOutlookButton*, const Contact&)> OnButtonCreated;

  void ContactAdded(ContactGroup g, const Contact& c) override;
  void ContactRemoved(ContactGroup g, std::int32_t number) override;
  void ContactChanged(ContactGroup g, const Contact& c) override;
  void GroupOrdered(ContactGroup g, const std::vector<std::int32_t>& order, int first,
                    int last) override;
  void AutoSortOff(ContactGroup g) override;
  void UnreadCountChanged(ContactGroup g, int count) override;
  void HeaderImageChanged(ContactGroup g, int imageIndex) override;
  void SmallButtons() override;
  void OpenGroup(ContactGroup g) override;
  void SetBarCharset(std::uint8_t charset) override;

 private:
  struct Group {
    QPointer<TmxOutlookBarHeader> header;
    std::unordered_map<std::int32_t, QPointer<TOutlookButton>> byNumber;
    std::vector<TOutlookButton*> order;  // ButtonIndex order, as the model last gave it
  };
  Group& group(ContactGroup g) { return groups_[static_cast<int>(g)]; }
  const Group& group(ContactGroup g) const { return groups_[static_cast<int>(g)]; }
  void Show(TOutlookButton* b, const Contact& c) const;
  vcl::TImageList* Portraits(PortraitList list) const;

  QPointer<TmxOutlookBar> bar_;
  ContactPortraits portraits_;
  std::array<Group, 3> groups_;
};
