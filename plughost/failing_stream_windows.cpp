#include "failing_stream.h"

// The null device opened for reading refuses every write.
FILE *open_failing_stream() {
    FILE *refusing = std::fopen("NUL", "rb");
    if (refusing != nullptr) {
        std::setvbuf(refusing, nullptr, _IONBF, 0);
    }
    return refusing;
}
