// SPDX-License-Identifier: MIT
// Sets the rounding mode of the calling thread to upward by the processor's own instruction, with
// no call of a library, for the plug-in that leaves it so; only x86's is written, in
// processors/x86/.
#ifndef ROUNDING_MODE_H
#define ROUNDING_MODE_H

void round_upward();

#endif
