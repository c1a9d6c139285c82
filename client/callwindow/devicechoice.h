#pragma once
// The device the user picks in the device wizard, kept for the account: in its row of table
// `user` and in the account's options. A new camera takes effect at once when the capture is
// open or a call runs (the capture opens again on it); the sound devices take effect at the
// next call's start. Without a loaded account nothing is kept and notice line 94 says why.
enum class DeviceKind { Video, AudioIn, AudioOut };

// False when nothing was kept (no account, or no row for it).
bool StoreDeviceChoice(DeviceKind kind, int index);
