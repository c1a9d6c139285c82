#pragma once
// A group of the contact bar: a caption strip and, below it, a column of contact buttons
// that pages up and down. Only the bar's open header is taller than its strip.
//
// Buttons are ordered by ButtonIndex, not by their order among the header's children. A
// layout touches only the buttons of the page it shows and the buttons that were visible
// before it, so a header holds thousands of buttons at the cost of the few on screen.
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/outlookbar/buttonindexmap.h"
#include "platform/outlookbar/controltheme.h"
#include "platform/outlookbar/gradient.h"
#include "platform/outlookbar/headersettings.h"
#include "platform/outlookbar/outlookbartypes.h"

class QFrame;
class QMenu;
class TScrollButton;

class TmxOutlookBarHeader : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)

 public:
  // A header created inside a bar joins it.
  explicit TmxOutlookBarHeader(QWidget* parent = nullptr);
  ~TmxOutlookBarHeader() override;

  // Buttons.
  // A new hidden button with the next index (the button count - 1, itself included).
  TOutlookButton* CreateButton(const QString& caption);
  // Makes this header the button's parent and lays the buttons out.
  void AddButton(TOutlookButton* button);
  TOutlookButton* CreateNewOutlookButton();
  // Frees the button at `index` (nothing when none carries it or it is out of range). The
  // buttons after it move up one index, however a button leaves the header, so that every
  // remaining button can still be reached by index.
  void DeleteButton(int index);
  int GetButtonCount() const { return static_cast<int>(buttons_.size()); }
  // The button at `index`; nullptr outside 0..count - 1 or where no button carries it.
  TOutlookButton* GetButtonByIndex(int index) const;
  TOutlookButton* GetChildByIndex(int index) const { return GetButtonByIndex(index); }
  // The buttons in the order they joined the header.
  const std::vector<TOutlookButton*>& Buttons() const { return buttons_; }
  // Gives the buttons of `order` the indexes 0, 1, ... in that order in one pass (buttons
  // of this header that it leaves out follow in their present order), then lays out once.
  void SetButtonOrder(const std::vector<TOutlookButton*>& order);
  // The same for a header whose buttons stand at ButtonIndex 0..n-1 already in `order` but
  // for the positions first..last, which now hold the same buttons in a new order: only those
  // are renumbered (a contact moving a few places among thousands). Anything else falls back
  // to SetButtonOrder.
  void SetButtonOrder(const std::vector<TOutlookButton*>& order, int first, int last);

  // Paging. TopIndex is the index of the first button shown.
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int index);
  // How many buttons fit below the strip (the first button of the next page shows cut).
  int PageSize() const;
  void ScrollUp();
  void ScrollDown();
  void ScrollUpPage();
  void ScrollDownPage();
  // What a click on the two arrows does.
  void UpArrowClick();
  void DownArrowClick();
  bool IsUpButtonNeed() const;
  bool IsDownButtonNeed() const;

  // Layout: OnSort, then the layout itself.
  void SortButtons();
  // SortButtons when AutoSort is on.
  void AutoSortButtons();
  bool AutoSort() const { return autoSort_; }
  void SetAutoSort(bool on);

  // Repaints the strip alone (the flashing of unread messages calls it after changing
  // ImageVisible or the image).
  void PaintHeader();
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  QString GetCaption() const { return caption_; }
  void SetCaption(const QString& caption);
  // The bar's HeaderHeight; 22 outside a bar.
  int GetHeaderHeight() const;
  TmxOutlookBar* GetParentBar() const { return bar_; }
  // The position among the bar's headers (their tab order).
  int HeaderIndex() const;
  void SetHeaderIndex(int index);

  const QImage& Bitmap() const { return bitmap_; }
  void SetBitmap(const QImage& bitmap);
  TBitmapCopy BitmapCopy() const { return bitmapCopy_; }
  void SetBitmapCopy(TBitmapCopy mode);
  TGradient& Gradient() { return gradient_; }
  THeaderSettings& HeaderSettings() { return settings_; }
  const THeaderSettings& HeaderSettings() const { return settings_; }
  // The settings the strip is drawn with: the bar's while its CommonStyle is on.
  const THeaderSettings& EffectiveSettings() const;
  // The body's colour; every paint sets it to the header's own HeaderColor first.
  vcl::TColor Color() const { return color_; }
  void SetColor(vcl::TColor color);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);

  // Settings, gradient, bitmap and arrow notifications: `sender` is a settings object (this
  // header's or a foreign one, whose button style and sizes are copied first) or nullptr for
  // any other change. The AutoSize buttons take the settings' size, and the header repaints.
  void DoSettingsChange(THeaderSettings* sender);
  void DoSettingsChange(TScrollButton* sender);
  // Fires OnChange.
  virtual void Change();

  bool UseXPThemes() const { return theme_.UseXPThemes(); }
  void SetUseXPThemes(bool on);
  ThemeHandle Theme() const { return theme_.Handle(); }
  void ELThemeChanged();

  bool InStrip() const { return inStrip_; }
  bool Pressed() const { return pressed_; }
  bool Resizing() const { return resizing_; }
  TScrollButton* UpButton() const { return up_; }
  TScrollButton* DownButton() const { return down_; }
  QFrame* UpHost() const { return upHost_; }
  QFrame* DownHost() const { return downHost_; }

  // The header's own picture (strip and body) as its next paint shows it.
  QImage RenderPicture();

  // While 0 the strip shows no image (the unread-message flashing alternates it).
  std::uint8_t ImageVisible = 1;
  // The contact list keeps the group's unread count here.
  int Tag = 0;
  QPointer<QMenu> PopupMenu;

  THeaderNotify OnChange;
  TEventCheckScroll OnCheckScroll;
  THeaderNotify OnScroll;
  THeaderNotify OnHide;
  THeaderNotify OnShow;
  TEventCanSortButtons OnCanSort;
  THeaderNotify OnSort;

  void setVisible(bool visible) override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  friend class TmxOutlookBar;
  friend class TOutlookButton;
  friend class HeaderPainter;

  void InternalSortButtons();
  // The page before it is clamped: negative when the header is shorter than its strip
  // needs.
  int RawPageSize() const;
  void PlaceArrows();
  void ScrollTo(int topIndex);
  // Geometry from the bar; hidden headers get no resize event from Qt until shown, so the
  // layout runs here for them.
  void SetBounds(const QRect& r);
  void SetPressed(bool on);
  void DragOver(QDropEvent* e);
  void UpdateMnemonic();

  // Bookkeeping of the buttons, called by TOutlookButton.
  void ButtonJoined(TOutlookButton* b);
  void ButtonLeft(TOutlookButton* b);
  void ButtonIndexChanged(TOutlookButton* b, int oldIndex);
  void ButtonVisibilityChanged(TOutlookButton* b);
  void RebuildIndexMap();

  void JoinBar();
  void LeaveBar();
  TmxOutlookBar* bar_ = nullptr;
  QString caption_;
  int imageIndex_ = -1;
  QImage bitmap_;
  TBitmapCopy bitmapCopy_ = bcSrcCopy;
  TGradient gradient_;
  THeaderSettings settings_;
  vcl::TColor color_ = vcl::clGray;
  int borderWidth_ = 0;
  int topIndex_ = 0;
  bool autoSort_ = true;
  bool inStrip_ = false;
  bool pressed_ = false;
  bool resizing_ = false;
  ControlTheme theme_{this};
  int shortcutId_ = 0;
  // Outside a bar the position is kept here.
  int ownIndex_ = 0;

  TScrollButton* up_ = nullptr;
  TScrollButton* down_ = nullptr;
  QFrame* upHost_ = nullptr;
  QFrame* downHost_ = nullptr;

  std::vector<TOutlookButton*> buttons_;
  ButtonIndexMap byIndex_;
  std::unordered_set<TOutlookButton*> visible_;
  std::uint64_t nextJoin_ = 0;
  std::uint64_t layoutRun_ = 0;
  bool inLayout_ = false;
};
