#pragma once
// The synthetic camera's frames: a moving gradient with the frame's number written into its
// top-left corner as sixteen 8 x 8 blocks, dark for 0 and bright for 1, most significant bit
// first, so that the number survives scaling and lossy coding.
#include <cstdint>
#include <vector>

namespace cap {

inline constexpr int kPatternFps = 15;

// Writes frame `number` (I420, width x height, both even) into `out` (resized to fit).
void DrawTestPattern(std::uint32_t number, int width, int height, std::vector<std::uint8_t>& out);
// The number a test-pattern frame carries (its low 16 bits), or -1 when the frame is too small
// to carry one (narrower than 128 or lower than 8 pixels).
int ReadTestPatternNumber(const std::uint8_t* frame, int width, int height);

}  // namespace cap
