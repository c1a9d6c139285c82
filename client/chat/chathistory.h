#pragma once
// The chat history of a contact (the contact menu's N36): the message manager filled with the
// own account, every friend, every stranger with stored messages and the black list, the
// contact's group opened and its conversation listed. Table `stranger` is cleaned on the
// way: a row of a contact now among the friends or on the black list goes, and so does one
// without stored messages. Main thread only.
#include <cstdint>

// Fills and shows the manager for the contact `current` (0 or a number in no group: the
// groups stay closed and no conversation is listed).
void OpenChatHistory(std::int32_t current);
// Empties the message manager, when it exists: contact nodes, list, preview, MSG_TABLEs.
void ClearMessageManager();
