// SPDX-License-Identifier: MIT
// Sets the rounding mode of the calling thread by the processor's own instruction, with no call of
// a library, for the plug-ins that leave it so: upward, or to nearest in every unit that rounds;
// only x86's are written, in processors/x86/.
#ifndef ROUNDING_MODE_H
#define ROUNDING_MODE_H

void round_upward();
void round_to_nearest();

#endif
