# SPDX-License-Identifier: MIT
# The compiler flag of each decode path of 32-bit ARM: NEON is a floating-point unit's option.
set(path_flag_neon -mfpu=neon)
