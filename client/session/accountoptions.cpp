/*
 * Keeps the account's options in one global and returns them and other per-account state to
 * defaults through ResetOptions, which then runs the registered reset work in order. It also
 * decides which password digest a stored account record carries, and clamps stored device indexes.
 */
#include "client/session/accountoptions.h"

#include "client/roles/callmediaoptions.h"
#include "client/roles/udpregistrar.h"
#include "client/seam/role.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/loginrecord.h"

#include <vector>

AccountOptions CurrentOptions;

namespace {
// 1 January 1980 as days since 30 December 1899.
constexpr double kStamp1980 = 29221.0;

std::vector<std::function<void()>>& OptionsResetWork() {
  static std::vector<std::function<void()>> work;
  return work;
}
}  // namespace

void AddOptionsResetWork(std::function<void()> work) {
  if (work) OptionsResetWork().push_back(std::move(work));
}

void ResetOptions() {
  CurrentOptions = AccountOptions();
  Role<UdpRegistrar>::Get().SetVideoPort(0);
  Session.sysMsgStamp = kStamp1980;
  // The call's size and devices of the account that is left.
  Role<CallMediaOptions>::Get().RestoreDefaults();
  for (const auto& work : OptionsResetWork()) work();
}

QByteArray StoredAccountRecord(const LoginRecord& record, bool rememberPassword) {
  if (rememberPassword) return record.bytes();
  LoginRecord kept = record;
  // Zero bytes of kDigestSize keep the record's layout while dropping the digest.
  kept.setPasswordDigest(QByteArray(LoginRecord::kDigestSize, '\0'));
  return kept.bytes();
}

// When no row is found the digest is still zeroed in memory, but nothing is written.
void ForgetPasswordUnlessRemembered(std::int32_t account) {
  db::Table* user = Form37 ? &Form37->DBISAMTable1 : nullptr;
  const bool found = user && user->Active() && user->Locate({QStringLiteral("ID")}, {account});
  if (found && user->FieldByName("autoLogin").AsBoolean()) return;
  LoginAccount.record.setPasswordDigest(QByteArray(LoginRecord::kDigestSize, '\0'));
  if (!found) return;
  user->Edit();
  user->FieldByName("record").SetAsBytes(LoginAccount.record.bytes());
  user->Post();
}

// For example, index 5 with count 3 gives 2, -1 with count 2 gives 0, and any index with count 0
// gives -1.
int ClampDeviceIndex(int index, int count) {
  if (index > count - 1) index = count - 1;
  if (index == -1 && count > 0) index = 0;
  return index;
}
