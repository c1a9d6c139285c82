#pragma once
// Program entry of tolbi: the start checks, the start-up windows, the initialisation and the
// message loop. Returns the process exit code (always 0, as the original does).
int RunTolbi(int argc, char** argv);
