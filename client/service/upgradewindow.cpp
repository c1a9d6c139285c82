#include "client/service/upgradewindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <climits>

#include "client/service/servicewidgets.h"
#include "client/service/servicewindow.h"

QPointer<TTntForm28> TntForm28;

TTntForm28::TTntForm28(QWidget* parent) : TTntForm(QStringLiteral("TntForm28"), parent) {
  MakeFixedWindow(this, "软件升级", 267, 122);
  // Each caption as wide as its longest translation ("Current Version"), each value as a
  // version or a build text needs.
  TntLabel1 = PlacedLabel(this, "TntLabel1", "TElLabel", "现在版本", 8, 8, 98);
  TntStaticText1 = PlacedLabel(this, "TntStaticText1", "TTntStaticText", "", 108, 8, 56);
  TntLabel3 = PlacedLabel(this, "TntLabel3", "TElLabel", "日期", 168, 8, 34);
  TntStaticText2 = PlacedLabel(this, "TntStaticText2", "TTntStaticText", "", 204, 8, 56);
  TntLabel2 = PlacedLabel(this, "TntLabel2", "TElLabel", "新版本", 8, 32, 98);
  TntStaticText3 = PlacedLabel(this, "TntStaticText3", "TTntStaticText", "", 108, 32, 56);
  TntLabel4 = PlacedLabel(this, "TntLabel4", "TElLabel", "日期", 168, 32, 34);
  TntStaticText4 = PlacedLabel(this, "TntStaticText4", "TTntStaticText", "", 204, 32, 56);
  TntLabel5 = PlacedLabel(this, "TntLabel5", "TElLabel", "下载进度", 8, 58, 120);
  TntProgressBar1 = vcl::named(new QProgressBar(this), "TntProgressBar1", "TTntProgressBar");
  TntProgressBar1->setGeometry(8, 78, 251, 16);
  TntProgressBar1->setTextVisible(false);
  TntLabel6 = PlacedLabel(this, "TntLabel6", "TTntLabel", "", 8, 100, 251);  // a value
  TranslateWindow(this);
  ShowPosition();
}

void TTntForm28::ShowVersions(const QString& own, const QString& ownBuild, const QString& offered,
                              const QString& offeredBuild) {
  TntStaticText1->setText(own);
  TntStaticText2->setText(ownBuild);
  TntStaticText3->setText(offered);
  TntStaticText4->setText(offeredBuild);
}

void TTntForm28::SetScale(qint64 scale) {
  scale_ = qMax<qint64>(0, scale);
  ShowPosition();
}

void TTntForm28::SetPosition(qint64 position) {
  position_ = position;
  ShowPosition();
}

void TTntForm28::ShowPosition() {
  // The bar works in int; a scale of 0 would make it a busy indicator, so it stays 0..1.
  const qint64 max = std::clamp<qint64>(scale_, 1, INT_MAX);
  TntProgressBar1->setRange(0, static_cast<int>(max));
  TntProgressBar1->setValue(static_cast<int>(std::clamp<qint64>(position_, 0, max)));
  TntLabel6->setText(QString::number(position_) + QLatin1Char('/') + QString::number(scale_));
}

void TTntForm28::TntFormClose() {
  // Fewer (or more) bytes than announced: the download is still under way; give it up.
  if (position_ != scale_ && Form2) Form2->AbandonDownload();
}

void TTntForm28::closeEvent(QCloseEvent* e) {
  TntFormClose();
  e->accept();
}
