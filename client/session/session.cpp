/*
 * Holds the one session state and derives the status button's message line and the own user number
 * from it; Reset puts every field back to its fresh-start value.
 */
#include "client/session/session.h"

#include "client/store/appstate.h"

SessionData Session;

std::int32_t OwnUserNumber() { return LoginAccount.record.profile().userID(); }

int StatusButtonLine() {
  switch (Session.currentPresence) {
    // Online gives 90 only once logged in, and 93 while the session is not.
    case PresenceOnline: return Session.state == SessionLoggedIn ? 90 : 93;
    case PresenceInvisible: return 91;
    case PresenceAway: return 92;
    // Offline and any other value give -1, so the button keeps its line.
    default: return -1;
  }
}

void SessionData::Reset() {
  state.store(SessionClosed);
  connectPhase = 0;
  // A fresh LoginState sets pendingAction back to 'L' and drops both frames.
  login = LoginState();
  currentPresence = PresenceOnline;
  rememberedPresence = PresenceOnline;
  accountLoaded.store(false);
  reloginWish.store(false);
  serverAddress.clear();
  lookupStatus.store(0);
  phase3Start = 0;
  keepAliveMisses = 0;
  idleCounter = 0;
  reportedLocalAddress = 0;
  lastDigest.clear();
  onlineUsers = 0;
  sysMsgStamp = 0;
  loginAttempt = false;
}
