/*
 * One work list shared by all features, created on first use.
 */
#include "client/video/callhooks.h"

CallEdgeWork& CallEdges() {
  static CallEdgeWork work;
  return work;
}
