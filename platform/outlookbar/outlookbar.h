#pragma once
// The contact bar: a vertical stack of group headers of which one is open. The open header
// reaches from its strip down to the strips of the headers after it and shows its buttons;
// the others are one strip high. Opening another header slides the headers between the two
// in four quick moves.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/outlookbar/headersettings.h"
#include "platform/outlookbar/outlookbartypes.h"
#include "platform/vcl/changelink.h"
#include "platform/vcl/gdi.h"

namespace vcl {
class TImageList;
}

class TmxOutlookBar : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

 public:
  explicit TmxOutlookBar(QWidget* parent = nullptr);
  ~TmxOutlookBar() override;

  // Headers.
  TmxOutlookBarHeader* ActiveHeader() const { return active_; }
  // Switches to `header` when it is not the open one, then repaints.
  void SetActiveHeader(TmxOutlookBarHeader* header);
  // The switch: OnCanChange may refuse it; OnChange and every header's Change fire, the
  // headers slide, and `header` becomes the open one when it is visible (else none is).
  void ChangeHeader(TmxOutlookBarHeader* header);
  // The header whose strip is under the mouse, or none.
  TmxOutlookBarHeader* HotHeader() const { return hot_; }
  int GetHeaderCount() const { return static_cast<int>(headers_.size()); }
  // nullptr outside 0..count - 1.
  TmxOutlookBarHeader* GetHeaderByIndex(int index) const;
  TmxOutlookBarHeader* GetChildByIndex(int index) const { return GetHeaderByIndex(index); }
  // HeaderIndex of the open header; -1 when none is open.
  int GetHeaderIndex() const;
  // Where header `index` belongs; the empty rectangle outside 0..count - 1.
  QRect GetHeaderRect(int index) const;
  // Gives every header its rectangle (not while headers slide).
  void SetHeaderSizes();
  // Makes the bar the header's parent and gives it the bar's header colour.
  void AddHeader(TmxOutlookBarHeader* header);
  // A new header with `caption`, which then opens.
  TmxOutlookBarHeader* CreateHeader(const QString& caption);
  void DeleteHeader(int index);
  TmxOutlookBarHeader* CreateNewOutlookHeader();
  // The visible header just before (after) `header`, passing over hidden ones; `header`
  // itself when there is none.
  TmxOutlookBarHeader* GetPrevHeader(TmxOutlookBarHeader* header) const;
  TmxOutlookBarHeader* GetNextHeader(TmxOutlookBarHeader* header) const;
  // Hidden headers before (after) `index`.
  int GetUnVisibleHeaderCountToIndex(int index) const;
  int GetUnVisibleHeaderCountAfterIndex(int index) const;
  bool CheckChild(const QObject* child) const { return GetChild(child) != nullptr; }
  TmxOutlookBarHeader* GetChild(const QObject* child) const;

  // The area inside the border, less the border width and the bevels.
  QRect AdjustClientRect(QRect rect) const;
  // The widget's area less the border of BorderStyle bsSingle.
  QRect ClientRect() const;

  // Look.
  vcl::TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(vcl::TBevelCut cut);
  vcl::TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(vcl::TBevelCut cut);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  vcl::TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(vcl::TBorderStyle style);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool on);
  vcl::TColor Color() const { return color_; }
  void SetColor(vcl::TColor color);
  bool Flat() const { return flat_; }
  void SetFlat(bool on);
  // A pressed strip also shifts its caption.
  bool ButtonDown() const { return buttonDown_; }
  void SetButtonDown(bool on) { buttonDown_ = on; }
  // With CommonStyle the bar's HeaderSettings govern every header.
  bool CommonStyle() const { return commonStyle_; }
  void SetCommonStyle(bool on);
  int HeaderHeight() const { return headerHeight_; }
  void SetHeaderHeight(int height);
  THeaderSettings& HeaderSettings() { return settings_; }
  const THeaderSettings& HeaderSettings() const { return settings_; }
  // The strip images.
  vcl::TImageList* Images() const { return imagesLink_.Images(); }
  void SetImages(vcl::TImageList* images);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }
  int AnimationDivisor() const { return animationDivisor_; }
  bool Animating() const { return animating_; }

  // Off by default: a contact button dropped on a header moves there only when the caller
  // moves it (the contact list waits for the server to confirm). On: a drag of a button over
  // a header opens it and moves the button into it.
  bool ButtonDragMoves() const { return buttonDragMoves_; }
  void SetButtonDragMoves(bool on);

  // The theme changed: every header and button opens its theme data again.
  void ELThemeChanged();

  TEventHeaderChange OnChange;
  TEventCanChangeHeader OnCanChange;
  // Before the bar's own keys (the arrow keys scroll the open header); setting Key to 0
  // keeps the bar from acting on it.
  TKeyEvent OnKeyDown;
  // After each move of a header switch, with the step's value p (1, 131, 261, 391).
  std::function<void(int p)> OnAnimationStep;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  friend class TmxOutlookBarHeader;

  void InsertHeader(TmxOutlookBarHeader* h);
  void RemoveHeader(TmxOutlookBarHeader* h);
  void MoveHeader(TmxOutlookBarHeader* h, int index);
  int IndexOfHeader(const TmxOutlookBarHeader* h) const;
  void HeaderVisibilityChanged(TmxOutlookBarHeader* h);
  void SettingsChanged();
  void Slide(TmxOutlookBarHeader* from, TmxOutlookBarHeader* to);
  void Relayout();
  int BorderFrame() const;

  std::vector<TmxOutlookBarHeader*> headers_;  // in HeaderIndex order
  TmxOutlookBarHeader* active_ = nullptr;
  TmxOutlookBarHeader* hot_ = nullptr;
  THeaderSettings settings_;
  vcl::TChangeLink imagesLink_;
  QString caption_ = QStringLiteral("mxOutlookBar");
  vcl::TBevelCut bevelInner_ = vcl::bvNone;
  vcl::TBevelCut bevelOuter_ = vcl::bvLowered;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  vcl::TBorderStyle borderStyle_ = vcl::bsNone;
  bool ctl3D_ = true;
  vcl::TColor color_ = vcl::clBtnFace;
  bool flat_ = false;
  bool buttonDown_ = true;
  bool commonStyle_ = true;
  int headerHeight_ = 22;
  int animationDivisor_ = 3;
  bool animating_ = false;
  bool destroying_ = false;
  bool buttonDragMoves_ = false;
};
