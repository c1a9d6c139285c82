/*
 * Keeps a device picked in the wizard, first in the own user's row of the database table, then in
 * the account options and the shared video state. Any failure before the options are set leaves
 * them and the video state unchanged and returns false. For a new camera, the capture is reopened
 * when it is open or at least two peer players run.
 */
#include "client/callwindow/devicechoice.h"

#include "client/calls/peersession.h"
#include "client/callwindow/captureresolution.h"
#include "client/seam/debuglog.h"
#include "client/session/accountoptions.h"
#include "client/session/session.h"
#include "client/store/databasemodule.h"
#include "client/ui/notices.h"
#include "client/video/videostate.h"

namespace devicechoice_cpp {

const char* fieldOf(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Video:
      return "vDevice";
    case DeviceKind::AudioIn:
      return "aInDevice";
    case DeviceKind::AudioOut:
      return "aOutDevice";
  }
  return "";
}

bool storeInRow(DeviceKind kind, int index) {
  // With no open table there is no row to write, so the choice is not kept.
  if (!Form37 || !Form37->DBISAMTable1.Active()) return false;
  db::Table& user = Form37->DBISAMTable1;
  try {
    // Refreshed first, so the locate searches the table's present rows for the own user number.
    user.Refresh();
    if (!user.Locate({QStringLiteral("ID")}, {OwnUserNumber()})) return false;
    user.Edit();
    user.FieldByName(QString::fromLatin1(fieldOf(kind))).SetAsInteger(index);
    user.Post();
    return true;
  } catch (const db::Error& e) {
    // A database error is logged at the lower level and reported as not kept, so the options below
    // stay untouched.
    DebugLog(QStringLiteral("device choice not stored: %1").arg(QString::fromUtf8(e.what())),
             DebugMemo::Lower);
    return false;
  }
}

}  // namespace devicechoice_cpp

bool StoreDeviceChoice(DeviceKind kind, int index) {
  if (!Session.accountLoaded.load()) {
    ShowNoticeLine(94);
    return false;
  }
  if (!devicechoice_cpp::storeInRow(kind, index)) return false;
  switch (kind) {
    case DeviceKind::Video:
      CurrentOptions.vDevice = index;
      Video.vDevice = index;
      // This is the same test SetCaptureResolution uses for reopening, so the new camera takes
      // effect at once.
      if (Video.captureOpen || PeerPlayerCount() >= 2) ReopenVideoCapture();
      break;
    case DeviceKind::AudioIn:
      CurrentOptions.aInDevice = index;
      Video.aInDevice = index;
      break;
    case DeviceKind::AudioOut:
      CurrentOptions.aOutDevice = index;
      Video.aOutDevice = index;
      break;
  }
  return true;
}
