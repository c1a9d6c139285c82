#pragma once
// A row that could not be written (a full disk, a locked or read-only table file): the
// debug log names the table every time, and the user hears of it once until the next login,
// so that a flood of failing rows does not become a flood of notices.
//
// Whoever reports a failure keeps what it could not store (the message stays queued or in
// its window, the system message pending).

#include <QString>

// Reports a failed write to `table` ("message", "sysMsg", "friend", ...).
void ReportStoreFailure(const QString& table);
// The next failure shows its notice again (a new login).
void ResetStoreFailureNotice();
// Whether the notice of this session was shown.
bool StoreFailureNoticeShown();

// The message line of the notice.
inline constexpr int kStoreFailureLine = 82;
