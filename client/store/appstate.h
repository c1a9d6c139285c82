#pragma once
// Process-wide facts and flags of the client, set up during start-up.
#include <atomic>

// Windows 95 / 98 class system (never on this platform, kept for the rules that name it).
extern bool Win9xClassic;
// XP or later.
extern bool XpOrLater;
// Set once the user asked the program to end; read by worker threads too.
extern std::atomic<bool> Quitting;

// The two device flags: audio input present, video capture device present.
extern bool AudioInputPresent;
extern bool VideoDevicePresent;
// Whether the cameras have been counted for VideoDevicePresent: not at start-up, which would
// load the capture library for a login window, but when the login frame first tells the server.
extern bool VideoDevicePresenceCounted;

// The OEM code page, remembered at start-up for the language choice. The language in use is
// CurrentLanguage of the language module (language.h).
extern int OemCodePage;

#include "client/store/loginrecord.h"

// The account in use: its login record and list stamps.
extern AccountRecord LoginAccount;

// Whether windows can be made translucent (notices fade out only then).
extern bool LayeredWindowsAvailable;
