#include "client/contacts/unreadflasher.h"

#include <QPainter>
#include <QToolButton>

#include "client/contacts/callmessagebutton.h"
#include "client/contacts/contactbarview.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/messagequeue.h"
#include "client/frames/systemmessages.h"
#include "client/roles/callcontrol.h"
#include "client/roles/pendingmessages.h"
#include "client/seam/role.h"
#include "client/session/session.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"
#include "platform/vcl/trayicon.h"

namespace unreadflasher_cpp {

constexpr QPoint kOffsets[4] = {{-2, 2}, {0, 0}, {2, 2}, {0, 0}};
constexpr ContactGroup kCounted[2] = {ContactGroup::Friends, ContactGroup::Strangers};

// An envelope, dark or lit: the message button's and the tray's "something waits".
void DrawEnvelopes(vcl::TImageList& list) {
  const QColor mask(0, 128, 128);
  for (int lit = 0; lit < 2; ++lit) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(mask);
    QPainter p(&img);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(lit ? QColor(255, 220, 60) : QColor(230, 230, 230));
    p.drawRect(1, 3, 13, 10);
    p.drawLine(1, 3, 8, 9);
    p.drawLine(14, 3, 8, 9);
    p.end();
    list.AddMasked(img, mask);
  }
}

}  // namespace unreadflasher_cpp

FlashOutput FlashTick(const FlashInput& in) {
  using namespace unreadflasher_cpp;
  FlashOutput out;
  const int phase = in.phase & 3;
  out.offset = kOffsets[phase];
  out.nextPhase = (phase + 1) % 4;
  for (int i = 0; i < 2; ++i) {
    if (in.unread[i] > 0 && in.headerImage[i] < 0)
      out.headerImage[i] = UnreadFlasher::kHeaderImage;
    else if (in.unread[i] <= 0 && in.headerImage[i] >= 0)
      out.headerImage[i] = -1;
  }
  out.messageButtonImage = in.systemPending ? (in.messageButtonImage == 0 ? 1 : 0) : 0;
  if (in.trayCycling) return out;

  if (in.systemPending) {
    out.tray = {TrayList::Messages, out.messageButtonImage};
  } else if (in.messagesQueued) {
    out.tray = phase % 2 == 1 ? TrayChoice{TrayList::Portraits, in.senderPortrait}
                              : TrayChoice{TrayList::Messages, 1};
  } else {
    switch (in.presence) {
      case PresenceOnline:
        out.tray = {TrayList::Presence, in.loggedIn ? 0 : 3};
        break;
      case PresenceInvisible:
        out.tray = {TrayList::Presence, 1};
        break;
      case PresenceAway:
        out.tray = {TrayList::Presence, 2};
        break;
      default:
        break;  // offline: the icon stays as it is
    }
  }
  if (in.callUp)
    out.callButtonImage = in.callPeerQueued ? (in.callButtonImage == 13 ? -1 : 13) : 13;
  return out;
}

UnreadFlasher::UnreadFlasher(ContactModel& model) : model_(model) {
  unreadflasher_cpp::DrawEnvelopes(images6_);
}

void UnreadFlasher::Attach(Parts parts) {
  parts_ = std::move(parts);
  if (parts_.messageButton) parts_.messageButton->setIcon(QIcon(images6_.pixmap(0)));
}

FlashInput UnreadFlasher::Snapshot() const {
  using namespace unreadflasher_cpp;
  FlashInput in;
  in.phase = phase_;
  for (int i = 0; i < 2; ++i) {
    in.unread[i] = model_.UnreadCount(kCounted[i]);
    in.headerImage[i] = model_.HeaderImage(kCounted[i]);
  }
  in.systemPending = !PendingSystemMessages().empty();
  in.messageButtonImage = messageButtonImage_;
  in.trayCycling = parts_.cycling && parts_.cycling();
  if (const auto first = UnreadMessages().FirstSender()) {
    in.messagesQueued = true;
    for (ContactGroup g : ContactModel::kAllGroups)
      if (const ContactEntry* e = model_.Find(g, *first)) {
        in.senderPortrait = e->contact.imageIndex;
        break;
      }
  }
  in.presence = Session.currentPresence;
  in.loggedIn = Session.state.load() == SessionLoggedIn;
  CallControl& call = Role<CallControl>::Get();
  in.callUp = call.PeerPlayerCount() >= 2;
  in.callPeerQueued = in.callUp && Role<PendingMessages>::Get().QueuedCount(call.CurrentPeer()) > 0;
  in.callButtonImage = callButtonImage_;
  return in;
}

void UnreadFlasher::RxTimerEvent7Timer() {
  const FlashOutput out = FlashTick(Snapshot());
  phase_ = out.nextPhase;
  Apply(out);
  last_ = out;
}

void UnreadFlasher::MessageButtonIdle() {
  messageButtonImage_ = 0;
  if (!parts_.messageButton) return;
  parts_.messageButton->setIcon(QIcon(images6_.pixmap(0)));
  parts_.messageButton->repaint();
}

void UnreadFlasher::Apply(const FlashOutput& out) {
  using namespace unreadflasher_cpp;
  // The flashing set holds numbers: a contact whose button a frame removed is skipped.
  if (parts_.view)
    for (std::int32_t n : model_.Flashing())
      for (ContactGroup g : ContactModel::kAllGroups)
        if (TOutlookButton* b = parts_.view->Button(g, n)) b->SetOffsetPoint(out.offset);
  for (int i = 0; i < 2; ++i) {
    if (!out.headerImage[i]) continue;
    model_.SetHeaderImage(kCounted[i], *out.headerImage[i]);
    if (*out.headerImage[i] >= 0 && parts_.view)
      if (TmxOutlookBarHeader* h = parts_.view->Header(kCounted[i])) h->PaintHeader();
  }
  if (messageButtonImage_ != out.messageButtonImage && parts_.messageButton)
    parts_.messageButton->setIcon(QIcon(images6_.pixmap(out.messageButtonImage)));
  messageButtonImage_ = out.messageButtonImage;
  if (out.callButtonImage) {
    if (*out.callButtonImage != callButtonImage_)
      Role<CallMessageButton>::Get().ShowPicture(*out.callButtonImage >= 0);
    callButtonImage_ = *out.callButtonImage;
  }

  if (out.tray.list == TrayList::Unchanged || !parts_.tray) return;
  const vcl::TImageList* list = out.tray.list == TrayList::Messages    ? &images6_
                                : out.tray.list == TrayList::Portraits ? parts_.portraits
                                                                       : parts_.presence;
  // A portrait index from another user's message may be outside the list.
  if (!list || out.tray.index < 0 || out.tray.index >= list->Count()) return;
  parts_.tray->setIconIndex(out.tray.index, QIcon(list->pixmap(out.tray.index)));
}
