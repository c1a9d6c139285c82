#pragma once
// Login, registration, keep-alive, presence and the account's own settings: the frames that
// start, keep and end a session.
#include "standin/clientconnection.h"

namespace standin {

class StandinServer;
struct Account;

class SessionHandler {
 public:
  explicit SessionHandler(StandinServer& server);

 private:
  void login(ClientConnection& c, const Frame& f);
  void registerAccount(ClientConnection& c, const Frame& f);
  void keepAlive(ClientConnection& c, const Frame& f);
  void presence(ClientConnection& c, const Frame& f);
  void callState(ClientConnection& c, const Frame& f);
  void videoPort(ClientConnection& c, const Frame& f);
  void devices(ClientConnection& c, const Frame& f);
  void password(ClientConnection& c, const Frame& f);
  void updateInfo(ClientConnection& c, const Frame& f);
  void sessionEnded(ClientConnection& c);

  // What a login brings unasked after 'O': lists, presence, stored messages, notices.
  void sendLoginState(ClientConnection& c, Account& a, std::uint8_t friendStamp,
                      std::uint8_t blackStamp);
  void sendPendingNotices(ClientConnection& c, Account& a);
  void sendKeepAliveReply(ClientConnection& c);
  bool versionAccepted(int major, int minor) const;

  StandinServer& server_;
};

}  // namespace standin
