#pragma once
// A contact button: a picture with a caption inside a header's body. Large buttons show the
// picture above the caption, small ones a half-size picture left of it. The header places
// and shows the buttons; the contact list owns ContactID, Online and HasProfile.
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/outlookbar/controltheme.h"
#include "platform/outlookbar/outlookbartypes.h"
#include "platform/vcl/changelink.h"
#include "platform/vcl/gdi.h"

class QMenu;
namespace vcl {
class TImageList;
}

class TOutlookButton : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)

 public:
  // A button created inside a header joins it (see TmxOutlookBarHeader::AddButton).
  explicit TOutlookButton(QWidget* parent = nullptr);
  ~TOutlookButton() override;

  QString GetCaption() const { return caption_; }
  void SetCaption(const QString& caption);

  TButtonIndex GetButtonIndex() const { return buttonIndex_; }
  // Lays the header's buttons out again when it changed and the header sorts automatically.
  void SetButtonIndex(TButtonIndex index);

  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  QPoint GetOffsetPoint() const { return offset_; }
  void SetOffsetPoint(QPoint offset);
  vcl::TImageList* LargeImages() const { return largeLink_.Images(); }
  vcl::TImageList* SmallImages() const { return smallLink_.Images(); }
  void SetLargeImages(vcl::TImageList* images);
  void SetSmallImages(vcl::TImageList* images);
  TButtonStyle ButtonStyle() const { return style_; }
  void SetButtonStyle(TButtonStyle style);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  // The colour of the button's own background; with ParentColor the header's colour is used.
  vcl::TColor Color() const { return color_; }
  void SetColor(vcl::TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);
  // The caption colour while the button is neither hot nor held down.
  vcl::TColor FontColor() const { return fontColor_; }
  void SetFontColor(vcl::TColor color);

  bool Hot() const { return hot_; }
  bool GetButtonDown() const { return down_; }
  void SetButtonUp();

  bool UseXPThemes() const { return theme_.UseXPThemes(); }
  void SetUseXPThemes(bool on);
  ThemeHandle Theme() const { return theme_.Handle(); }
  // The theme changed: open the theme data again and repaint.
  void ELThemeChanged();

  // The button's picture as its next paint shows it, without what OnPaint adds.
  QImage RenderPicture();

  // Kept for the contact list; the control never reads them.
  std::int32_t ContactID = 0;
  std::uint8_t Online = 0;
  std::uint8_t HasProfile = 0;
  int Tag = 0;
  QPointer<QMenu> PopupMenu;

  TButtonPaintEvent OnPaint;
  TButtonNotify OnClick;
  TButtonNotify OnDblClick;
  TButtonMouseEvent OnMouseDown;
  TButtonMouseEvent OnMouseUp;
  TButtonMouseMoveEvent OnMouseMove;

  void setVisible(bool visible) override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  friend class TmxOutlookBarHeader;
  void joinParent();
  void leaveParent();
  // What a transparent button shows through: the header's picture under it, then the
  // earlier visible sibling buttons that overlap it, in sibling order.
  void paintParentBackground(QImage& buf);
  void paintLarge(QImage& buf, int th, bool themed);
  void paintSmall(QImage& buf, int th, bool themed);
  void drawCaption(QPainter& p, int x, int y);
  QColor backgroundColor() const;

  QString caption_;
  TButtonIndex buttonIndex_ = 0;
  int imageIndex_ = -1;
  QPoint offset_;
  vcl::TChangeLink largeLink_;
  vcl::TChangeLink smallLink_;
  TButtonStyle style_ = bsLarge;
  bool autoSize_ = true;
  bool transparent_ = false;
  vcl::TColor color_ = vcl::clBtnFace;
  bool parentColor_ = true;
  vcl::TColor fontColor_ = vcl::clWindowText;
  bool hot_ = false;
  bool down_ = false;
  bool pressedInside_ = false;
  ControlTheme theme_{this};
  // Set by the header it belongs to.
  TmxOutlookBarHeader* owner_ = nullptr;
  std::uint64_t joined_ = 0;
  std::uint64_t laidOut_ = 0;
};
