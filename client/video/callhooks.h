#pragma once
// Work of other features at a call's start and end: the moment the second player joins the
// peer session and the moment one leaves it. Remote desktop and file transfer hang their
// start and clean-up here (flags cleared, viewers and progress windows closed), so that the
// video feature's call up and down need not know them. Main thread only; each feature adds
// its work once, when it is installed.
#include "client/seam/stepwork.h"

enum class CallEdge : int { Up, Down, Count };

using CallEdgeWork = StepWork<CallEdge>;

CallEdgeWork& CallEdges();
