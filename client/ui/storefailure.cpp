/*
 * Logs each failed row write, and shows the notice only on the first failure since the last reset.
 */
#include "client/ui/storefailure.h"

#include <QString>

#include "client/seam/debuglog.h"
#include "client/ui/notices.h"

namespace storefailure {

// Set by the first report and cleared by ResetStoreFailureNotice.
bool shown = false;

}  // namespace storefailure

void ReportStoreFailure(const QString& table) {
  DebugLog(QStringLiteral("table %1: a row could not be written").arg(table), DebugMemo::Lower);
  if (storefailure::shown) return;
  storefailure::shown = true;
  ShowNoticeLine(kStoreFailureLine);
}

void ResetStoreFailureNotice() {
  storefailure::shown = false;
}

bool StoreFailureNoticeShown() {
  return storefailure::shown;
}
