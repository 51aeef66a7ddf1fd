// SPDX-License-Identifier: MIT
// For the plug-in that leaves the x87 registers in use: an MMX instruction without EMMS after
// it (processors/x86/mmx_state.cpp; other processors have no MMX).
#ifndef MMX_STATE_H
#define MMX_STATE_H

void leave_mmx_state();

#endif
