#include <cstring>

#include "guarded_bytes.h"

guarded_bytes::guarded_bytes(std::initializer_list<unsigned char> contents) : guarded_bytes(contents.size()) {
    if (contents.size() > 0) {
        std::memcpy(data_, contents.begin(), contents.size());
    }
}
