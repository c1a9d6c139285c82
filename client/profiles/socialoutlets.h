#pragma once
// What the account windows (registration wizard, profile editor) reach outside themselves:
// the session's state, the frame sender, the notices, the tray icon's animation and the two
// ways into a login. The program's outlets go to the server session; a test puts its own in
// and takes them back with ResetSocialOutlets (which a reset of the client's state also runs).
#include <QByteArray>
#include <cstdint>
#include <functional>

struct SocialOutlets {
  std::function<bool()> loggedIn;
  // Sends one frame; false when it did not go out.
  std::function<bool(std::uint8_t code, const QByteArray& body)> send;
  // A notice with message line `line` as its text and line 0 as its title.
  std::function<void(int line, int lifetime)> notice;
  // Starts or stops the tray icon's animation, whose steps drive the connect phases.
  std::function<void(bool on)> cycleIcons;
  // Opens the connection for the pending registration.
  std::function<void()> connect;
  std::function<void(bool connect, std::uint8_t status, const QByteArray& digest, bool newAccount)>
      startLogin;
};

SocialOutlets& SocialOut();
void ResetSocialOutlets();

// The lifetimes of the account windows' notices: their own checks, and "not logged in".
inline constexpr int kCheckNoticeTicks = 24;
inline constexpr int kNoticeLineTicks = 18;
