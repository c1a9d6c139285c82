// The tolbi program.
#include "client/core/startup.h"

int main(int argc, char** argv) { return RunTolbi(argc, argv); }
