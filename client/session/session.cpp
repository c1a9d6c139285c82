#include "client/session/session.h"

#include "client/app/appstate.h"

SessionData Session;

std::int32_t OwnUserNumber() { return LoginAccount.record.profile().userID(); }
