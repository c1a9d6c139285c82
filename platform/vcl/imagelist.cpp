/*
 * Keeps an image list as a vector of pictures that can be filled lazily. SetSource leaves null
 * slots flagged in unread_, and pixmap or image call Read to fill a slot on first access. Each
 * change of content ends in Change, which calls the OnChange handler of each attached TChangeLink.
 * The destructor instead detaches the links and calls OnFree.
 */
#include "platform/vcl/imagelist.h"

#include <algorithm>

#include "platform/vcl/changelink.h"

namespace vcl {

QColor fromTColor(quint32 tcolor) {
  return QColor(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF);
}

// The copy takes over the pictures, pending reads and source but keeps this list's own links,
// which then hear of the change.
TImageList& TImageList::operator=(const TImageList& other) {
  if (this == &other) return *this;
  size_ = other.size_;
  images_ = other.images_;
  unread_ = other.unread_;
  source_ = other.source_;
  Change();
  return *this;
}

TImageList::~TImageList() {
  // Detach first, so that a handler that asks the link for its list sees none.
  const std::vector<TChangeLink*> links = std::move(links_);
  links_.clear();
  for (TChangeLink* l : links) l->images_ = nullptr;
  for (TChangeLink* l : links)
    if (l->OnFree) l->OnFree();
}

QImage TImageList::Masked(const QImage& image, QColor mask) {
  QImage img = image.convertToFormat(QImage::Format_ARGB32);
  // Only RGB is compared, so a pixel of the mask colour is cleared to 0 whatever its alpha.
  const QRgb key = mask.rgb() & 0xFFFFFF;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return img;
}

int TImageList::AddMasked(const QImage& image, QColor mask) {
  if (image.isNull()) return -1;
  images_.append(Masked(image, mask));
  // unread_ is empty when the list has no source. Otherwise it grows with images_, so indexes stay
  // parallel and the new picture counts as read.
  if (!unread_.empty()) unread_.push_back(false);
  Change();
  return Count() - 1;
}

void TImageList::SetSource(int count, QColor mask, Source read) {
  count = std::max(count, 0);
  images_ = QList<QImage>(count);
  unread_.assign(static_cast<std::size_t>(count), true);
  source_ = [read = std::move(read), mask](int index) { return Masked(read(index), mask); };
  Change();
}

void TImageList::Read(int index) const {
  const auto i = static_cast<std::size_t>(index);
  // Indexes past unread_ hold pictures added without a source. A slot is unmarked before source_
  // is called, so each picture is read at most once.
  if (i >= unread_.size() || !unread_[i]) return;
  unread_[i] = false;
  images_[index] = source_(index);
}

QPixmap TImageList::pixmap(int index) const {
  if (index < 0 || index >= Count()) return {};
  Read(index);
  return QPixmap::fromImage(images_.at(index));
}

QImage TImageList::image(int index) const {
  if (index < 0 || index >= Count()) return {};
  Read(index);
  return images_.at(index);
}

void TImageList::Clear() {
  images_.clear();
  unread_.clear();
  source_ = nullptr;
  Change();
}

void TImageList::RegisterChanges(TChangeLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TImageList::UnRegisterChanges(TChangeLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TImageList::Change() {
  // A handler may attach or detach links (or destroy the control that owns one): walk a copy
  // and call only links that are still attached.
  const std::vector<TChangeLink*> links = links_;
  for (TChangeLink* l : links)
    if (std::find(links_.begin(), links_.end(), l) != links_.end() && l->OnChange) l->OnChange();
}

}  // namespace vcl
