#pragma once
// Frames between users: chat messages (delivered or stored), the user search, and the
// set-up of calls with the address blocks of both parties.
#include <QList>

#include "platform/util/bytes.h"
#include "standin/clientconnection.h"

namespace standin {

class StandinServer;
struct Account;

class MessageHandler {
 public:
  explicit MessageHandler(StandinServer& server);

 private:
  void message(ClientConnection& c, const Frame& f);
  void search(ClientConnection& c, const Frame& f);
  void callRequest(ClientConnection& c, const Frame& f);
  void callSignal(ClientConnection& c, const Frame& f);

  // Online users that a filtered listing shows, in number order.
  QList<std::int32_t> listing(const ClientConnection& c, std::uint8_t filter,
                              const QString& area) const;
  // Accounts that a custom search finds; false when the request is malformed.
  bool customSearch(util::ByteReader& r, QList<std::int32_t>* found) const;
  std::uint8_t resultFlags(std::int32_t number) const;
  void sendResults(ClientConnection& c, const QList<std::int32_t>& numbers);

  StandinServer& server_;
};

}  // namespace standin
