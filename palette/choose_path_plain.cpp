// Processors without a path of their own take the plain one.
#include "decode_paths.h"

decode_function chosen_decode_path() { return decode_plain; }
