#pragma once
// Checks a frame handler makes before it reads a body.
#include "client/frames/serverframe.h"

// True, with a trace line, when the body is shorter than the fixed part of its layout: the
// handler then drops the frame before it changes anything.
bool BodyTooShort(const FrameView& f, int minimum, const char* what);
