/*
 * Looks up the work by message number; an entry that holds an empty work counts as none, and Run
 * returns false.
 */
#include "client/seam/messagework.h"

#include "platform/win/messages.h"

void MessageWork::Set(unsigned msg, Work work) {
  work_[msg] = std::move(work);
}

bool MessageWork::Run(win::AppMessage& m) const {
  const auto it = work_.find(m.msg());
  if (it == work_.end() || !it->second) return false;
  it->second(m);
  return true;
}
