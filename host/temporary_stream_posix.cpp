#include <cerrno>
#include <cstring>

#include "temporary_stream.h"

FILE *open_temporary_stream(std::string &failure) {
    FILE *stream = std::tmpfile();
    if (stream == nullptr) {
        failure = std::strerror(errno);
    }
    return stream;
}
