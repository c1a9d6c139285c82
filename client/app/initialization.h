#pragma once
// The one initialisation routine: runs after the start-up windows exist and before the
// message loop.
void InitializeApplication();
