/*
 * Keeps a header's records of its contact buttons and lays out one page of them under its caption
 * strip. Buttons report joining, leaving, index changes and visibility changes to the Button*
 * methods. These keep three records in step: buttons_ (join order), byIndex_ (index to button) and
 * visible_ (shown buttons). Any change that can move buttons ends in AutoSortButtons, which may
 * run OnSort and InternalSortButtons; inside a bar that places the page from TopIndex down, hides
 * stale buttons, and then PlaceArrows sets the scroll arrows. The header also joins and leaves its
 * parent bar and handles strip hover, presses, its mnemonic and button drags.
 */
#include "platform/outlookbar/outlookbarheader.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <algorithm>

#include "platform/outlookbar/buttondragdata.h"
#include "platform/outlookbar/headerpainter.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbutton.h"
#include "platform/outlookbar/scrollbutton.h"

namespace {

// The header moves and shows or hides this frame, never the scroll button inside it, which stays
// at the frame's top left.
QFrame* makeArrowHost(QWidget* header) {
  auto* host = new QFrame(header);
  host->setFrameShape(QFrame::NoFrame);
  host->resize(TScrollButton::ArrowSize());
  host->hide();
  return host;
}

}  // namespace

TmxOutlookBarHeader::TmxOutlookBarHeader(QWidget* parent)
    : QWidget(parent), settings_(vcl::TFont{font(), vcl::clWindowText, vcl::DEFAULT_CHARSET}) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // The gradient passes nullptr, so a gradient change only places the arrows and repaints; it
  // resizes no button.
  settings_.OnChange = [this](THeaderSettings* s) { DoSettingsChange(s); };
  gradient_.OnChange = [this](TGradient*) {
    DoSettingsChange(static_cast<THeaderSettings*>(nullptr));
  };

  // The hosts are created before the scroll buttons, which live inside them.
  upHost_ = makeArrowHost(this);
  downHost_ = makeArrowHost(this);
  up_ = new TScrollButton(asUp, upHost_);
  down_ = new TScrollButton(asDown, downHost_);
  up_->move(0, 0);
  down_->move(0, 0);
  // A click reaches UpArrowClick or DownArrowClick through the TScrollButton overload of
  // DoSettingsChange.
  connect(up_, &QAbstractButton::clicked, this, [this] { DoSettingsChange(up_); });
  connect(down_, &QAbstractButton::clicked, this, [this] { DoSettingsChange(down_); });

  // A header is visible unless hidden (a new child widget of a shown bar would be hidden).
  if (parent) setVisible(true);
  // Runs last, so anything the bar does with the new header finds the arrows and their hosts
  // already built.
  JoinBar();
}

TmxOutlookBarHeader::~TmxOutlookBarHeader() {
  // The header leaves its bar first, while it is still whole.
  LeaveBar();
  // The buttons go with the header as its children; they need not tell it.
  for (TOutlookButton* b : buttons_) b->owner_ = nullptr;
  buttons_.clear();
  visible_.clear();
  byIndex_.Clear();
}

void TmxOutlookBarHeader::JoinBar() {
  // A header already in a bar is not inserted twice, and only a TmxOutlookBar parent takes it.
  if (bar_) return;
  if (auto* bar = qobject_cast<TmxOutlookBar*>(parentWidget())) bar->InsertHeader(this);
}

void TmxOutlookBarHeader::LeaveBar() {
  if (bar_) bar_->RemoveHeader(this);
}

bool TmxOutlookBarHeader::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ParentAboutToChange:
      // The old bar is left before Qt swaps the parent; JoinBar below runs after the base
      // handling, when parentWidget() is the new parent.
      LeaveBar();
      break;
    case QEvent::Shortcut: {
      auto* se = static_cast<QShortcutEvent*>(e);
      // A shortcutId_ of 0 means UpdateMnemonic grabbed nothing.
      if (shortcutId_ && se->shortcutId() == shortcutId_) {
        if (bar_ && bar_->ActiveHeader() != this && isEnabled() && !isHidden())
          bar_->SetActiveHeader(this);
        // The matching shortcut is consumed even when the header is already active, disabled or
        // hidden.
        return true;
      }
      break;
    }
    default:
      break;
  }
  const bool r = QWidget::event(e);
  if (e->type() == QEvent::ParentChange) JoinBar();
  return r;
}

void TmxOutlookBarHeader::setVisible(bool visible) {
  const bool wasHidden = isHidden();
  QWidget::setVisible(visible);
  // OnHide, OnShow and the bar's notice fire only when the hidden flag really flips, so showing a
  // shown header does nothing more.
  if (wasHidden == isHidden()) return;
  if (isHidden()) {
    if (OnHide) OnHide(this);
  } else if (OnShow) {
    OnShow(this);
  }
  if (bar_) bar_->HeaderVisibilityChanged(this);
}

// ---- Buttons ----

void TmxOutlookBarHeader::ButtonJoined(TOutlookButton* b) {
  b->owner_ = this;
  // joined_ grows with every join, so later joiners carry larger stamps; byIndex_ and
  // SetButtonOrder use it to order buttons that share an index.
  b->joined_ = ++nextJoin_;
  buttons_.push_back(b);
  byIndex_.Add(b, b->buttonIndex_, b->joined_);
  // Only shown buttons enter visible_, which the layout scans for buttons to hide.
  if (!b->isHidden()) visible_.insert(b);
}

void TmxOutlookBarHeader::ButtonLeft(TOutlookButton* b) {
  b->owner_ = nullptr;
  auto it = std::find(buttons_.rbegin(), buttons_.rend(), b);
  // std::next(it).base() is the forward iterator to the same element that the reverse iterator
  // found.
  if (it != buttons_.rend()) buttons_.erase(std::next(it).base());
  visible_.erase(b);
  const int k = b->buttonIndex_;
  byIndex_.Remove(b, k);
  // Close the gap: the buttons after it move up one, so that indexes stay 0..count - 1 and
  // every button can be reached (and deleted) by index.
  if (k >= 0 && !byIndex_.At(k) && k < byIndex_.End()) {
    // Every button is scanned, so one departure costs time in proportion to the button count.
    for (TOutlookButton* x : buttons_)
      if (x->buttonIndex_ > k) --x->buttonIndex_;
    RebuildIndexMap();
  }
  AutoSortButtons();
  update();
}

void TmxOutlookBarHeader::ButtonIndexChanged(TOutlookButton* b, int oldIndex) {
  // The entry is removed under the old index, which the caller must pass after changing
  // buttonIndex_.
  byIndex_.Remove(b, oldIndex);
  byIndex_.Add(b, b->buttonIndex_, b->joined_);
}

void TmxOutlookBarHeader::ButtonVisibilityChanged(TOutlookButton* b) {
  if (b->isHidden())
    visible_.erase(b);
  else
    visible_.insert(b);
}

void TmxOutlookBarHeader::RebuildIndexMap() {
  byIndex_.Clear();
  // Buttons are re-added in join order, so ties resolve the same way as with incremental Add
  // calls.
  for (TOutlookButton* b : buttons_) byIndex_.Add(b, b->buttonIndex_, b->joined_);
}

TOutlookButton* TmxOutlookBarHeader::CreateButton(const QString& caption) {
  // The constructor already joined this header, so the count includes the new button. With 3
  // buttons present, the new one gets index 3; the value is capped at 32767, the largest
  // TButtonIndex.
  auto* b = new TOutlookButton(this);
  b->SetCaption(caption);
  const int old = b->buttonIndex_;
  b->buttonIndex_ = static_cast<TButtonIndex>(std::min(GetButtonCount() - 1, 32767));
  ButtonIndexChanged(b, old);
  b->hide();
  AutoSortButtons();
  return b;
}

void TmxOutlookBarHeader::AddButton(TOutlookButton* button) {
  if (!button) return;
  // setParent raises ParentAboutToChange and ParentChange, through which the button leaves its old
  // header and joins this one.
  if (button->parentWidget() != this) button->setParent(this);
  AutoSortButtons();
}

TOutlookButton* TmxOutlookBarHeader::CreateNewOutlookButton() {
  return new TOutlookButton(this);
}

void TmxOutlookBarHeader::DeleteButton(int index) {
  // The button's destructor calls ButtonLeft, which closes the index gap.
  if (TOutlookButton* b = GetButtonByIndex(index)) delete b;
}

TOutlookButton* TmxOutlookBarHeader::GetButtonByIndex(int index) const {
  if (index < 0 || index >= GetButtonCount()) return nullptr;
  return byIndex_.At(index);
}

void TmxOutlookBarHeader::SetButtonOrder(const std::vector<TOutlookButton*>& order) {
  // A fresh run value marks the buttons placed in this pass without clearing earlier marks. A
  // duplicate in `order`, a null entry or another header's button gets no index.
  const std::uint64_t run = ++layoutRun_;
  int next = 0;
  auto give = [&next](TOutlookButton* b) {
    // Past 32767, every further button keeps 32767 and shares it.
    b->buttonIndex_ = static_cast<TButtonIndex>(std::min(next++, 32767));
  };
  // laidOut_ marks the buttons given a place here; the next layout overwrites the mark.
  for (TOutlookButton* b : order)
    if (b && b->owner_ == this && b->laidOut_ != run) {
      b->laidOut_ = run;
      give(b);
    }
  if (next < GetButtonCount()) {
    std::vector<TOutlookButton*> rest;
    for (TOutlookButton* b : buttons_)
      if (b->laidOut_ != run) rest.push_back(b);
    // The leftovers keep their present relative order, and ties put the later joiner first. For
    // example, with A at 0, B at 1, C at 2 and order {C}, C gets 0, A gets 1 and B gets 2.
    std::stable_sort(rest.begin(), rest.end(), [](TOutlookButton* a, TOutlookButton* b) {
      return a->buttonIndex_ != b->buttonIndex_ ? a->buttonIndex_ < b->buttonIndex_
                                                : a->joined_ > b->joined_;
    });
    for (TOutlookButton* b : rest) give(b);
  }
  RebuildIndexMap();
  AutoSortButtons();
}

void TmxOutlookBarHeader::SetButtonOrder(const std::vector<TOutlookButton*>& order, int first,
                                         int last) {
  const int n = static_cast<int>(order.size());
  first = std::max(first, 0);
  last = std::min(last, n - 1);
  // A shortcut is possible only when `order` covers every button, no index is shared and every
  // index fits TButtonIndex.
  bool inPlace = n == GetButtonCount() && !byIndex_.AnyShared() && n <= 32768;
  const std::uint64_t run = ++layoutRun_;
  for (int i = first; inPlace && i <= last; ++i) {
    if (!order[i] || order[i]->owner_ != this) inPlace = false;
    else order[i]->laidOut_ = run;
  }
  // The slots first..last must be held by exactly the buttons that move among them.
  for (int i = first; inPlace && i <= last; ++i) {
    TOutlookButton* held = byIndex_.At(i);
    if (!held || held->laidOut_ != run || held->buttonIndex_ != i) inPlace = false;
  }
  // Any failed check renumbers the whole header.
  if (!inPlace) return SetButtonOrder(order);
  for (int i = first; i <= last; ++i) {
    order[i]->buttonIndex_ = static_cast<TButtonIndex>(i);
    // For example, with A B C D at 0..3, order A C B D, first 1 and last 2, slot 1 (B) and slot 2
    // (C) are both marked, so C takes 1 and B takes 2; no other slot changes.
    byIndex_.Place(order[i], i, order[i]->joined_);
  }
  AutoSortButtons();
}

// ---- Layout and paging ----

int TmxOutlookBarHeader::RawPageSize() const {
  const int size =
      settings_.ButtonStyle() == bsLarge ? settings_.LargeHeight() : settings_.SmallHeight();
  // Integer division by the style's button height, at least 1. For example, a height of 200, a
  // strip of 22 and buttons of 36 give (200 - 22 - 4) / 36 = 4.
  return (height() - GetHeaderHeight() - 4) / std::max(size, 1);
}

int TmxOutlookBarHeader::PageSize() const {
  // A header with less room than its strip needs pages by nothing, not by a negative count
  // that would move TopIndex the wrong way.
  return std::max(RawPageSize(), 0);
}

void TmxOutlookBarHeader::SortButtons() {
  if (OnSort) OnSort(this);
  // OnSort runs even when AutoSort or the bar would stop the layout itself.
  InternalSortButtons();
}

void TmxOutlookBarHeader::AutoSortButtons() {
  if (autoSort_) SortButtons();
}

void TmxOutlookBarHeader::SetAutoSort(bool on) {
  if (on == autoSort_) return;
  autoSort_ = on;
  AutoSortButtons();
}

void TmxOutlookBarHeader::InternalSortButtons() {
  // A call that arrives while a layout is running returns at once.
  if (inLayout_) return;
  bool canSort = true;
  if (OnCanSort) OnCanSort(this, canSort);
  // No layout runs outside a bar or when OnCanSort answers false.
  if (!canSort || !bar_) return;
  inLayout_ = true;
  const int w = width();
  // Such a header shows no button at all.
  const int last = std::min(topIndex_ + RawPageSize(), GetButtonCount() - 1);
  const std::uint64_t run = ++layoutRun_;
  int y = GetHeaderHeight() + 6;
  for (int i = std::max(topIndex_, 0); i <= last; ++i) {
    TOutlookButton* b = byIndex_.At(i);
    if (!b) continue;  // no button carries this index
    b->laidOut_ = run;
    // The caption is measured as a single line within the header width less 10.
    const int textWidth =
        QFontMetrics(b->font())
            .boundingRect(QRect(0, 0, w - 10, 1 << 16), Qt::TextSingleLine, b->caption_)
            .width();
    int left, bw;
    if (b->style_ == bsSmall) {
      // A small button is as wide as its text plus 22, at least 40 and at most the header width
      // less 6, and starts at x = 2. A large button is centred; for example, a width of 120 and
      // text of 70 give a button 70 wide at x = 25.
      bw = std::min(std::max(textWidth + 22, 40), w - 6);
      left = 2;
    } else {
      bw = std::min(std::max(textWidth, 40), w - 6);
      left = (w - bw) / 2;
    }
    b->setGeometry(left, y, bw, b->height());
    if (b->isHidden()) b->show();
    // Each button's own height advances y, so mixed heights stack without gaps.
    y += b->height();
  }
  // Whatever was shown before and is not on this page goes; hidden buttons are not touched.
  std::vector<TOutlookButton*> stale;
  // Stale buttons are collected first because hide() calls ButtonVisibilityChanged, which erases
  // from visible_ during the loop.
  for (TOutlookButton* b : visible_)
    if (b->laidOut_ != run) stale.push_back(b);
  for (TOutlookButton* b : stale) b->hide();
  inLayout_ = false;
  // Runs after inLayout_ is cleared.
  PlaceArrows();
}

void TmxOutlookBarHeader::PlaceArrows() {
  const int hh = GetHeaderHeight();
  const int top = hh, bottom = height(), right = width();
  const QSize us = upHost_->size(), ds = downHost_->size();
  int upY = top + 2, downY = bottom - ds.height() - 1;
  // When the header is no taller than its strip plus the down arrow, both arrows are parked at the
  // strip height plus 100.
  if (!(top < bottom && hh < bottom - ds.height() - 1)) upY = downY = hh + 100;  // collapsed
  upHost_->move(right - us.width() - 1, upY);
  downHost_->move(right - ds.width() - 1, downY);

  bool upNeed = IsUpButtonNeed(), downNeed = IsDownButtonNeed();
  // OnCheckScroll may override the computed need only while AutoScroll is off, and only when it
  // leaves Automatic false.
  if (!settings_.AutoScroll() && OnCheckScroll) {
    bool u = upNeed, d = downNeed, automatic = false;
    OnCheckScroll(this, u, d, automatic);
    if (!automatic) {
      upNeed = u;
      downNeed = d;
    }
  }
  upHost_->setVisible(upNeed);
  downHost_->setVisible(downNeed);
  // The arrows stay above the buttons.
  const QObjectList& kids = children();
  // Both hosts are raised only when they are not already the last two children, so most layouts do
  // no restacking.
  if (kids.size() < 2 || kids[kids.size() - 2] != upHost_ || kids.back() != downHost_) {
    upHost_->raise();
    downHost_->raise();
  }
}

bool TmxOutlookBarHeader::IsUpButtonNeed() const {
  return topIndex_ > 0;
}

bool TmxOutlookBarHeader::IsDownButtonNeed() const {
  // For example, with 10 buttons, a top of 4 and a page of 5, 9 < 10, so the down arrow is needed.
  return topIndex_ + PageSize() < GetButtonCount();
}

void TmxOutlookBarHeader::SetTopIndex(int index) {
  // Unlike ScrollTo, this neither clamps the index nor fires OnScroll.
  topIndex_ = index;
  AutoSortButtons();
  PlaceArrows();
  update();
}

void TmxOutlookBarHeader::ScrollTo(int topIndex) {
  topIndex_ = topIndex;
  if (OnScroll) OnScroll(this);
  AutoSortButtons();
  PlaceArrows();
  update();
}

void TmxOutlookBarHeader::ScrollUp() {
  ScrollTo(std::max(topIndex_ - 1, 0));
}

void TmxOutlookBarHeader::ScrollDown() {
  // max with 0 keeps an empty header at 0, where count - 1 would be -1.
  ScrollTo(std::max(std::min(topIndex_ + 1, GetButtonCount() - 1), 0));
}

void TmxOutlookBarHeader::ScrollUpPage() {
  ScrollTo(std::max(topIndex_ - PageSize(), 0));
}

void TmxOutlookBarHeader::ScrollDownPage() {
  ScrollTo(std::max(std::min(topIndex_ + PageSize(), GetButtonCount() - 1), 0));
}

void TmxOutlookBarHeader::UpArrowClick() {
  ScrollUpPage();
}

void TmxOutlookBarHeader::DownArrowClick() {
  const int page = PageSize(), count = GetButtonCount();
  int top = topIndex_ + page;
  // Near the end the last page is shown one button short of full.
  if (count < top + page) top = count - page + 1;
  ScrollTo(std::max(std::min(top, count - 1), 0));
}

void TmxOutlookBarHeader::SetBounds(const QRect& r) {
  const QSize old = size();
  setGeometry(r);
  // A visible header has had its resize event by now.
  if (old != r.size() && !isVisible()) {
    AutoSortButtons();
    PlaceArrows();
  }
}

void TmxOutlookBarHeader::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  AutoSortButtons();
  PlaceArrows();
}

// ---- Properties ----

void TmxOutlookBarHeader::PaintHeader() {
  update(0, 0, width(), GetHeaderHeight());
}

void TmxOutlookBarHeader::SetImageIndex(int index) {
  if (index == imageIndex_) return;
  imageIndex_ = index;
  PaintHeader();
}

void TmxOutlookBarHeader::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  UpdateMnemonic();
  update();
}

void TmxOutlookBarHeader::UpdateMnemonic() {
  // The old grab is released first, so a caption holds at most one shortcut. A caption without a
  // mnemonic leaves the id at 0.
  if (shortcutId_) releaseShortcut(shortcutId_);
  shortcutId_ = 0;
  const QKeySequence key = QKeySequence::mnemonic(caption_);
  if (!key.isEmpty()) shortcutId_ = grabShortcut(key);
}

int TmxOutlookBarHeader::GetHeaderHeight() const {
  return bar_ ? bar_->HeaderHeight() : 22;
}

int TmxOutlookBarHeader::HeaderIndex() const {
  return bar_ ? bar_->IndexOfHeader(this) : ownIndex_;
}

void TmxOutlookBarHeader::SetHeaderIndex(int index) {
  // Outside a bar only ownIndex_ changes; inside one, the bar moves the header and resizes its
  // headers.
  if (index == HeaderIndex()) return;
  if (!bar_) {
    ownIndex_ = index;
    return;
  }
  bar_->MoveHeader(this, index);
  bar_->SetHeaderSizes();
}

void TmxOutlookBarHeader::SetBitmap(const QImage& bitmap) {
  bitmap_ = bitmap;
  DoSettingsChange(static_cast<THeaderSettings*>(nullptr));
}

void TmxOutlookBarHeader::SetBitmapCopy(TBitmapCopy mode) {
  if (mode == bitmapCopy_) return;
  bitmapCopy_ = mode;
  update();  // the buttons lie inside and repaint with it
}

const THeaderSettings& TmxOutlookBarHeader::EffectiveSettings() const {
  return bar_ && bar_->CommonStyle() ? bar_->HeaderSettings() : settings_;
}

void TmxOutlookBarHeader::SetColor(vcl::TColor color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void TmxOutlookBarHeader::SetBorderWidth(int width) {
  if (width == borderWidth_) return;
  // The comparison uses the raw value, so a negative width when the width is 0 still stores 0 and
  // repaints.
  borderWidth_ = std::max(width, 0);
  update();
}

void TmxOutlookBarHeader::DoSettingsChange(THeaderSettings* sender) {
  if (sender) {
    if (sender != &settings_) {
      // Each changed value comes back here through the own settings' OnChange.
      settings_.SetButtonStyle(sender->ButtonStyle());
      for (int i = 1; i <= 3; ++i) settings_.SetButtonSize(i, sender->GetButtonSize(i));
    }
    // While resizing_ is set, TOutlookButton::SetButtonStyle skips its own repaint; the header
    // repaints once at the end.
    resizing_ = true;
    // A small button leaves room for an arrow plus 4 pixels.
    const int smallWidth = width() - up_->width() - 4;
    // Every button, also one that no index reaches.
    for (TOutlookButton* b : buttons_) {
      // Buttons with AutoSize off keep their size and style.
      if (!b->autoSize_) continue;
      if (sender->ButtonStyle() == bsSmall) {
        b->SetButtonStyle(bsSmall);
        b->resize(smallWidth, sender->SmallHeight());
      } else {
        b->SetButtonStyle(bsLarge);
        b->resize(sender->LargeWidth(), sender->LargeHeight());
      }
    }
    resizing_ = false;
    AutoSortButtons();
  }
  PlaceArrows();
  update();
}

void TmxOutlookBarHeader::DoSettingsChange(TScrollButton* sender) {
  // Any other sender only places the arrows and repaints.
  if (sender == up_)
    UpArrowClick();
  else if (sender == down_)
    DownArrowClick();
  PlaceArrows();
  update();
}

void TmxOutlookBarHeader::Change() {
  if (OnChange) OnChange(this);
}

// ---- Themes ----

void TmxOutlookBarHeader::SetUseXPThemes(bool on) {
  if (theme_.SetUseXPThemes(on)) update();
}

void TmxOutlookBarHeader::ELThemeChanged() {
  theme_.Reopen();
  // Every button is told, hidden ones included.
  for (TOutlookButton* b : buttons_) b->ELThemeChanged();
  update();
}

// ---- Painting ----

QImage TmxOutlookBarHeader::RenderPicture() {
  return HeaderPainter::Render(*this);
}

void TmxOutlookBarHeader::paintEvent(QPaintEvent*) {
  // The whole picture is rendered on every paint, whatever the update rectangle.
  const QImage picture = RenderPicture();
  QPainter p(this);
  p.drawImage(0, 0, picture);
}

// ---- Mouse ----

void TmxOutlookBarHeader::mouseMoveEvent(QMouseEvent* e) {
  // inStrip_ is kept current even while the bar is disabled, for enterEvent and release checks.
  inStrip_ = e->position().y() < GetHeaderHeight();
  if (!bar_ || !bar_->isEnabled()) return;
  // The bar holds one hot header. Leaving the strip clears it only when this header holds it, and
  // entering the strip takes it only when no header does.
  if (bar_->hot_ == this && !inStrip_) {
    bar_->hot_ = nullptr;
    PaintHeader();
  } else if (!bar_->hot_ && inStrip_) {
    bar_->hot_ = this;
    PaintHeader();
  }
}

void TmxOutlookBarHeader::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  // inStrip_ comes from the last move or press; entering takes the hot mark from another header
  // and repaints both strips.
  if (!bar_ || bar_->hot_ == this || !bar_->isEnabled() || !inStrip_) return;
  TmxOutlookBarHeader* previous = bar_->hot_;
  bar_->hot_ = this;
  if (previous) previous->PaintHeader();
  PaintHeader();
}

void TmxOutlookBarHeader::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  pressed_ = false;
}

void TmxOutlookBarHeader::SetPressed(bool on) {
  pressed_ = on;
  PaintHeader();
}

void TmxOutlookBarHeader::mousePressEvent(QMouseEvent* e) {
  // A press counts where it happens, whatever the last move reported.
  inStrip_ = e->position().y() < GetHeaderHeight();
  if (e->button() == Qt::LeftButton && inStrip_) SetPressed(true);
}

void TmxOutlookBarHeader::mouseReleaseEvent(QMouseEvent* e) {
  const bool wasPressed = pressed_;
  const QPoint at = e->position().toPoint();
  // A header opens only on a left release after a press in the strip, strictly inside the strip's
  // edges, and only when it is not already active.
  const bool opens = e->button() == Qt::LeftButton && wasPressed && bar_ &&
                     bar_->ActiveHeader() != this && inStrip_ && at.y() > 0 &&
                     at.y() < GetHeaderHeight() && at.x() > 0 && at.x() < width();
  if (opens) bar_->SetActiveHeader(this);
  pressed_ = false;
  // After an open, no strip repaint is issued here.
  if (wasPressed && !opens) PaintHeader();
}

void TmxOutlookBarHeader::contextMenuEvent(QContextMenuEvent* e) {
  if (!PopupMenu) {
    // An ignored event goes on to the parent widget.
    e->ignore();
    return;
  }
  PopupMenu->popup(e->globalPos());
  e->accept();
}

// ---- Dragging a contact button onto a header ----

void TmxOutlookBarHeader::DragOver(QDropEvent* e) {
  // Ignored first, so every early return refuses the drag.
  e->ignore();
  if (!bar_ || !bar_->ButtonDragMoves()) return;
  const auto* data = dynamic_cast<const ButtonDragData*>(e->mimeData());
  TOutlookButton* b = data ? data->Button() : nullptr;
  if (!b) return;
  // Entering, moving and dropping all open the header and move the button into it; later calls
  // find the button already here.
  if (bar_->ActiveHeader() != this) bar_->SetActiveHeader(this);
  if (b->parentWidget() != this) AddButton(b);
  e->acceptProposedAction();
}

void TmxOutlookBarHeader::dragEnterEvent(QDragEnterEvent* e) {
  DragOver(e);
}

void TmxOutlookBarHeader::dragMoveEvent(QDragMoveEvent* e) {
  DragOver(e);
}

void TmxOutlookBarHeader::dropEvent(QDropEvent* e) {
  DragOver(e);
}
