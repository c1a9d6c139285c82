#pragma once
// A key typed into the viewer as the sharer's key command: its virtual key code (the key's
// unshifted meaning), set-1 scan code and extended bit.
#include <QKeyEvent>
#include <optional>

#include "client/remote/remotecommands.h"

// Nothing for a key without a virtual key code.
std::optional<RemoteKey> RemoteKeyOf(int qtKey, Qt::KeyboardModifiers modifiers,
                                     quint32 nativeScanCode, bool up);
std::optional<RemoteKey> RemoteKeyOf(const QKeyEvent& e);
