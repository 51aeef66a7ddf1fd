// A stream on which every write fails and writes nothing, for the short-write check; each
// platform has its own.
#ifndef FAILING_STREAM_H
#define FAILING_STREAM_H

#include <cstdio>

// Unbuffered, so that each write fails at once; null where it cannot be opened.
FILE *open_failing_stream();

#endif
