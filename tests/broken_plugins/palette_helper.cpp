// SPDX-License-Identifier: MIT
// A library that a test plug-in brings with it, beside it in its folder: its copy allocates a
// buffer on the way, as a helper library of a vendor's might.
#include <cstdlib>
#include <cstring>

namespace {

// Where the buffer's address goes, so that no compiler leaves out an allocation whose memory
// does not escape.
void *volatile last_buffer = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) void helper_copy(unsigned char *to, const void *from, std::size_t bytes) {
    auto *buffer = static_cast<unsigned char *>(std::malloc(bytes + 1));
    last_buffer = buffer;
    if (buffer == nullptr) {
        return;
    }
    std::memcpy(buffer, from, bytes);
    std::memcpy(to, buffer, bytes);
    std::free(buffer);
}
