#pragma once
// A change link: how a control hears that the pictures of an image list it draws from have
// changed, and that the list is going away (after which the control draws without it).
#include <functional>

namespace vcl {

class TImageList;

class TChangeLink {
 public:
  TChangeLink() = default;
  ~TChangeLink();
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;

  // Watches `images` (nullptr: none), leaving the list watched before.
  void SetImages(TImageList* images);
  TImageList* Images() const { return images_; }

  // The list's pictures changed.
  std::function<void()> OnChange;
  // The list is being destroyed; Images() is already null when this runs.
  std::function<void()> OnFree;

 private:
  friend class TImageList;
  TImageList* images_ = nullptr;
};

}  // namespace vcl
