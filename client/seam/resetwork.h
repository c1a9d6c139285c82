#pragma once
// The places of the full session reset (the client back to "no account loaded"), in their
// order: the single windows of the account are closed, the captions emptied, the per-contact
// windows freed, the contact groups emptied, the unread queue freed, the flashing stopped, the
// custom search back to its start, the pending system messages and the queued user-record
// requests freed. A feature whose state takes part adds its work at its place
// (ResetWork().Add) when it is installed; the reset itself runs them (ResetSession, the main
// window's). Main thread only.
#include "client/seam/stepwork.h"

enum class ResetStep : int {
  CloseWindows,
  Captions,
  PerContactWindows,
  ContactGroups,
  UnreadMessages,
  FlashingButtons,
  CustomSearch,
  SystemMessages,
  UserRecordRequests,
  Count
};

using SessionResetWork = StepWork<ResetStep>;

SessionResetWork& ResetWork();
