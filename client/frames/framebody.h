#pragma once
// Checks a frame handler makes before it reads a body.
#include <cstdint>
#include <vector>

#include "client/seam/serverframe.h"

// True, with a trace line, when the body is shorter than the fixed part of its layout: the
// handler then drops the frame before it changes anything.
bool BodyTooShort(const FrameView& f, int minimum, const char* what);

// True when `number` is one an account can have; otherwise false with a trace line, and the
// handler takes nothing of it into a group, a table or a system message.
bool IsFrameUserNumber(std::int64_t number, const char* what);

// The list of int32 user numbers from `offset` to the end of the body (a last part shorter
// than four bytes is no number): each number once, in the order it first appears, and only
// numbers an account can have (the others traced and left out).
std::vector<std::int32_t> UserNumbersOf(const FrameView& f, int offset, const char* what);
