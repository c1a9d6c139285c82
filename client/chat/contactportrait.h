#pragma once
// The 32 x 32 portrait a message window shows for its contact: the picture of a friend's
// button list (online, offline or away) for a friend, else of the online list, on a field
// that stays transparent. An index outside the list shows the empty field.
#include <QPixmap>
#include <cstdint>

namespace vcl {
class TImageList;
}

// The list the contact's portrait is drawn from; null without a main window.
const vcl::TImageList* PortraitListOf(std::int32_t number);
// Picture `index` of `list` on the transparent field; portrait numbers come from other
// users' records and messages, so any index is safe.
QPixmap PortraitPicture(const vcl::TImageList* list, int index);
inline QPixmap ContactPortrait(std::int32_t number, int index) {
  return PortraitPicture(PortraitListOf(number), index);
}
