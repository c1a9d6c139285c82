/*
 * Keeps a link registered with at most one image list, moving the registration whenever the list
 * changes.
 */
#include "platform/vcl/changelink.h"

#include "platform/vcl/imagelist.h"

namespace vcl {

TChangeLink::~TChangeLink() {
  SetImages(nullptr);
}

void TChangeLink::SetImages(TImageList* images) {
  if (images == images_) return;
  if (images_) images_->UnRegisterChanges(this);
  images_ = images;
  if (images_) images_->RegisterChanges(this);
}

}  // namespace vcl
