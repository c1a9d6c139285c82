/*
 * Renders a widget into a paint device that throws away every drawing call except text, and keeps
 * a record of each non-blank piece of text. TextsDrawnBy builds a RecordingDevice the size of the
 * widget, and the device's constructor sets its RecordingEngine's bounds to that rectangle.
 * QWidget::render then paints into the device, and each text item reaches drawTextItem, which maps
 * its box and the painter's clip into device coordinates. When painting ends, the collected vector
 * is moved out of the device.
 */
#include "drawntexts.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

namespace drawntexts {

class RecordingEngine : public QPaintEngine {
 public:
  // Claiming every feature stops the painter from emulating anything, so text arrives here as text
  // items.
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  Type type() const override { return QPaintEngine::User; }

  // The box starts at the baseline point: its top is y minus the ascent, its width is the advance,
  // and its height is ascent plus descent. With p = (10, 20), ascent 12, descent 3 and advance 40,
  // the local box is (10, 8, 40, 15).
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QString text = item.text();
    // Text that is only spaces is skipped.
    if (text.trimmed().isEmpty()) return;
    const QFontMetricsF fm(item.font());
    const QRectF local(p.x(), p.y() - fm.ascent(), fm.horizontalAdvance(text),
                       fm.ascent() + fm.descent());
    const QTransform t = painter()->combinedTransform();
    // The clip starts as the whole device, so text drawn without clipping reports the device
    // rectangle.
    DrawnText d{text, item.font(), t.mapRect(local), bounds};
    if (painter()->hasClipping())
      d.clip = t.mapRect(painter()->clipBoundingRect()).intersected(bounds);
    texts.push_back(d);
  }

  QRectF bounds;
  std::vector<DrawnText> texts;
};

class RecordingDevice : public QPaintDevice {
 public:
  // The engine's bounds are the device rectangle from (0, 0).
  explicit RecordingDevice(QSize size) : size_(size) { engine_.bounds = QRectF(QPointF(), size); }
  QPaintEngine* paintEngine() const override { return &engine_; }
  std::vector<DrawnText>& texts() { return engine_.texts; }

 protected:
  // The device reports fixed metrics: 96 dpi, depth 32 and pixel ratio 1, so text is measured the
  // same way whatever screen the tests run on.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return QPaintDevice::metric(m);
    }
  }

 private:
  QSize size_;
  // Mutable because paintEngine() is const but must hand out a non-const engine.
  mutable RecordingEngine engine_;
};

}  // namespace drawntexts

std::vector<DrawnText> TextsDrawnBy(QWidget* widget) {
  drawntexts::RecordingDevice device(widget->size());
  // An empty region renders the whole rect; empty flags leave out the background and the children.
  widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
  // The texts are moved out before the device and its engine go out of scope.
  return std::move(device.texts());
}
