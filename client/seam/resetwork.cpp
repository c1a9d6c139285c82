/*
 * One process-wide SessionResetWork, created on first use.
 */
#include "client/seam/resetwork.h"

SessionResetWork& ResetWork() {
  static SessionResetWork work;
  return work;
}
