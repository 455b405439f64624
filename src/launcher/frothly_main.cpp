// The frothly program: the app, with a simulated world started in the same process when no
// configuration names a back-end.
#include <malloc.h>

#include "run_program.h"

int main(int argc, char** argv) {
    // Pictures and frames are large blocks that come and go. With a fixed threshold each is mapped
    // on its own and handed back to the system when freed; glibc's moving threshold would soon
    // put them on the heap, which keeps what it once held.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    return launcher::runProgram(argc, argv);
}
