#pragma once
// The add requests as frames: FrameAddFriend, FrameToStrangers or FrameToBlackList with the
// user number (4 bytes, little-endian). Nothing is sent for number 0, for a contact already in
// the group asked for, for the own number (a friend request for the own number only from the
// broadcast account 10000) or for a friend request while 500 friends are listed.
#include <QByteArray>
#include <cstdint>
#include <functional>

#include "client/contacts/addrequests.h"

class ContactModel;

class AddRequestSender : public AddRequests {
 public:
  using Send = std::function<bool(std::uint8_t code, const QByteArray& body)>;
  using Notice = std::function<void(int line)>;
  static constexpr int kMaxFriends = 500;

  // By default the frames go to the server connection and the notice is a notice window.
  explicit AddRequestSender(const ContactModel& model, Send send = {}, Notice notice = {});

  void RequestAddFriend(std::int32_t number) override;
  void RequestAddStranger(std::int32_t number) override;
  void RequestAddBlacklist(std::int32_t number) override;

 private:
  void SendRequest(std::uint8_t code, std::int32_t number);

  const ContactModel& model_;
  Send send_;
  Notice notice_;
};
