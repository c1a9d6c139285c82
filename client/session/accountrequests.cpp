/*
 * Defines the one shared record of account requests awaiting a server reply.
 */
#include "client/session/accountrequests.h"

PendingAccountRequests AccountRequests;
