/*
 * Implements the bar. headers_ keeps the headers in order, active_ is the open one and hot_ is the
 * one under the pointer; headers join and leave through InsertHeader and RemoveHeader.
 * GetHeaderRect computes each header's place and SetHeaderSizes applies them, except while Slide
 * animates a switch (animating_). ChangeHeader is the path by which the open header changes, and
 * SettingsChanged forwards the bar's settings to the headers only under CommonStyle. The bar's own
 * paint draws only its frames, plus the background when it has no headers.
 */
#include "platform/outlookbar/outlookbar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/outlookbar/outlookbarheader.h"

TmxOutlookBar::TmxOutlookBar(QWidget* parent)
    : QWidget(parent), settings_(vcl::TFont{font(), vcl::clWindowText, vcl::DEFAULT_CHARSET}) {
  resize(120, 160);
  setFocusPolicy(Qt::StrongFocus);
  settings_.OnChange = [this](THeaderSettings*) { SettingsChanged(); };
  // A change to the image list, or its release, repaints every strip.
  auto repaintStrips = [this] {
    for (TmxOutlookBarHeader* h : headers_) h->PaintHeader();
  };
  imagesLink_.OnChange = repaintStrips;
  imagesLink_.OnFree = repaintStrips;
}

TmxOutlookBar::~TmxOutlookBar() {
  // destroying_ stops RemoveHeader from relaying out and ChangeHeader from firing OnChange during
  // teardown.
  destroying_ = true;
  // The headers are destroyed with the bar as its children; they need not leave it.
  for (TmxOutlookBarHeader* h : headers_) h->bar_ = nullptr;
  headers_.clear();
  active_ = hot_ = nullptr;
}

// ---- Headers ----

void TmxOutlookBar::InsertHeader(TmxOutlookBarHeader* h) {
  h->bar_ = this;
  headers_.push_back(h);
  h->setAcceptDrops(buttonDragMoves_);
  // The first header inserted becomes the open one, without ChangeHeader, so no OnChange fires.
  if (!active_) active_ = h;
  SetHeaderSizes();
  update();
}

void TmxOutlookBar::RemoveHeader(TmxOutlookBarHeader* h) {
  headers_.erase(std::remove(headers_.begin(), headers_.end(), h), headers_.end());
  h->bar_ = nullptr;
  if (hot_ == h) hot_ = nullptr;
  // Removing the open header opens the first remaining one directly, even if it is hidden; no
  // OnChange and no slide.
  if (active_ == h) active_ = headers_.empty() ? nullptr : headers_.front();
  if (destroying_) return;
  SetHeaderSizes();
  update();
}

void TmxOutlookBar::MoveHeader(TmxOutlookBarHeader* h, int index) {
  const int from = IndexOfHeader(h);
  if (from < 0) return;
  // For example, index 10 with 4 headers is clamped to 3, which after the erase is the end. Only
  // the order changes; no relayout or repaint happens here.
  index = std::clamp(index, 0, GetHeaderCount() - 1);
  headers_.erase(headers_.begin() + from);
  headers_.insert(headers_.begin() + index, h);
}

int TmxOutlookBar::IndexOfHeader(const TmxOutlookBarHeader* h) const {
  const auto it = std::find(headers_.begin(), headers_.end(), h);
  return it == headers_.end() ? -1 : static_cast<int>(it - headers_.begin());
}

void TmxOutlookBar::HeaderVisibilityChanged(TmxOutlookBarHeader*) {
  SetHeaderSizes();
  update();
}

TmxOutlookBarHeader* TmxOutlookBar::GetHeaderByIndex(int index) const {
  if (index < 0 || index >= GetHeaderCount()) return nullptr;
  return headers_[static_cast<size_t>(index)];
}

int TmxOutlookBar::GetHeaderIndex() const {
  return active_ ? IndexOfHeader(active_) : -1;
}

int TmxOutlookBar::GetUnVisibleHeaderCountToIndex(int index) const {
  int n = 0;
  // A negative index counts nothing; an index past the end counts all headers.
  for (int i = 0; i < std::min(index, GetHeaderCount()); ++i)
    if (headers_[static_cast<size_t>(i)]->isHidden()) ++n;
  return n;
}

int TmxOutlookBar::GetUnVisibleHeaderCountAfterIndex(int index) const {
  int n = 0;
  for (int i = std::max(index + 1, 0); i < GetHeaderCount(); ++i)
    if (headers_[static_cast<size_t>(i)]->isHidden()) ++n;
  return n;
}

TmxOutlookBarHeader* TmxOutlookBar::GetChild(const QObject* child) const {
  auto* h = qobject_cast<TmxOutlookBarHeader*>(const_cast<QObject*>(child));
  return h && h->bar_ == this ? h : nullptr;
}

TmxOutlookBarHeader* TmxOutlookBar::GetPrevHeader(TmxOutlookBarHeader* header) const {
  if (!header) return nullptr;
  // A header not in the list gives index -1, so the loop does not run and `header` itself is
  // returned.
  for (int i = IndexOfHeader(header) - 1; i >= 0; --i)
    if (!headers_[static_cast<size_t>(i)]->isHidden()) return headers_[static_cast<size_t>(i)];
  return header;
}

TmxOutlookBarHeader* TmxOutlookBar::GetNextHeader(TmxOutlookBarHeader* header) const {
  if (!header) return nullptr;
  const int from = IndexOfHeader(header);
  if (from < 0) return header;
  for (int i = from + 1; i < GetHeaderCount(); ++i)
    if (!headers_[static_cast<size_t>(i)]->isHidden()) return headers_[static_cast<size_t>(i)];
  return header;
}

int TmxOutlookBar::BorderFrame() const {
  if (borderStyle_ != vcl::bsSingle) return 0;
  // The 2 matches the two 1-pixel frames paintEvent draws under Ctl3D.
  return ctl3D_ ? 2 : 1;
}

QRect TmxOutlookBar::ClientRect() const {
  const int b = BorderFrame();
  return rect().adjusted(b, b, -b, -b);
}

QRect TmxOutlookBar::AdjustClientRect(QRect r) const {
  // The margin is the border width plus bevelWidth_ for each bevel present: by default 0 + 1
  // (outer lowered) = 1.
  int m = borderWidth_;
  if (bevelOuter_ != vcl::bvNone) m += bevelWidth_;
  if (bevelInner_ != vcl::bvNone) m += bevelWidth_;
  return r.adjusted(m, m, -m, -m);
}

// Example with the default 120 x 160 size and margin 1, so r = (1,1,118,158), headerHeight 22,
// three visible headers and index 1 open: header 0 gets (1,1,118,22); header 1 has top 23 and
// bottom 159 - 1 * 22 = 137, giving height 114; header 2 gets (1,137,118,22).
QRect TmxOutlookBar::GetHeaderRect(int index) const {
  const int count = GetHeaderCount();
  if (index < 0 || index >= count) return QRect(0, 0, 0, 0);
  const QRect r = AdjustClientRect(ClientRect());
  const int h = headerHeight_;
  const int top = r.y() + (index - GetUnVisibleHeaderCountToIndex(index)) * h;
  const int open = GetHeaderIndex();
  // With no open header, every strip stacks from the top.
  if (open < 0 || index < open) return QRect(r.x(), top, r.width(), h);
  // The open header and the ones after it hang from the bottom edge.
  const int bottom =
      r.y() + r.height() - (count - GetUnVisibleHeaderCountAfterIndex(index) - index - 1) * h;
  if (index == open) return QRect(r.x(), top, r.width(), bottom - top);
  return QRect(r.x(), bottom - h, r.width(), h);
}

void TmxOutlookBar::SetHeaderSizes() {
  // Skipped while sliding so the animation's moves are not overwritten; ChangeHeader lays out
  // again after Slide.
  if (animating_) return;
  for (int i = 0; i < GetHeaderCount(); ++i)
    headers_[static_cast<size_t>(i)]->SetBounds(GetHeaderRect(i));
}

void TmxOutlookBar::AddHeader(TmxOutlookBarHeader* header) {
  if (!header) return;
  if (header->parentWidget() != this) {
    // Qt hides a widget that changes parent; a header keeps the visibility it had.
    const bool wasHidden = header->isHidden();
    header->setParent(this);
    if (!wasHidden) header->setVisible(true);
  }
  // Goes through the setter, so the header's settings fire OnChange only when the colour differs.
  header->HeaderSettings().SetHeaderColor(settings_.HeaderColor());
}

TmxOutlookBarHeader* TmxOutlookBar::CreateNewOutlookHeader() {
  return new TmxOutlookBarHeader(this);
}

TmxOutlookBarHeader* TmxOutlookBar::CreateHeader(const QString& caption) {
  TmxOutlookBarHeader* h = CreateNewOutlookHeader();
  h->SetCaption(caption);
  h->HeaderSettings().SetHeaderColor(settings_.HeaderColor());
  // The new header opens only if ChangeHeader accepts it; OnCanChange can refuse.
  ChangeHeader(h);
  return h;
}

void TmxOutlookBar::DeleteHeader(int index) {
  // An index outside 0..count - 1 deletes nothing.
  if (TmxOutlookBarHeader* h = GetHeaderByIndex(index)) delete h;
}

// ---- The switch ----

void TmxOutlookBar::SetActiveHeader(TmxOutlookBarHeader* header) {
  // Passing nullptr while a header is open goes on to close every header.
  if (header == active_) return;
  ChangeHeader(header);
  update();
}

void TmxOutlookBar::ChangeHeader(TmxOutlookBarHeader* header) {
  // A foreign header is ignored silently; nullptr is allowed and means no header open.
  if (header && header->bar_ != this) return;  // not one of ours
  bool canChange = true;
  if (OnCanChange) OnCanChange(this, header, canChange);
  if (!canChange) return;
  const int oldIndex = GetHeaderIndex();
  const int newIndex = header ? IndexOfHeader(header) : -1;
  // OnChange fires before the slide and while active_ still names the old header.
  if (!destroying_ && OnChange) OnChange(this, oldIndex, newIndex);
  // A copy of the list, so handlers that add or remove headers do not break the loop.
  const std::vector<TmxOutlookBarHeader*> all = headers_;
  for (TmxOutlookBarHeader* h : all) h->Change();
  // There is a slide only when both an old and a new header exist and the application is not
  // shutting down.
  if (!QCoreApplication::closingDown() && header && active_) Slide(active_, header);
  // A hidden header cannot become the open one; the bar then has none open.
  active_ = header && !header->isHidden() ? header : nullptr;
  if (TmxOutlookBarHeader* h = hot_) {
    hot_ = nullptr;
    h->PaintHeader();
  }
  SetHeaderSizes();
  update();
}

void TmxOutlookBar::Slide(TmxOutlookBarHeader* from, TmxOutlookBarHeader* to) {
  animating_ = true;
  // `to` goes to the bottom, then raising every header in list order leaves higher indexes on top.
  to->lower();
  // `to` takes the open height at once so its page shows while it moves.
  to->SetBounds(QRect(to->x(), to->y(), to->width(), from->height()));
  to->update();
  for (TmxOutlookBarHeader* h : headers_) h->raise();  // higher indexes on top

  const int fi = IndexOfHeader(from), ti = IndexOfHeader(to);
  const int hh = headerHeight_, openHeight = from->height();
  const bool rises = fi < ti;  // the new header lies lower and moves up
  const int base = rises ? to->y() : from->y();
  // step = 390 / 3 = 130, so p runs 1, 131, 261, 391 (four moves; 521 exceeds 480). With
  // openHeight 114 the offsets are 0, 38, 76 and 114.
  const int step = 390 / animationDivisor_;
  for (int p = 1; p <= 480; p += step) {
    // Rounded to nearest, halves to even, as the floating-point unit rounds by default.
    const int off = static_cast<int>(std::nearbyint(static_cast<double>(openHeight) * p / 390.0));
    TmxOutlookBarHeader* moving = rises ? to : from;
    const int lo = rises ? fi : ti;
    const int hi = rises ? ti : fi;
    // A rising header with base 137, hh 22 and openHeight 114 moves to 137, 99, 61 and then 45,
    // where the clamp base + hh - openHeight stops it. In both directions the moving header is the
    // one at index hi.
    const int y = rises ? std::max(base - off, base + hh - openHeight)
                        : std::min(base + off, base + openHeight - hh);
    moving->move(moving->x(), y);
    // The headers between follow, each one strip above the next.
    for (int k = hi - 1; k > lo; --k) {
      TmxOutlookBarHeader* h = headers_[static_cast<size_t>(k)];
      h->move(h->x(), headers_[static_cast<size_t>(k + 1)]->y() - hh);
    }
    if (OnAnimationStep) OnAnimationStep(p);
    // The repaint is synchronous, so each step shows without returning to the event loop.
    if (isVisible()) repaint();
  }
  animating_ = false;
}

// ---- Settings ----

void TmxOutlookBar::SettingsChanged() {
  // Changes to the bar's settings reach the headers only under CommonStyle.
  if (!commonStyle_) return;
  update();
  const std::vector<TmxOutlookBarHeader*> all = headers_;
  for (TmxOutlookBarHeader* h : all) h->DoSettingsChange(&settings_);
}

void TmxOutlookBar::SetCommonStyle(bool on) {
  if (on == commonStyle_) return;
  commonStyle_ = on;
  update();
  const std::vector<TmxOutlookBarHeader*> all = headers_;
  // Turning CommonStyle off hands every header its own settings back.
  for (TmxOutlookBarHeader* h : all) h->DoSettingsChange(on ? &settings_ : &h->HeaderSettings());
}

void TmxOutlookBar::Relayout() {
  SetHeaderSizes();
  update();
}

void TmxOutlookBar::SetBevelInner(vcl::TBevelCut cut) {
  bevelInner_ = cut;
  Relayout();
}

void TmxOutlookBar::SetBevelOuter(vcl::TBevelCut cut) {
  bevelOuter_ = cut;
  Relayout();
}

void TmxOutlookBar::SetBevelWidth(int width) {
  // Negative widths are stored as 0.
  bevelWidth_ = std::max(width, 0);
  Relayout();
}

void TmxOutlookBar::SetBorderWidth(int width) {
  borderWidth_ = std::max(width, 0);
  Relayout();
}

void TmxOutlookBar::SetBorderStyle(vcl::TBorderStyle style) {
  borderStyle_ = style;
  Relayout();
}

void TmxOutlookBar::SetCtl3D(bool on) {
  ctl3D_ = on;
  Relayout();
}

void TmxOutlookBar::SetColor(vcl::TColor color) {
  color_ = color;
  update();
}

void TmxOutlookBar::SetFlat(bool on) {
  flat_ = on;
  update();
}

void TmxOutlookBar::SetHeaderHeight(int height) {
  // The same height is a no-op; a new one moves the strips, then resorts the buttons and moves the
  // arrows in each page.
  if (height == headerHeight_) return;
  headerHeight_ = height;
  SetHeaderSizes();
  // The page of every header changes with its strip.
  for (TmxOutlookBarHeader* h : headers_) {
    h->AutoSortButtons();
    h->PlaceArrows();
    h->update();
  }
  update();
}

void TmxOutlookBar::SetImages(vcl::TImageList* images) {
  imagesLink_.SetImages(images);
  for (TmxOutlookBarHeader* h : headers_) h->PaintHeader();
}

void TmxOutlookBar::SetButtonDragMoves(bool on) {
  buttonDragMoves_ = on;
  for (TmxOutlookBarHeader* h : headers_) h->setAcceptDrops(on);
}

void TmxOutlookBar::ELThemeChanged() {
  const std::vector<TmxOutlookBarHeader*> all = headers_;
  for (TmxOutlookBarHeader* h : all) h->ELThemeChanged();
  update();
}

// ---- Events ----

void TmxOutlookBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  SetHeaderSizes();
}

void TmxOutlookBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor color = vcl::ToQColor(color_);
  QRect r = rect();
  if (borderStyle_ == vcl::bsSingle) {
    if (ctl3D_) {
      vcl::Frame3D(p, r, vcl::ToQColor(vcl::clBtnShadow), vcl::ToQColor(vcl::clBtnHighlight), 1);
      vcl::Frame3D(p, r, vcl::ToQColor(vcl::cl3DDkShadow), vcl::ToQColor(vcl::cl3DLight), 1);
    } else {
      const QColor frame = vcl::ToQColor(vcl::clWindowFrame);
      vcl::Frame3D(p, r, frame, frame, 1);
    }
  }
  // The background is filled only when the bar has no headers. The frames follow in the same order
  // as AdjustClientRect's margins: outer bevel, border, inner bevel.
  if (headers_.empty()) p.fillRect(r, color);
  QColor tl, br;
  if (bevelOuter_ != vcl::bvNone) {
    vcl::BevelColors(bevelOuter_, &tl, &br);
    vcl::Frame3D(p, r, tl, br, bevelWidth_);
  }
  vcl::Frame3D(p, r, color, color, borderWidth_);
  if (bevelInner_ != vcl::bvNone) {
    vcl::BevelColors(bevelInner_, &tl, &br);
    vcl::Frame3D(p, r, tl, br, bevelWidth_);
  }
}

void TmxOutlookBar::keyPressEvent(QKeyEvent* e) {
  int key = e->key();
  // OnKeyDown can rewrite `key`. Up and Down are consumed even with no open header, and a key set
  // to 0 is consumed unhandled.
  if (OnKeyDown) OnKeyDown(this, key, e->modifiers());
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    if (active_) {
      if (key == Qt::Key_Up)
        active_->ScrollUp();
      else
        active_->ScrollDown();
    }
    e->accept();
    return;
  }
  if (key == 0) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TmxOutlookBar::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  // Leaving the bar clears both the hot and the pressed state of the last hot strip and repaints
  // it.
  if (TmxOutlookBarHeader* h = hot_) {
    hot_ = nullptr;
    h->pressed_ = false;
    h->PaintHeader();
  }
}

void TmxOutlookBar::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  switch (e->type()) {
    case QEvent::StyleChange:
      ELThemeChanged();
      break;
    case QEvent::EnabledChange:
    // Both changes alter how the strips draw (enabled caption, colours), so the bar and every
    // header repaint.
    case QEvent::PaletteChange:
      update();
      for (TmxOutlookBarHeader* h : headers_) h->update();
      break;
    default:
      break;
  }
}
