#pragma once
// Contact frames: records and profiles, add-friend requests by the target's authorisation
// mode, authorisation requests and answers, and moves to the strangers and the black list.
#include "standin/account.h"
#include "standin/clientconnection.h"

namespace standin {

class StandinServer;

class ContactHandler {
 public:
  explicit ContactHandler(StandinServer& server);

 private:
  void userInfo(ClientConnection& c, const Frame& f);
  void profile(ClientConnection& c, const Frame& f);
  void addFriend(ClientConnection& c, const Frame& f);
  void authRequest(ClientConnection& c, const Frame& f);
  void authAnswer(ClientConnection& c, const Frame& f);
  void toStrangers(ClientConnection& c, const Frame& f);
  void toBlackList(ClientConnection& c, const Frame& f);

  // The compressed copy of `owner`'s record that `viewer` may see.
  QByteArray recordFor(const Account& owner, std::int32_t viewer) const;
  // Puts `number` among the friends of `a` (and off its black list); true when that changed.
  bool makeFriend(Account& a, std::int32_t number);
  void notify(std::int32_t to, std::uint8_t code, const QByteArray& body,
              const PendingNotice& whenOffline);

  StandinServer& server_;
};

}  // namespace standin
