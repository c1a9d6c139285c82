#pragma once
// The hidden service window. While it exists, a second start of the program finds the
// running one through its marker and gives up. It also owns the two downloads of the online
// upgrade (the signed description upgrade.ini, then the setup program it describes) and the
// start-with-the-system state.
//
// The upgrade: idle -> checking (upgrade.ini) -> asking -> downloading (the progress window)
// -> setup started and the program closing. Every other end goes back to idle with the main
// menu's upgrade item enabled again.
#include <QPointer>

#include "client/service/autorunner.h"
#include "client/service/upgradeinfo.h"
#include "platform/vcl/form.h"
#include "platform/win/instancemarker.h"

namespace net {
class HttpDownload;
}

class TForm2 : public vcl::TTntForm {
  Q_OBJECT
 public:
  // The Run value of the program.
  static constexpr char kRunValue[] = "Tolbi";
  // How many ticks of 100 ms the upgrade question waits for an answer.
  static constexpr int kQuestionTicks = 120;

  explicit TForm2(QWidget* parent = nullptr);
  ~TForm2() override;

  // Whether the marker is up (false when another instance holds it).
  bool markerListening() const { return marker_.isListening(); }
  int pingsReceived() const { return pings_; }

  void FormCreate();

  // Starts the download of upgrade.ini from the product site; false when it could not start.
  bool StartUpgradeCheck();
  // The progress window closed before the setup program was complete: the download ends.
  void AbandonDownload();

  void HTTPGet1DoneFile(qint64 bytes);
  void HTTPGet1Error();
  void HTTPGet1Progress(qint64) {}
  void HTTPGet2DoneFile(qint64 bytes);
  void HTTPGet2Error();
  void HTTPGet2Progress(qint64 bytes);

  // Where the downloads land.
  static QString UpgradeIniFile();
  static QString SetupFile();

  net::HttpDownload* HTTPGet1 = nullptr;  // upgrade.ini
  net::HttpDownload* HTTPGet2 = nullptr;  // the setup program
  AutoRunner AutoRunner1{QString::fromLatin1(kRunValue)};

 private:
  // The upgrade ends without a setup started: message line `line` (0 for none), the upgrade
  // item enabled, the progress window closed, what was downloaded of the setup removed.
  void EndUpgrade(int line);
  void VerifyAndStart();
  // Closes the main window and starts the verified setup once it has closed.
  void StartSetupOnceClosed();

  win::InstanceMarker marker_;
  int pings_ = 0;
  bool fetching_ = false;  // the setup program
  UpgradeInfo offered_;
};

extern QPointer<TForm2> Form2;

// The main menu's upgrade item enabled again (the end of a check that started no setup).
void EnableUpgradeItem();
