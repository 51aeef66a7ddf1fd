#include "failing_stream.h"

FILE *open_failing_stream() {
    FILE *full = std::fopen("/dev/full", "wb");
    if (full != nullptr) {
        std::setvbuf(full, nullptr, _IONBF, 0);
    }
    return full;
}
