// The tolbi program.
#include "client/app/startup.h"

int main(int argc, char** argv) { return RunTolbi(argc, argv); }
