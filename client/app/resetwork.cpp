/*
 * Gives every caller one shared SessionResetWork, made on first use.
 */
#include "client/app/resetwork.h"

SessionResetWork& ResetWork() {
  static SessionResetWork work;
  return work;
}
