#include "client/core/accountrequests.h"

PendingAccountRequests AccountRequests;
