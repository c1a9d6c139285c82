/*
 * Renders one outlook-bar header into an RGB32 image in two passes: PaintStrip draws the caption
 * strip over the top GetHeaderHeight rows, then PaintBody fills the rows below it. The strip is
 * built in its own image one pixel wider than the header. It is framed by the theme or by bevels
 * according to its state (1 normal, 2 hot, 3 pressed), gets the image and the caption, and its
 * first w columns are copied into the target. Both passes write to the header while drawing:
 * PaintStrip clears pressed_ and PaintBody resets color_. Because Render runs the strip first, the
 * strip's border uses the color_ left by the previous PaintBody.
 */
#include "platform/outlookbar/headerpainter.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/outlookbar/barcursor.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/vcl/imagelist.h"

namespace {

// bcSrcCopy and any value not listed here fall through to SrcCopy.
vcl::Rop ropOf(TBitmapCopy mode) {
  switch (mode) {
    case bcMergeCopy:
      return vcl::Rop::MergeCopy;
    case bcMergePaint:
      return vcl::Rop::MergePaint;
    case bcSrcErase:
      return vcl::Rop::SrcErase;
    case bcSrcPaint:
      return vcl::Rop::SrcPaint;
    case bcSrcCopy:
      break;
  }
  return vcl::Rop::SrcCopy;
}

// `r` is passed on by non-const reference, so Frame3D can move the rectangle that later frames,
// the image and the caption then use.
void bevelFrame(QPainter& p, QRect& r, vcl::TBevelCut cut, int width) {
  QColor tl, br;
  vcl::BevelColors(cut, &tl, &br);
  vcl::Frame3D(p, r, tl, br, width);
}

}  // namespace

QImage HeaderPainter::Render(TmxOutlookBarHeader& header) {
  // A header with no area gives a null QImage, not an empty picture.
  if (header.width() <= 0 || header.height() <= 0) return {};
  QImage img(header.size(), QImage::Format_RGB32);
  PaintStrip(header, img);
  PaintBody(header, img);
  return img;
}

void HeaderPainter::PaintStrip(TmxOutlookBarHeader& h, QImage& target) {
  const int w = h.width(), hh = h.GetHeaderHeight();
  if (w <= 0 || hh <= 0) return;
  TmxOutlookBar* bar = h.bar_;
  const THeaderSettings& s = h.EffectiveSettings();

  // Hot only while the pointer is still over the strip.
  TmxOutlookBarHeader* hot = bar ? bar->HotHeader() : nullptr;
  // The cursor, in header coordinates, must lie within 0..w and 0..hh, edges included. Otherwise
  // the strip is not hot, even when the bar names this header.
  const QPoint c = h.mapFromGlobal(BarCursorPos());
  if (c.x() < 0 || c.x() > w || c.y() < 0 || c.y() > hh) hot = nullptr;
  bool shiftCaption = bar && bar->ButtonDown();
  // pressed_ never outlives the hot state: once the pointer is off this strip, the pressed look
  // and the caption shift are both dropped.
  if (hot != &h) {
    h.pressed_ = false;
    shiftCaption = false;
  }
  // Pressed wins over hot. The same number goes to DrawPushButton as the theme state.
  const int state = h.pressed_ ? 3 : hot == &h ? 2 : 1;

  // One column wider than the header, but only columns 0..w-1 reach the target.
  QImage strip(w + 1, hh, QImage::Format_RGB32);
  // The background uses the header's own settings even when the bar's settings govern the rest
  // through `s`.
  strip.fill(vcl::ToQColor(h.settings_.HeaderColor()));
  QRect r(0, 0, w, hh);
  int indent = 0;
  const QColor color = vcl::ToQColor(h.color_);
  {
    QPainter p(&strip);
    if (h.theme_.Themed()) {
      CurrentButtonTheme().DrawPushButton(h.theme_.Handle(), p, r, state, &h);
    } else if (state == 3) {
      // An unthemed pressed strip uses fixed 1-pixel bevels and a fixed indent of 2, whatever the
      // bevel settings.
      bevelFrame(p, r, vcl::bvRaised, 1);
      vcl::Frame3D(p, r, color, color, h.borderWidth_);
      bevelFrame(p, r, vcl::bvLowered, 1);
      indent = 2;
    } else {
      // indent counts the bevels drawn (0, 1 or 2), not their pixel width.
      if (s.BevelOuter() != vcl::bvNone) {
        bevelFrame(p, r, s.BevelOuter(), s.BevelWidth());
        ++indent;
      }
      vcl::Frame3D(p, r, color, color, h.borderWidth_);
      if (s.BevelInner() != vcl::bvNone) {
        // The inner bevel keeps the header's own width, also under the bar's settings.
        bevelFrame(p, r, s.BevelInner(), h.settings_.BevelWidth());
        ++indent;
      }
      // Hot fills what is left inside the frames, so the image and caption are drawn over the
      // highlight.
      if (state == 2) p.fillRect(r, vcl::ToQColor(vcl::clBtnHighlight));
    }
  }

  vcl::TImageList* images = bar ? bar->Images() : nullptr;
  const bool hasImage = images && h.imageIndex_ >= 0;
  const int iw = hasImage ? images->Width() : 0, ih = hasImage ? images->Height() : 0;
  if (hasImage) {
    int x = r.x() + 2;
    if (s.Layout() == glGlyphRight) x = r.x() + r.width() - iw - 2;
    // For example, r.width() 100, iw 32 and indent 1 give x = 34 + 1 = 35.
    if (s.Layout() == glGlyphCenter) x = (r.width() - iw) / 2 + indent;
    const int y = (r.height() - ih) / 2 + indent;
    // Images are 32 x 32; the strip shows them at half size in a 16-pixel square.
    if (h.ImageVisible) vcl::DrawHalfSize(strip, QPoint(x, y + 8), images->image(h.imageIndex_));
  }

  {
    QPainter p(&strip);
    const vcl::TFont& font = hot == &h ? s.HighlightFont() : s.HeaderFont();
    const QFontMetrics fm(font.Font);
    const int th = fm.height();
    int left = r.x(), right = r.x() + r.width();
    // The caption is centred vertically in r: r.y() 1, height 20 and th 16 give top = (1 + 20 + 1
    // - 16) / 2 = 3.
    const int top = (r.y() + r.height() + r.y() - th) / 2;
    // The caption keeps its place whether the image shows or not (the flashing).
    if (hasImage && s.Layout() == glGlyphLeft && s.Alignment() == vcl::taLeftJustify)
      left += iw + 3;
    if (hasImage && s.Layout() == glGlyphRight && s.Alignment() == vcl::taRightJustify)
      right -= iw + 4;
    // The shift is half the indent: 1 pixel for an unthemed pressed strip (indent 2), none when
    // themed (indent 0).
    if (h.pressed_ && shiftCaption) left += indent / 2;
    // The caption is centred between left and right, so moving either edge for the image shifts
    // the centre by half that amount.
    const int x = (right - left - fm.horizontalAdvance(h.caption_)) / 2 + left;
    const int baseline = top + fm.ascent();
    p.setFont(font.Font);
    // The bar's enabled state takes precedence over the header's own when a bar is present.
    const bool enabled = bar ? bar->isEnabled() : h.isEnabled();
    // Disabled text is embossed: a highlight copy offset by one pixel, then the shadow-coloured
    // text on top.
    if (!enabled) {
      p.setPen(vcl::ToQColor(vcl::clBtnHighlight));
      p.drawText(x + 1, baseline + 1, h.caption_);
      p.setPen(vcl::ToQColor(vcl::clBtnShadow));
    } else {
      p.setPen(vcl::ToQColor(font.Color));
    }
    p.drawText(x, baseline, h.caption_);
  }

  QPainter t(&target);
  t.drawImage(QPoint(0, 0), strip, QRect(0, 0, w, hh));
}

void HeaderPainter::PaintBody(TmxOutlookBarHeader& h, QImage& target) {
  const int hh = h.GetHeaderHeight();
  // color_ is reset from the header's own settings on every body paint, so the next strip frame
  // uses that colour.
  h.color_ = h.settings_.HeaderColor();
  const QRect body(0, hh, h.width(), h.height() - hh);
  // No body when the header is no taller than its strip.
  if (body.isEmpty()) return;
  const QColor color = vcl::ToQColor(h.color_);
  // The bitmap is used only with bsNormal; every other back style paints the gradient and ignores
  // the bitmap.
  if (h.gradient_.BackStyle() == bsNormal && !h.bitmap_.isNull()) {
    const QImage tile = h.bitmap_.convertToFormat(QImage::Format_RGB32);
    // The raster operations combine the picture with what lies below; that is the body's
    // colour, not whatever the last paint left.
    {
      QPainter p(&target);
      p.fillRect(body, color);
    }
    // Tiles start at the body's top-left corner and step by the tile size until they pass the
    // header's width and height.
    for (int y = body.y(); y < h.height(); y += tile.height())
      for (int x = body.x(); x < h.width(); x += tile.width())
        vcl::RopBlt(target, QPoint(x, y), tile, ropOf(h.bitmapCopy_), color);
  } else if (h.gradient_.BackStyle() == bsNormal) {
    QPainter p(&target);
    p.fillRect(body, color);
  } else {
    QPainter p(&target);
    h.gradient_.PaintGradient(p, body);
  }
}
