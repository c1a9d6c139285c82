/*
 * Builds the program's outlets, each a lambda that forwards to the session's state, the frame
 * sender, the notice window, the main window shell's icon cycling, or the connect and login calls.
 * SocialOut holds one set made on first use, and ResetSocialOutlets overwrites that set with fresh
 * program outlets, undoing any that a test put in.
 */
#include "client/profiles/socialoutlets.h"

#include "client/l10n/language.h"
#include "client/roles/mainwindowshell.h"
#include "client/seam/role.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/ui/notices.h"

namespace socialoutlets_cpp {

SocialOutlets ProgramOutlets() {
  SocialOutlets o;
  o.loggedIn = [] { return Session.state.load() == SessionLoggedIn; };
  o.send = [](std::uint8_t code, const QByteArray& body) { return SendFrame(code, body); };
  o.notice = [](int line, int lifetime) {
    ShowNotice(0, 0, MessageLine(line), MessageLine(0), lifetime);
  };
  o.cycleIcons = [](bool on) { Role<MainWindowShell>::Get().SetCycleIcons(on); };
  o.connect = [] { ConnectToServer(); };
  o.startLogin = [](bool connect, std::uint8_t status, const QByteArray& digest, bool newAccount) {
    StartLogin(connect, status, digest, newAccount);
  };
  return o;
}

}  // namespace socialoutlets_cpp

SocialOutlets& SocialOut() {
  // A function-local static, so the outlets are built once, on the first call, and every caller
  // shares the same object.
  static SocialOutlets outlets = socialoutlets_cpp::ProgramOutlets();
  return outlets;
}

void ResetSocialOutlets() {
  SocialOut() = socialoutlets_cpp::ProgramOutlets();
}
