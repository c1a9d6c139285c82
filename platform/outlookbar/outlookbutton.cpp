/*
 * Makes a contact button that registers itself with a parent header and paints itself into an
 * off-screen image. Construction, parent changes and destruction reach the header's ButtonJoined
 * and ButtonLeft through joinParent and leaveParent. Setters for index, visibility, AutoSize and
 * Transparent notify the owner, so its index map and layout stay current. RenderPicture fills a
 * buffer and draws the large or small layout; paintEvent blits it, then calls OnPaint. Mouse
 * handlers track hot_ and down_ and fire the On* events, with OnClick only for a left press and
 * release inside.
 */
#include "platform/outlookbar/outlookbutton.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "platform/outlookbar/barcursor.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/vcl/imagelist.h"

TOutlookButton::TOutlookButton(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // Starts hidden at 60 by 48; the header shows and sizes it when it lays out a page.
  resize(60, 48);
  hide();
  largeLink_.OnChange = [this] { update(); };
  largeLink_.OnFree = [this] { update(); };
  smallLink_.OnChange = [this] { update(); };
  smallLink_.OnFree = [this] { update(); };
  // Joins last, after the image links are set up.
  joinParent();
}

TOutlookButton::~TOutlookButton() {
  // The owner closes the index gap this button leaves.
  leaveParent();
}

void TOutlookButton::joinParent() {
  // A set owner_ means the button has already joined; the header sets and clears it.
  if (owner_) return;
  if (auto* h = qobject_cast<TmxOutlookBarHeader*>(parentWidget())) h->ButtonJoined(this);
}

void TOutlookButton::leaveParent() {
  if (owner_) owner_->ButtonLeft(this);
}

bool TOutlookButton::event(QEvent* e) {
  if (e->type() == QEvent::ParentAboutToChange) leaveParent();
  const bool r = QWidget::event(e);
  if (e->type() == QEvent::ParentChange) joinParent();
  return r;
}

void TOutlookButton::setVisible(bool visible) {
  const bool wasHidden = isHidden();
  QWidget::setVisible(visible);
  // Only real changes of an owned button are reported; the header's visible_ depends on them.
  if (owner_ && wasHidden != isHidden()) owner_->ButtonVisibilityChanged(this);
}

void TOutlookButton::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void TOutlookButton::SetButtonIndex(TButtonIndex index) {
  // Values below -1 are clamped to -1.
  if (index < -1) index = -1;
  if (index == buttonIndex_) return;
  const int old = buttonIndex_;
  buttonIndex_ = index;
  if (owner_) {
    // The old index lets the map drop the right entry.
    owner_->ButtonIndexChanged(this, old);
    owner_->AutoSortButtons();
  }
}

void TOutlookButton::SetImageIndex(int index) {
  if (index == imageIndex_) return;
  imageIndex_ = index;
  update();
}

void TOutlookButton::SetOffsetPoint(QPoint offset) {
  if (offset == offset_) return;
  offset_ = offset;
  update();
}

void TOutlookButton::SetLargeImages(vcl::TImageList* images) {
  largeLink_.SetImages(images);
  update();
}

void TOutlookButton::SetSmallImages(vcl::TImageList* images) {
  smallLink_.SetImages(images);
  update();
}

void TOutlookButton::SetButtonStyle(TButtonStyle style) {
  if (style == style_) return;
  style_ = style;
  // A header re-sizing all its buttons repaints once when it is done.
  if (owner_ && !owner_->Resizing()) update();
}

void TOutlookButton::SetAutoSize(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  // Re-applies the owner's own settings, so an AutoSize button takes their size at once.
  if (owner_) owner_->DoSettingsChange(&owner_->HeaderSettings());
}

void TOutlookButton::SetTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  update();
  if (owner_) owner_->AutoSortButtons();
}

void TOutlookButton::SetColor(vcl::TColor color) {
  // ParentColor turns off even when the colour is unchanged.
  parentColor_ = false;
  if (color == color_) return;
  color_ = color;
  update();
}

void TOutlookButton::SetParentColor(bool on) {
  if (on == parentColor_) return;
  parentColor_ = on;
  update();
}

void TOutlookButton::SetFontColor(vcl::TColor color) {
  if (color == fontColor_) return;
  fontColor_ = color;
  update();
}

void TOutlookButton::SetButtonUp() {
  down_ = false;
  update();
}

void TOutlookButton::SetUseXPThemes(bool on) {
  if (theme_.SetUseXPThemes(on)) update();
}

void TOutlookButton::ELThemeChanged() {
  theme_.Reopen();
  update();
}

QColor TOutlookButton::backgroundColor() const {
  // The header's colour is used only while the button is owned.
  if (parentColor_ && owner_) return vcl::ToQColor(owner_->Color());
  return vcl::ToQColor(color_);
}

// ---- Painting ----

void TOutlookButton::paintEvent(QPaintEvent*) {
  const QImage picture = RenderPicture();
  QPainter p(this);
  p.drawImage(0, 0, picture);
  if (OnPaint) OnPaint(this, p);
}

QImage TOutlookButton::RenderPicture() {
  // The hot look ends when the pointer has left, even if no leave event came.
  const QPoint c = mapFromGlobal(BarCursorPos());
  // The right and bottom edges still count as inside.
  if (c.x() < 0 || c.x() > width() || c.y() < 0 || c.y() > height()) hot_ = false;

  QImage buf(size(), QImage::Format_RGB32);
  if (transparent_ && owner_)
    paintParentBackground(buf);
  else
    buf.fill(backgroundColor());
  const int th = QFontMetrics(font()).height();
  const bool themed = theme_.Themed();
  if (style_ == bsLarge)
    paintLarge(buf, th, themed);
  else
    paintSmall(buf, th, themed);
  return buf;
}

void TOutlookButton::paintParentBackground(QImage& buf) {
  QPainter p(&buf);
  p.drawImage(QPoint(0, 0), owner_->RenderPicture(), geometry());
  // Shown siblings that come earlier among the header's children and overlap this button are drawn
  // at their offset; the loop stops at this button. A transparent sibling renders its own
  // background the same way.
  for (QObject* o : owner_->children()) {
    if (o == this) break;
    auto* sibling = qobject_cast<TOutlookButton*>(o);
    if (!sibling || sibling->isHidden() || !sibling->geometry().intersects(geometry())) continue;
    p.drawImage(sibling->pos() - pos(), sibling->RenderPicture());
  }
}

void TOutlookButton::drawCaption(QPainter& p, int x, int y) {
  p.setFont(font());
  p.setPen(vcl::ToQColor(hot_ || down_ ? vcl::TColor(kHotCaptionColor) : fontColor_));
  // drawText takes a baseline, so the ascent moves the text top to y.
  p.drawText(x, y + QFontMetrics(font()).ascent(), caption_);
}

void TOutlookButton::paintLarge(QImage& buf, int th, bool themed) {
  QPainter p(&buf);
  const int w = width(), h = height();
  const int ox = offset_.x(), oy = offset_.y();
  // A 34-pixel frame centred on the picture for even widths.
  const int d = (w - 54) / 2;
  // With a width of 60, d is 3 and the frame spans x 13..46, which is 34 pixels. The bottom 16
  // pixels stay free for the caption.
  const QRect frame(QPoint(ox + 10 + d, oy), QPoint(ox + w - 10 - d - 1, oy + h - 16 - 1));
  if (themed) {
    if (down_)
      CurrentButtonTheme().DrawPushButton(theme_.Handle(), p, frame, 3, this);
    else if (hot_)
      CurrentButtonTheme().DrawPushButton(theme_.Handle(), p, frame, 1, this);
  } else if (down_) {
    vcl::DrawEdge(p, frame, vcl::Edge::SunkenInner);
  } else if (hot_) {
    vcl::DrawEdge(p, frame, vcl::Edge::RaisedInner);
  }
  vcl::TImageList* images = LargeImages();
  if (images && imageIndex_ >= 0) {
    const int x = (w - images->Width()) / 2;
    const int y =
        caption_.isEmpty() ? (h - images->Height()) / 2 : (h - images->Height() - th - 2) / 2;
    const int shift = down_ ? 1 : 0;
    p.drawImage(x + ox + shift, y + oy + shift, images->image(imageIndex_));
  }
  drawCaption(p, 0, h - th - 2);
}

void TOutlookButton::paintSmall(QImage& buf, int th, bool themed) {
  vcl::TImageList* images = SmallImages();
  int captionX = 0;
  if (images && imageIndex_ >= 0) {
    const int iw = images->Width(), ih = images->Height();
    // The image is drawn at half size and centred vertically; a 32-pixel image in a 24-pixel
    // button starts at y = (24 - 16) / 2 = 4.
    QRect image(QPoint(2, (height() - ih / 2) / 2) + offset_, QSize(iw / 2, ih / 2));
    const QRect frame(0, 0, iw / 2 + 4, height());
    {
      QPainter p(&buf);
      if (themed && down_)
        CurrentButtonTheme().DrawPushButton(theme_.Handle(), p, frame, 3, this);
      else if (themed && hot_)
        CurrentButtonTheme().DrawPushButton(theme_.Handle(), p, frame, 1, this);
    }
    if (down_) image.translate(1, 1);
    vcl::DrawHalfSize(buf, image.topLeft(), images->image(imageIndex_));
    QPainter p(&buf);
    if (!themed && down_)
      vcl::DrawEdge(p, frame, vcl::Edge::SunkenInner);
    else if (!themed && hot_)
      vcl::DrawEdge(p, frame, vcl::Edge::RaisedInner);
    captionX = iw / 2 + 4;
  }
  QPainter p(&buf);
  drawCaption(p, captionX, (height() - th) / 2);
}

// ---- Mouse ----

void TOutlookButton::enterEvent(QEnterEvent* e) {
  hot_ = true;
  update();
  QWidget::enterEvent(e);
}

void TOutlookButton::leaveEvent(QEvent* e) {
  hot_ = false;
  // pressedInside_ survives leaving, so moving back and releasing inside still clicks.
  down_ = false;
  update();
  QWidget::leaveEvent(e);
}

void TOutlookButton::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  // OnMouseDown fires for any mouse button, before the pressed state is set.
  if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), at.x(), at.y());
  if (e->button() == Qt::LeftButton) {
    down_ = true;
    pressedInside_ = true;
    update();
  }
}

void TOutlookButton::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    // pressedInside_ is not set here, so the release after a double click fires no OnClick.
    down_ = true;
    update();
    if (OnDblClick) OnDblClick(this);
  }
  if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), at.x(), at.y());
}

void TOutlookButton::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  const bool clicked = e->button() == Qt::LeftButton && pressedInside_ && rect().contains(at);
  if (e->button() == Qt::LeftButton) pressedInside_ = false;
  down_ = false;
  // The released look shows before a click handler opens anything.
  if (isVisible())
    repaint();
  else
    update();
  // The handlers may delete the button.
  QPointer<TOutlookButton> self(this);
  if (OnMouseUp) OnMouseUp(this, e->button(), e->modifiers(), at.x(), at.y());
  // self is checked after OnMouseUp, which may delete the button.
  if (self && clicked && OnClick) OnClick(this);
}

void TOutlookButton::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (OnMouseMove) OnMouseMove(this, e->modifiers(), at.x(), at.y());
}

void TOutlookButton::contextMenuEvent(QContextMenuEvent* e) {
  if (!PopupMenu) {
    e->ignore();  // the header's menu, if it has one
    return;
  }
  PopupMenu->popup(e->globalPos());
  e->accept();
}
