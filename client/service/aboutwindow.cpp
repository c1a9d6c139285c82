/*
 * Lays out the about box with hand-placed labels and fills in the version and build each time it
 * is shown. The constructor places and translates the labels. ShowAboutBox reuses the window
 * TntForm34 points at, or makes one when the pointer is null.
 */
#include "client/service/aboutwindow.h"

#include <QLabel>

#include "client/service/servicewidgets.h"
#include "client/store/versioninfo.h"

QPointer<TTntForm34> TntForm34;

TTntForm34::TTntForm34(QWidget* parent) : TTntForm(QStringLiteral("TntForm34"), parent) {
  MakeFixedWindow(this, "关于", 308, 65);
  TntLabel2 = PlacedLabel(this, "TntLabel2", "TElLabel", "Tolbrin可视电话软件", 8, 8, 292);
  // Each caption as wide as its longest translation ("Version").
  TntLabel1 = PlacedLabel(this, "TntLabel1", "TElLabel", "版本", 8, 36, 54);
  // Both value labels start empty; ShowAboutBox rewrites them on every show, so a reused window
  // reads the version again.
  TntStaticText1 = PlacedLabel(this, "TntStaticText1", "TTntStaticText", "", 64, 36, 86);
  TntLabel3 = PlacedLabel(this, "TntLabel3", "TElLabel", "日期", 156, 36, 40);
  TntStaticText2 = PlacedLabel(this, "TntStaticText2", "TTntStaticText", "", 200, 36, 90);
  TranslateWindow(this);
}

void ShowAboutBox() {
  // The QPointer becomes null when the window is deleted, so a freed box is made anew here.
  if (!TntForm34) TntForm34 = new TTntForm34;
  const ProgramVersion v = CurrentProgramVersion();
  TntForm34->TntStaticText1->setText(v.shortVersion);
  TntForm34->TntStaticText2->setText(BuildText(v.fileDate));
  TntForm34->showNormal();
  TntForm34->raise();
  TntForm34->activateWindow();
}
