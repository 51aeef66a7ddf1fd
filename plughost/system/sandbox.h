// The sandbox of a validator's child for the code it runs: from its start on, the process can
// open no file or socket, change no name in the file system and start no program. A call that
// tries ends the child at once with the answer of its check: the call it made. Each platform has
// its own file; where the platform has no such means, nothing is stopped.
#ifndef SANDBOX_H
#define SANDBOX_H

// Whether the sandbox is up (false on a platform without one).
bool enter_sandbox();

#endif
