#pragma once
// The full session reset: the client back to "no account loaded", so that another local
// account can be used or a new one registered without a restart. It runs when the main
// window closes and when the main menu changes the user or opens the registration wizard;
// going offline does not run it.
//
// In this order: the single windows of the account are closed (the service window only
// hidden) and the emoticon palette with them; the main window's caption and status panel
// are emptied; every per-contact window is freed and its map emptied; the three contact
// groups lose every button (the friends' and strangers' headers their count and image), with
// their sorting off while that happens; the queue of unread messages is freed; nothing
// flashes any more; the custom search goes back to its start; the pending system messages
// are freed; the queue of user-record requests is emptied.
//
// A feature whose state takes part adds its work at its place (ResetWork().Add,
// client/seam/resetwork.h) when it is installed: the windows it opens on demand, the search
// filter. The account itself (its record, AccountLoaded, the session state) is the caller's.
// Main thread only.
#include "client/seam/resetwork.h"

void ResetSession();
