/* SPDX-License-Identifier: MIT */
/* A stand-in for the stdint.h that Visual C++ has from 2010 (1600) on. */
#ifndef STANDIN_STDINT_H
#define STANDIN_STDINT_H
typedef signed char int8_t;
typedef short int16_t;
typedef int int32_t;
typedef __int64 int64_t;
typedef unsigned char uint8_t;
typedef unsigned short uint16_t;
typedef unsigned int uint32_t;
typedef unsigned __int64 uint64_t;
#endif
