#pragma once
// Program entry of tolbi: the start checks, the start-up windows, the initialisation and the
// message loop. Returns the process exit code (always 0, as the original does).
#include <functional>
#include <memory>

int RunTolbi(int argc, char** argv);

// What lives from before the first start-up window until after the last one: the end-to-end
// tests' driver, in the program they run (client/testdriver), which sets it as it loads. The
// program in the stage sets none.
void SetStartupCompanion(std::function<std::shared_ptr<void>()> make);
