#pragma once
// The server's session and account replies (login, registration, password, profile, message
// acknowledgement, keep-alive) and the routing of every received frame to its handler.
//
// Every handler reads its body through a bounds-checked reader and drops, with a trace line,
// a body shorter than its fixed part before it changes anything. Writes to table `user` go
// to the row of the logged-in account found by its number, never to whatever row the table
// happens to stand on.
#include <QDateTime>
#include <functional>

#include "client/seam/serverframe.h"
#include "client/store/liststamps.h"

class FrameTable;
class SessionActions;
namespace db {
class Table;
}

class SessionReplies {
 public:
  using Clock = std::function<QDateTime()>;

  // Messages older than this many days are purged at each login.
  static constexpr double kMessageKeepDays = 21.0;
  // The stamp of a list that was never synchronised.
  static constexpr int kNeverSynchronised = kStampNeverSynchronised;

  explicit SessionReplies(SessionActions& actions, Clock now = {});

  void SetActions(SessionActions& actions) { actions_ = &actions; }

  // Routes one of the session and account frames by its code; other codes do nothing.
  void Dispatch(const FrameView& f);
  // Puts the session and account frames into `table`, routed to this object.
  void Install(FrameTable& table);

  void KeepAlive(const FrameView& f);
  void Ack(const FrameView& f);
  void Login(const FrameView& f);
  void Password(const FrameView& f);
  void UpdateInfo(const FrameView& f);
  void Register(const FrameView& f);

 private:
  void LoggedIn(const FrameView& f);
  void Refused(char subCode);
  void LoggedInElsewhere(const FrameView& f);
  void PurgeOldMessages(std::int32_t own);
  // The `user` table when it is open, else null.
  static db::Table* UserTable();

  SessionActions* actions_;
  Clock now_;
};
