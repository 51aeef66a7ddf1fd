// SPDX-License-Identifier: MIT
// For the plug-ins that leave x86's state other than a call leaves it: an MMX instruction without
// EMMS after it, and the direction flag set (processors/x86/mmx_state.cpp; other processors have
// neither).
#ifndef MMX_STATE_H
#define MMX_STATE_H

void leave_mmx_state();
void leave_direction_flag_set();

#endif
