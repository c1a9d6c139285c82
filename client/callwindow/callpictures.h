#pragma once
// The pictures of the call window's buttons and of its two menus, drawn here so that no
// picture file is needed. Each is on a transparent field. The hang-up is the one a user
// must find at once: a red handset on the whole face of its button, larger than the others.
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace vcl {
class TImageList;
}

namespace callpictures {

constexpr QSize kHangUpSize(20, 18);

QIcon HangUp();
QIcon Message();
QIcon FileOffer();
QIcon RemoteAssistance();
QIcon Whiteboard();
QIcon LocalVideoMenu();   // a camera and the arrow of its size menu
QIcon RemoteVideoMenu();  // a screen with the picture's triangle
// The mark of a shared own screen: a red light, small enough to stay clear of the key's label
// beside it and of the remote-control button's picture below it.
constexpr QSize kSharingMarkSize(9, 9);
QPixmap SharingMark();

// The images of the video menus: full screen, video settings, one per capture size by mode,
// and the own video switched on and off.
constexpr int kCaptureSizes = 5;
enum MenuImage {
  kFullScreen = 0,
  kVideoSettings = 1,
  kFirstCaptureSize = 2,
  kVideoOn = kFirstCaptureSize + kCaptureSizes,
  kVideoOff
};
const vcl::TImageList& MenuImages();

}  // namespace callpictures
