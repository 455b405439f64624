// The frothly program: the app, with a simulated world started in the same process when no
// configuration names a back-end.
#include "embedded_world.h"
#include "main.h"

int main(int argc, char** argv) {
    return app::runProgram(argc, argv, {launcher::startEmbeddedWorld, launcher::stopEmbeddedWorld});
}
