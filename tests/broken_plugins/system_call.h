// SPDX-License-Identifier: MIT
// Opens and closes the root folder by system calls of its own, made without the C library, for
// the plug-in that only the sandbox can stop; only Linux on x86's is written, in processors/x86/.
#ifndef SYSTEM_CALL_H
#define SYSTEM_CALL_H

void open_the_root_folder();

#endif
