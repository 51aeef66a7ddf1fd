// The sandbox of a validator's child for the code it runs: from its start on, the process can
// open no file or socket, change no name in the file system and start no program. A call that
// tries ends the child at once with the answer of its check: the call it made. Each platform has
// its own file; where the platform has no such means, it says so and nothing is stopped.
#ifndef SANDBOX_H
#define SANDBOX_H

// Whether the sandbox is up.
bool enter_sandbox();

// Why a platform's sandbox stops nothing, for the validator's notes; empty where it does.
const char *sandbox_missing();

#endif
