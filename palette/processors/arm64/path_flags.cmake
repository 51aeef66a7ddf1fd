# SPDX-License-Identifier: MIT
# The compiler flag of each decode path of 64-bit ARM: NEON needs none.
set(path_flag_neon "")
