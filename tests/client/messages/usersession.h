#pragma once
// The client logged in as 10001 against the stand-in server, with the seeded friend 10002
// at hand as a scripted client: what other users send reaches the client through the server.
#include <QList>
#include <memory>

#include "client/roles/contactwindows.h"
#include "platform/media/fakeeventsound.h"
#include "rawclient.h"
#include "sessionfixture.h"

class UserSessionTest : public ConnectionFixture {
 public:
  static constexpr std::int32_t kMe = 10001;
  static constexpr std::int32_t kFriend = 10002;  // the seeded accounts are each other's friends

 protected:
  void SetUp() override;
  void TearDown() override;

  void logIn();
  // Everything the server sent the client before the answer to a profile request has been
  // handled.
  bool synced();
  // The seeded friend, logged in as a scripted client.
  std::unique_ptr<RawClient> friendClient();
  // A new account, logged in as a scripted client; its number in `number`.
  std::unique_ptr<RawClient> newUser(std::int32_t* number);
  // `c` sends a message to the client; returns once the server has passed it on.
  bool sendMessage(RawClient& c, const QString& text);
  // The history rows of the own account with `contact`.
  int historyRows(std::int32_t contact);

  class Viewer : public ContactWindows {
   public:
    QList<std::int32_t> profiles;
    void ShowProfile(std::int32_t number, const UserRecord&) override { profiles.append(number); }
  };
  Viewer viewer;
  media::ScopedFakeEventSound sound;
};
