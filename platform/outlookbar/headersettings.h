#pragma once
// The look of a header's strip and the size of its buttons. The bar has one, and so has every
// header; with the bar's CommonStyle on, the bar's settings govern all headers.
#include <functional>

#include "platform/outlookbar/outlookbartypes.h"
#include "platform/vcl/font.h"
#include "platform/vcl/gdi.h"

class THeaderSettings {
 public:
  // Both fonts start as copies of `font` (the owner's).
  explicit THeaderSettings(const vcl::TFont& font);

  vcl::TAlignment Alignment() const { return alignment_; }
  vcl::TBevelCut BevelInner() const { return bevelInner_; }
  vcl::TBevelCut BevelOuter() const { return bevelOuter_; }
  int BevelWidth() const { return bevelWidth_; }
  vcl::TColor HeaderColor() const { return headerColor_; }
  const vcl::TFont& HeaderFont() const { return headerFont_; }
  const vcl::TFont& HighlightFont() const { return highlightFont_; }
  TGlyphLayout Layout() const { return layout_; }
  bool AutoScroll() const { return autoScroll_; }
  int LargeWidth() const { return largeWidth_; }
  int LargeHeight() const { return largeHeight_; }
  int SmallHeight() const { return smallHeight_; }
  TButtonStyle ButtonStyle() const { return buttonStyle_; }

  // Each setter stores a changed value and then fires OnChange.
  void SetAlignment(vcl::TAlignment v);
  void SetBevelInner(vcl::TBevelCut v);
  void SetBevelOuter(vcl::TBevelCut v);
  void SetBevelWidth(int v);
  void SetHeaderColor(vcl::TColor v);
  void SetHeaderFont(const vcl::TFont& v);
  void SetHighlightFont(const vcl::TFont& v);
  void SetLayout(TGlyphLayout v);
  void SetAutoScroll(bool v);
  void SetLargeWidth(int v) { SetButtonSize(1, v); }
  // The two heights divide a header's free height into pages, so they never go below 1.
  void SetLargeHeight(int v) { SetButtonSize(2, v); }
  void SetSmallHeight(int v) { SetButtonSize(3, v); }
  void SetButtonStyle(TButtonStyle v);

  // 1 LargeWidth, 2 LargeHeight, 3 SmallHeight; -1 for any other index (which sets nothing).
  int GetButtonSize(int index) const;
  void SetButtonSize(int index, int value);

  // Copies the look (alignment, bevels, header colour, both fonts), not the layout, the
  // scrolling, the button style or the sizes, then fires dest's OnChange.
  void AssignTo(THeaderSettings& dest) const;

  // The owner hears of every change.
  std::function<void(THeaderSettings* Sender)> OnChange;

 private:
  void Change();

  vcl::TAlignment alignment_ = vcl::taCenter;
  vcl::TBevelCut bevelInner_ = vcl::bvNone;
  vcl::TBevelCut bevelOuter_ = vcl::bvRaised;
  int bevelWidth_ = 1;
  vcl::TColor headerColor_ = vcl::clBtnFace;
  vcl::TFont headerFont_;
  vcl::TFont highlightFont_;
  TGlyphLayout layout_ = glGlyphLeft;
  bool autoScroll_ = true;
  int largeWidth_ = 60;
  int largeHeight_ = 48;
  int smallHeight_ = 20;
  TButtonStyle buttonStyle_ = bsLarge;
};
