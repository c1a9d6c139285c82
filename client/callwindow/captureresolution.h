#pragma once
// The capture size the call window's size menu chooses (modes 0..4: 160x120, 176x144,
// 320x240, 352x288, 640x480). Outside a call with the capture closed the size is only
// recorded for the next open; otherwise the capture is closed and opened again at the new
// size, and during a call the encoder too, so that the next frame sent is a key frame of the
// new size.
void SetCaptureResolution(int mode);

// Closes the capture and the compressor when open and opens the capture again (with the
// account's device and the present size); during a call with the capture open, the encoder
// as well, restarting the sequence. Whether the capture is open afterwards.
bool ReopenVideoCapture();
