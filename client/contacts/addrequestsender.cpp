/*
 * Checks each add request against the contact model and the own number. A request that passes
 * becomes a 4-byte body holding the number and goes to the send callback. Empty callbacks fall
 * back to the server connection and a notice window.
 */
#include "client/contacts/addrequestsender.h"

#include "client/contacts/contactmodel.h"
#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/ui/notices.h"
#include "platform/util/bytes.h"

namespace addrequestsender_cpp {

constexpr std::int32_t kBroadcastAccount = 10000;
constexpr int kNotLoggedInLine = 95;

}  // namespace addrequestsender_cpp

AddRequestSender::AddRequestSender(const ContactModel& model, Send send, Notice notice)
    : model_(model), send_(std::move(send)), notice_(std::move(notice)) {
  // Empty callbacks are replaced here, so send_ and notice_ can be called later without checks.
  if (!send_)
    send_ = [](std::uint8_t code, const QByteArray& body) { return SendFrame(code, body); };
  if (!notice_) notice_ = [](int line) { ShowNoticeLine(line); };
}

void AddRequestSender::RequestAddFriend(std::int32_t number) {
  using namespace addrequestsender_cpp;
  const std::int32_t own = OwnUserNumber();
  // With own = 10000, a friend request for 10000 still goes out. For any other own number, a
  // request for oneself returns without a notice.
  if (number == 0 || model_.Contains(ContactGroup::Friends, number) ||
      model_.Count(ContactGroup::Friends) >= kMaxFriends ||
      (number == own && own != kBroadcastAccount))
    return;
  SendRequest(FrameAddFriend, number);
}

void AddRequestSender::RequestAddStranger(std::int32_t number) {
  if (number == 0 || model_.Contains(ContactGroup::Strangers, number) || number == OwnUserNumber())
    return;
  SendRequest(FrameToStrangers, number);
}

void AddRequestSender::RequestAddBlacklist(std::int32_t number) {
  if (number == 0 || model_.Contains(ContactGroup::BlackList, number) || number == OwnUserNumber())
    return;
  SendRequest(FrameToBlackList, number);
}

void AddRequestSender::SendRequest(std::uint8_t code, std::int32_t number) {
  // The login check runs only after the group checks have passed, so a request that was ignored
  // shows no notice.
  if (Session.state.load() != SessionLoggedIn) {
    notice_(addrequestsender_cpp::kNotLoggedInLine);
    return;
  }
  util::ByteWriter w;
  w.i32(number);
  send_(code, w.data());
}
