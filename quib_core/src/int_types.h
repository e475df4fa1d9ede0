/* The size and fixed-width integer types of the core and of its boundary with
 * the host, taken from the compiler itself rather than from <stddef.h> and
 * <stdint.h>. With MSVC's cl.exe those two headers come from the VC and UCRT
 * include directories, which only a Developer Prompt puts on INCLUDE; the
 * compiler alone needs no include directory at all.
 *
 * Each type is the very type the C headers give its standard name (the unit
 * tests compare them on every host they run on), so values pass between the
 * core and code that includes the C headers with no conversion, and `qb_size`
 * is the type `operator new` takes.
 *
 * Own names rather than `size_t` and `uint32_t`: those belong to the C
 * library, and C before C11 rejects a second typedef of one name.
 */
#ifndef QUIB_INT_TYPES_H
#define QUIB_INT_TYPES_H

#if defined(__SIZE_TYPE__) && defined(__PTRDIFF_TYPE__) && defined(__UINTPTR_TYPE__) && \
    defined(__UINT8_TYPE__) && defined(__UINT16_TYPE__) && defined(__UINT32_TYPE__) &&  \
    defined(__UINT64_TYPE__)
/* GCC and Clang (clang-cl too) predefine the types their C headers use. */
typedef __SIZE_TYPE__ qb_size;
typedef __PTRDIFF_TYPE__ qb_ptrdiff;
typedef __UINTPTR_TYPE__ qb_uintptr;
typedef __UINT8_TYPE__ qb_u8;
typedef __UINT16_TYPE__ qb_u16;
typedef __UINT32_TYPE__ qb_u32;
typedef __UINT64_TYPE__ qb_u64;
#elif defined(_MSC_VER)
/* cl.exe predefines none of them; its headers (vcruntime.h, stdint.h) spell
 * them so, 64 bits wide where _WIN64 is defined (x64, ARM64) and 32 bits on
 * x86 and ARM. */
#ifdef _WIN64
typedef unsigned __int64 qb_size;
typedef __int64 qb_ptrdiff;
typedef unsigned __int64 qb_uintptr;
#else
typedef unsigned int qb_size;
typedef int qb_ptrdiff;
typedef unsigned int qb_uintptr;
#endif
typedef unsigned char qb_u8;
typedef unsigned short qb_u16;
typedef unsigned int qb_u32;
typedef unsigned long long qb_u64;
#else
#error "the core needs GCC, Clang or MSVC"
#endif

#endif /* QUIB_INT_TYPES_H */
