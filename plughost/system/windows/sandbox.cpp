// Windows has no means for a process to refuse its own calls of the system.
#include "system/sandbox.h"

bool enter_sandbox() { return false; }

const char *sandbox_missing() {
    return "Windows lets no process refuse its own system calls: the code under test may open files and start programs";
}
