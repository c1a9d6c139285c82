#pragma once
// The flashing of unread messages, one tick of timer item 7 every 300 ms: the buttons of the
// contacts with unread messages wobble through four offsets, the friends' and strangers'
// headers carry an image while they count unread messages, the message button blinks while
// system messages wait, and the tray icon shows what waits (or the own presence).
//
// FlashTick decides from a snapshot of the state; UnreadFlasher gathers the snapshot and
// applies the result to the widgets it was given, skipping what is missing.
#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/vcl/imagelist.h"

class ContactBarView;
class ContactModel;
class QToolButton;
namespace vcl {
class TrayIcon;
}

struct FlashInput {
  int phase = 0;                  // 0-3
  int unread[2] = {0, 0};         // friends, strangers
  int headerImage[2] = {-1, -1};  // the headers' images now
  bool systemPending = false;     // system messages wait
  int messageButtonImage = 0;     // QvSpeedButton2's image now
  bool trayCycling = false;       // a login is connecting
  bool messagesQueued = false;    // unread messages wait
  int senderPortrait = 0;         // portrait of the lowest sender number among them
  std::uint8_t presence = 0;      // PresenceStatus
  bool loggedIn = false;
  bool callUp = false;          // a call is up
  bool callPeerQueued = false;  // messages of the call's peer wait
  int callButtonImage = 13;     // the call window's message button now
};

// Which image list the tray icon takes its picture from.
enum class TrayList { Unchanged, Messages, Portraits, Presence };  // ImageList6, 1, 7
struct TrayChoice {
  TrayList list = TrayList::Unchanged;
  int index = 0;
  bool operator==(const TrayChoice&) const = default;
};

struct FlashOutput {
  QPoint offset;
  int nextPhase = 0;
  std::optional<int> headerImage[2];  // a new image for the header, when it changes
  int messageButtonImage = 0;
  TrayChoice tray;
  std::optional<int> callButtonImage;  // only while a call is up
};

FlashOutput FlashTick(const FlashInput& in);

class UnreadFlasher {
 public:
  static constexpr int kHeaderImage = 82;

  struct Parts {
    ContactBarView* view = nullptr;
    QToolButton* messageButton = nullptr;  // QvSpeedButton2
    vcl::TrayIcon* tray = nullptr;
    vcl::TImageList* portraits = nullptr;  // ImageList1
    vcl::TImageList* presence = nullptr;   // ImageList7
    std::function<bool()> cycling;         // the tray icon cycles (a login connects)
  };

  explicit UnreadFlasher(ContactModel& model);

  void Attach(Parts parts);
  void Detach() { Attach({}); }

  // Timer item 7.
  void RxTimerEvent7Timer();
  // The message button shows image 0 now and is repainted; the flashing goes on from there.
  void MessageButtonIdle();

  FlashInput Snapshot() const;
  const FlashOutput& Last() const { return last_; }
  int Phase() const { return phase_; }
  // The two pictures of the message button and of the tray's "message waits" (ImageList6).
  const vcl::TImageList& MessageImages() const { return images6_; }

 private:
  void Apply(const FlashOutput& out);

  ContactModel& model_;
  Parts parts_;
  int phase_ = 0;
  int messageButtonImage_ = 0;
  int callButtonImage_ = 13;
  FlashOutput last_;
  vcl::TImageList images6_{QSize(16, 16)};
};
