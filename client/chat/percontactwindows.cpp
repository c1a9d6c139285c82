/*
 * Registers each map's free-all callback under an increasing id, so FreeAllPerContactWindows
 * reaches every map still alive.
 */
#include "client/chat/percontactwindows.h"

#include <map>

namespace percontact_detail {

namespace {
struct MapList {
  std::map<int, std::function<void()>> maps;
  int next = 0;
};
MapList& Maps() {
  static MapList list;
  return list;
}
}  // namespace

int RememberMap(std::function<void()> freeAll) {
  MapList& l = Maps();
  l.maps.emplace(++l.next, std::move(freeAll));
  return l.next;
}

void ForgetMap(int id) {
  Maps().maps.erase(id);
}

}  // namespace percontact_detail

void FreeAllPerContactWindows() {
  // Runs over a copy, skipping ids that an earlier callback has forgotten meanwhile.
  const auto maps = percontact_detail::Maps().maps;
  for (const auto& [id, freeAll] : maps)
    if (percontact_detail::Maps().maps.count(id)) freeAll();
}
