#pragma once
// The contact list's user interface on a real contact bar: the model shown by the bar's view,
// the commands with a recorded frame sender, a scripted question and recorded notices, the
// button events driven by a hand-ticked timer item 9, and fakes of the message windows, the
// message queue and the user-record requests.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "client/contacts/addrequestsender.h"
#include "client/contacts/contactbarsetup.h"
#include "client/contacts/contactbarview.h"
#include "client/contacts/contactbuttonevents.h"
#include "client/contacts/contactcommandset.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/userrecordrequests.h"
#include "client/roles/messagewindows.h"
#include "client/roles/pendingmessages.h"
#include "client/seam/timerpool.h"
#include "contactfixture.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/vcl/imagelist.h"

namespace contactuifixture {

struct SentFrame {
  std::uint8_t code;
  QByteArray body;
  bool operator==(const SentFrame&) const = default;
};

// A frame with the contact number as its body.
SentFrame NumberFrame(std::uint8_t code, std::int32_t number);

// What the commands send, ask and show.
struct Outlets {
  std::vector<SentFrame> frames;
  QStringList asked;  // "text|title|countdown"
  QList<int> notices;
  int answer = 6;
  std::function<int(const QString&, const QString&, int)> ask;  // replaces `answer`
  CommandOutlets Make();
};

class FakeMessageWindows : public MessageWindows {
 public:
  QStringList calls;
  void OpenChatWindow(std::int32_t number, const QString& nickname, int portrait) override;
  void ShowQueuedMessage(std::int32_t number) override;
};

class FakeRecordRequests : public UserRecordRequests {
 public:
  std::vector<std::int32_t> asked;
  void Ask(std::int32_t number) override { asked.push_back(number); }
};

class ContactBarFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kOwn = 10001;

  void SetUp() override;
  void TearDown() override;

  // A contact with a caption in the group, its button made by the view.
  void add(ContactGroup g, std::int32_t number, bool asksRecord = false);
  TOutlookButton* button(ContactGroup g, std::int32_t number) const;
  void logIn(bool on);
  // Timer item 9's ticks.
  void tick(int n);

  vcl::TImageList online{QSize(32, 32)}, offline{QSize(32, 32)}, away{QSize(32, 32)};
  std::unique_ptr<TmxOutlookBar> bar;
  ContactBarHeaders headers;
  std::unique_ptr<ContactBarView> view;
  ContactModel model;
  Outlets out;
  FakeMessageWindows messages;
  FakeQueue pending;
  FakeRecordRequests records;
  std::unique_ptr<AddRequestSender> requests;
  std::unique_ptr<ContactCommandSet> commands;
  std::unique_ptr<ContactButtonEvents> events;
  TQVTimerPool pool;
  int popups = 0;
  QWidget* under = nullptr;  // what the drop finds under the mouse
};

}  // namespace contactuifixture
