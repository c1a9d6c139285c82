/*
 * Trace lines reach the debug log only while the system tuning's debug value is nonzero.
 */
#include "client/audio/audiotrace.h"

#include "client/seam/debuglog.h"
#include "client/store/systemini.h"

bool AudioTraceOn() {
  return SystemTuning().debug != 0;
}

void AudioTrace(const QString& line) {
  if (AudioTraceOn()) DebugLog(line, DebugMemo::Lower);
}
