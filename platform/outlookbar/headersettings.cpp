/*
 * Holds the look of a header strip and its button sizes. Every setter goes through
 * settingsStoreChanged, so OnChange fires only when the stored value actually differs. The three
 * button sizes share one indexed getter and setter.
 */
#include "platform/outlookbar/headersettings.h"

#include <algorithm>

namespace {
// Assigns and returns true only when operator== reports a difference; for the fonts this depends
// on TFont's equality.
template <class T>
bool settingsStoreChanged(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

THeaderSettings::THeaderSettings(const vcl::TFont& font)
    : headerFont_(font), highlightFont_(font) {}

void THeaderSettings::Change() {
  // With no handler set, the change is stored but nobody hears of it.
  if (OnChange) OnChange(this);
}

void THeaderSettings::SetAlignment(vcl::TAlignment v) {
  if (settingsStoreChanged(alignment_, v)) Change();
}
void THeaderSettings::SetBevelInner(vcl::TBevelCut v) {
  if (settingsStoreChanged(bevelInner_, v)) Change();
}
void THeaderSettings::SetBevelOuter(vcl::TBevelCut v) {
  if (settingsStoreChanged(bevelOuter_, v)) Change();
}
void THeaderSettings::SetBevelWidth(int v) {
  if (settingsStoreChanged(bevelWidth_, v)) Change();
}
void THeaderSettings::SetHeaderColor(vcl::TColor v) {
  if (settingsStoreChanged(headerColor_, v)) Change();
}
void THeaderSettings::SetHeaderFont(const vcl::TFont& v) {
  if (settingsStoreChanged(headerFont_, v)) Change();
}
void THeaderSettings::SetHighlightFont(const vcl::TFont& v) {
  if (settingsStoreChanged(highlightFont_, v)) Change();
}
void THeaderSettings::SetLayout(TGlyphLayout v) {
  if (settingsStoreChanged(layout_, v)) Change();
}
void THeaderSettings::SetAutoScroll(bool v) {
  if (settingsStoreChanged(autoScroll_, v)) Change();
}
void THeaderSettings::SetButtonStyle(TButtonStyle v) {
  if (settingsStoreChanged(buttonStyle_, v)) Change();
}

int THeaderSettings::GetButtonSize(int index) const {
  switch (index) {
    case 1:
      return largeWidth_;
    case 2:
      return largeHeight_;
    case 3:
      return smallHeight_;
    default:
      return -1;
  }
}

void THeaderSettings::SetButtonSize(int index, int value) {
  int* field = index == 1   ? &largeWidth_
               : index == 2 ? &largeHeight_
               : index == 3 ? &smallHeight_
                            : nullptr;
  if (!field) return;
  // LargeWidth is stored unclamped; the heights are raised to at least 1 before the comparison, so
  // SetSmallHeight(0) stores 1 and, if 1 is already stored, fires nothing.
  if (index != 1) value = std::max(value, 1);
  if (settingsStoreChanged(*field, value)) Change();
}

// The fields are written directly, bypassing the setters, so dest fires exactly one OnChange, even
// when nothing differed.
void THeaderSettings::AssignTo(THeaderSettings& dest) const {
  dest.alignment_ = alignment_;
  dest.bevelInner_ = bevelInner_;
  dest.bevelOuter_ = bevelOuter_;
  dest.bevelWidth_ = bevelWidth_;
  dest.headerColor_ = headerColor_;
  dest.headerFont_ = headerFont_;
  dest.highlightFont_ = highlightFont_;
  dest.Change();
}
