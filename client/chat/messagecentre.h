#pragma once
// The message centre (the main window's message button, Alt+M, a double click on the tray
// icon): the oldest pending system message in the window of its kind, or, with none pending,
// the system-message history. Without a loaded account it shows message line 94 and opens
// nothing.
//
// The record leaves the pending list and is freed once shown (a broadcast's block with it);
// when it was the last one, the message button stops blinking at once.
void OpenMessageCentre();
