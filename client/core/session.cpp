#include "client/core/session.h"

#include "client/core/appstate.h"

SessionData Session;

std::int32_t OwnUserNumber() { return LoginAccount.record.profile().userID(); }
