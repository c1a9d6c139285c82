#include "client/audio/audiotrace.h"

#include "client/mainwindow/mainwindow.h"
#include "client/store/systemini.h"
#include "client/ui/debuglog.h"

bool AudioTraceOn() {
  return !TntForm1 || !TntForm1->SystemIniReader || TntForm1->SystemIniReader->test().debug != 0;
}

void AudioTrace(const QString& line) {
  if (AudioTraceOn()) DebugLog(line, DebugMemo::Lower);
}
