#pragma once
// The per-user folder for lock files and local sockets: $XDG_RUNTIME_DIR when it is set,
// else /tmp/tolbrin-<uid>, created with mode 0700. A fallback folder that exists but is not
// ours (another user made it, or it is a symbolic link) is refused: returns an empty string.
#include <QString>

namespace win {

QString RuntimeDirectory();

}  // namespace win
