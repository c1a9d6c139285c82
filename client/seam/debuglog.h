#pragma once
// The trace lines of the program, shown in the two lists of the debug log window.
//
// Any thread may call DebugLog: lines from other threads are queued and handed to the main
// thread in batches, in the order each thread wrote them. Lines logged while the window does
// not exist are dropped.
#include <QString>

enum class DebugMemo { Upper = 1, Lower = 2 };  // TntMemo1, TntMemo2

void DebugLog(const QString& line, DebugMemo memo = DebugMemo::Upper);

// Hands queued lines to the window now (the main thread does this by itself; tests call it).
void FlushDebugLog();

// Where flushed lines go: the debug log window puts itself here, so that the log has no
// window of its own to know and any layer may write to it.
using DebugLogSink = void (*)(DebugMemo memo, const QString& line);
void SetDebugLogSink(DebugLogSink sink);
