#pragma once
// Drawing helpers with the results a Windows GDI program expects: MulDiv arithmetic, colours
// that may name a system colour, 3-D frames, the inner edges of DrawEdge and block copies with
// a raster operation. Rectangles are Qt rectangles; their right and bottom edges are
// x() + width() and y() + height() (exclusive), as in GDI.
#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

namespace vcl {

// (a * b) / c with a 64-bit product, rounded to the nearest integer (halves away from
// zero); -1 when c is 0 or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);

// A colour as a form stores it: $00BBGGRR, or a system colour (the flag plus its index),
// which is looked up at paint time so that a change of skin shows at once.
using TColor = quint32;
inline constexpr TColor kSystemColorFlag = 0xFF000000;
constexpr TColor SystemColor(int index) {
  return kSystemColorFlag | static_cast<TColor>(index);
}
constexpr TColor RGBColor(int r, int g, int b) {
  return static_cast<TColor>(r & 0xFF) | (static_cast<TColor>(g & 0xFF) << 8) |
         (static_cast<TColor>(b & 0xFF) << 16);
}
inline constexpr TColor clBlack = RGBColor(0, 0, 0);
inline constexpr TColor clBlue = RGBColor(0, 0, 255);
inline constexpr TColor clGray = RGBColor(128, 128, 128);
inline constexpr TColor clTeal = RGBColor(0, 128, 128);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);

// The colour to paint with: system colours through win::GetSysColor.
QColor ToQColor(TColor color);

// The kinds of bevel a panel-like control draws.
enum TBevelCut : quint8 { bvNone, bvLowered, bvRaised, bvSpace };
enum TAlignment : quint8 { taLeftJustify, taRightJustify, taCenter };
enum TBorderStyle : quint8 { bsNone, bsSingle };

// Frames `width` one-pixel rings inside `rect`: top and left edges in `topLeft`, bottom and
// right edges in `bottomRight`; `rect` shrinks by `width` on every side.
void Frame3D(QPainter& p, QRect& rect, const QColor& topLeft, const QColor& bottomRight, int width);
// The two colours of a bevel cut: a lowered cut is dark above and left, light below and
// right; every other cut the reverse.
void BevelColors(TBevelCut cut, QColor* topLeft, QColor* bottomRight);

// One-pixel inner edges around `rect`, as DrawEdge draws BDR_RAISEDINNER or BDR_SUNKENINNER
// with all four sides.
enum class Edge { RaisedInner, SunkenInner };
void DrawEdge(QPainter& p, const QRect& rect, Edge edge);

// The raster operations of a block copy; `brush` is the pattern MergeCopy combines with.
enum class Rop { SrcCopy, SrcPaint, SrcErase, MergePaint, MergeCopy };
// Copies `src` into `dst` with its top-left corner at `at`, clipped to `dst`, combining
// source and destination colour bits as `rop` says (alpha ignored; `dst` must be RGB32 or
// ARGB32).
void RopBlt(QImage& dst, QPoint at, const QImage& src, Rop rop, const QColor& brush = {});

// Draws `picture` at half its size into `target` with its top-left corner at `at`: the area
// is stretched into a scratch picture twice its size, the picture drawn over the scratch and
// the scratch stretched back, all without smoothing. A picture with transparent pixels shows
// what the area held through them.
void DrawHalfSize(QImage& target, QPoint at, const QImage& picture);

}  // namespace vcl
