/*
 * An application-wide event filter runs FitButtonText before every button paints. Properties on
 * the button record whether its font is ours, its font from before, the inputs of the last check,
 * and whether its tooltip is ours. The stored key lets repeated paints skip all work until the
 * text, width, skin or own font changes. TextRoom measures the space a style leaves for text and
 * is shared with WidthForText.
 */
#include "client/ui/textfitter.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <optional>

#include "platform/richedit/fontfaces.h"
#include "platform/win/messages.h"

namespace textfitter {

constexpr char kFitted[] = "tolbrinFittedFont";  // the font is ours
constexpr char kOwnFont[] = "tolbrinOwnFont";    // the control's own font before ours
constexpr char kLastFit[] = "tolbrinLastFit";    // what the last check saw
constexpr char kOwnTip[] = "tolbrinFittedTip";   // the tooltip is ours
// This width is handed to the style as the contents size. Subtracting it from the size the style
// returns leaves only what the style adds around the text.
constexpr int kProbe = 1000;

// Ampersands mark shortcuts and are not drawn, so they are not measured.
QString Visible(QString text) {
  return text.remove(QLatin1Char('&'));
}

// The room a control leaves its text: its width less what its style adds around a text.
int TextRoom(QAbstractButton* b) {
  QStyle* style = b->style();
  const int h = b->fontMetrics().height();
  int around = 0;
  if (auto* push = qobject_cast<QPushButton*>(b)) {
    QStyleOptionButton opt;
    opt.initFrom(push);
    opt.text = push->text();
    opt.icon = push->icon();
    opt.iconSize = push->iconSize();
    opt.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    if (push->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    around =
        style->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(kProbe, h), b).width() - kProbe;
    // The probe holds text only, so an icon's width and a 4-pixel gap are added by hand.
    if (!push->icon().isNull()) around += push->iconSize().width() + 4;
  } else if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const bool check = qobject_cast<QCheckBox*>(b) != nullptr;
    around = style
                 ->sizeFromContents(check ? QStyle::CT_CheckBox : QStyle::CT_RadioButton, &opt,
                                    QSize(kProbe, h), b)
                 .width() -
             kProbe;
    if (!b->icon().isNull()) around += b->iconSize().width() + 4;
  } else if (auto* tool = qobject_cast<QToolButton*>(b)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) return -1;
    QStyleOptionToolButton opt;
    opt.initFrom(tool);
    opt.text = tool->text();
    opt.toolButtonStyle = tool->toolButtonStyle();
    around =
        style->sizeFromContents(QStyle::CT_ToolButton, &opt, QSize(kProbe, h), b).width() - kProbe;
    if (!tool->icon().isNull() && tool->toolButtonStyle() != Qt::ToolButtonTextOnly)
      around += tool->iconSize().width() + 4;
  } else {
    return -1;  // a control that paints itself
  }
  // Example: a push button 80 wide whose style adds 20 around the text leaves a room of 60.
  return b->width() - around;
}

// What decides the fit: the text, the width, the skin and, unless it is ours, the font.
QString FitKey(const QAbstractButton* b) {
  // While the fitted font is on, the font is left out of the key, so the check's own change of
  // font does not make the next paint refit.
  return QStringLiteral("%1|%2|%3|%4")
      .arg(b->text())
      .arg(b->width())
      .arg(qHash(qApp->styleSheet()))
      .arg(b->property(kFitted).toBool() ? QString() : b->font().toString());
}

void SetTip(QAbstractButton* b, bool cut) {
  const bool own = b->property(kOwnTip).toBool();
  // A tooltip set by others is never replaced or cleared; only the one written here is removed
  // once the text fits.
  if (cut && (own || b->toolTip().isEmpty())) {
    b->setToolTip(Visible(b->text()));
    b->setProperty(kOwnTip, true);
  } else if (!cut && own) {
    b->setToolTip(QString());
    b->setProperty(kOwnTip, false);
  }
}

class TextFitter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    win::eventTaken(e);
    if (e->type() == QEvent::Paint)
      if (auto* b = qobject_cast<QAbstractButton*>(watched)) FitButtonText(b);
    return false;
  }
};

}  // namespace textfitter

void FitButtonText(QAbstractButton* b) {
  using namespace textfitter;
  if (!b || b->text().isEmpty()) return;
  // The text, width, skin and font are the same as at the last check, so there is nothing to do.
  if (b->property(kLastFit).toString() == FitKey(b)) return;
  // Back to the control's own font first: the check is against the font it would have.
  if (b->property(kFitted).toBool()) {
    const QVariant own = b->property(kOwnFont);
    b->setFont(own.isValid() ? own.value<QFont>() : QFont());
    b->setProperty(kFitted, false);
  }
  const int room = TextRoom(b);
  const QString text = Visible(b->text());
  bool cut = false;
  if (room >= 0 && b->fontMetrics().horizontalAdvance(text) > room) {
    const QFont natural = b->font();
    std::optional<QFont> fits = richedit::FontThatFits(natural, text, room);
    cut = !fits;
    // When no font holds the text, an 8-pixel version of the natural font is used and the tooltip
    // carries the full text.
    if (!fits) {
      fits = natural;
      fits->setPixelSize(8);
    }
    // The font is remembered only if it was set on the control itself. Otherwise an empty value is
    // stored, and the restore step then sets a default QFont.
    if (b->testAttribute(Qt::WA_SetFont))
      b->setProperty(kOwnFont, natural);
    else
      b->setProperty(kOwnFont, QVariant());
    b->setFont(*fits);
    b->setProperty(kFitted, true);
  }
  SetTip(b, cut);
  // The key is stored after the font change, so it matches what the next paint sees.
  b->setProperty(kLastFit, FitKey(b));
}

int WidthForText(QAbstractButton* b) {
  using namespace textfitter;
  QFont own = b->font();
  if (b->property(kFitted).toBool()) {
    const QVariant set = b->property(kOwnFont);
    // While the fitted font is on, the control's own font is the one kept before fitting, or else
    // its parent's.
    own = set.isValid() ? set.value<QFont>()
                        : (b->parentWidget() ? b->parentWidget()->font() : QFont());
  }
  const int room = TextRoom(b);
  if (room < 0) return -1;
  // The result is padding plus text plus one pixel. With width 80 and room 60 (padding 20) and a
  // text 70 wide, the result is 91.
  return b->width() - room + QFontMetrics(own).horizontalAdvance(Visible(b->text())) + 1;
}

void InstallTextFitter() {
  static bool installed = false;
  if (!qApp || installed) return;
  installed = true;
  qApp->installEventFilter(new textfitter::TextFitter(qApp));
}
