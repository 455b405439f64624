// The frothly program: the app, with a simulated world started in the same process when no
// configuration names a back-end.
#include "run_program.h"

int main(int argc, char** argv) { return launcher::runProgram(argc, argv); }
