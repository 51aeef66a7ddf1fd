// A stream on a temporary file of its own, read and written in binary, which is gone once it is
// closed (or the program ends).
#ifndef TEMPORARY_STREAM_H
#define TEMPORARY_STREAM_H

#include <cstdio>
#include <string>

// The stream, or nullptr with the reason in `failure`.
FILE *open_temporary_stream(std::string &failure);

#endif
