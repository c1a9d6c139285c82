#pragma once
// The audio's trace lines, written only while the system settings ask for extra trace lines.
#include <QString>

bool AudioTraceOn();
void AudioTrace(const QString& line);
