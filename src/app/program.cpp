// The process entry: hands the command line to the engine's platform start, which runs `main`.
#include "main.h"

int main(int argc, char** argv) { return app::runProgram(argc, argv); }
