#pragma once
// The upgrade's progress window "软件升级": the own version and build, the offered ones, and
// the bytes of the new setup program received against the size the site announced. Closing it
// before all announced bytes arrived abandons the download.
#include <QPointer>

#include "platform/vcl/form.h"

class QLabel;
class QProgressBar;

class TTntForm28 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm28(QWidget* parent = nullptr);

  void ShowVersions(const QString& own, const QString& ownBuild, const QString& offered,
                    const QString& offeredBuild);
  // The bar's scale (the announced size) and position (bytes received); TntLabel6 shows
  // "position/scale".
  void SetScale(qint64 scale);
  void SetPosition(qint64 position);
  qint64 Position() const { return position_; }
  qint64 Scale() const { return scale_; }

  void TntFormClose();

  QLabel *TntLabel1 = nullptr, *TntLabel2 = nullptr, *TntLabel3 = nullptr, *TntLabel4 = nullptr,
         *TntLabel5 = nullptr, *TntLabel6 = nullptr;
  QLabel *TntStaticText1 = nullptr, *TntStaticText2 = nullptr, *TntStaticText3 = nullptr,
         *TntStaticText4 = nullptr;
  QProgressBar* TntProgressBar1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void ShowPosition();

  qint64 position_ = 0;
  qint64 scale_ = 0;
};

extern QPointer<TTntForm28> TntForm28;
