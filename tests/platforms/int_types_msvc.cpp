// The branch of int_types.h for MSVC's cl.exe, which predefines none of the
// type macros that GCC and Clang do: clang-cl predefines them and takes the
// other branch, so no build compiles this one. run.sh compiles this file with
// clang-cl for each Windows CPU, the macros undefined here as cl.exe lacks
// them. The types must be those clang-cl gives the target, which are those of
// MSVC's own headers (vcruntime.h, stdint.h), and as wide as written here.
#ifndef _MSC_VER
#error "for clang-cl, which defines _MSC_VER as cl.exe does"
#endif

// The compiler's types for the target, kept before they are undefined.
typedef __SIZE_TYPE__ compiler_size;
typedef __PTRDIFF_TYPE__ compiler_ptrdiff;
typedef __UINTPTR_TYPE__ compiler_uintptr;
typedef __UINT8_TYPE__ compiler_u8;
typedef __UINT16_TYPE__ compiler_u16;
typedef __UINT32_TYPE__ compiler_u32;
typedef __UINT64_TYPE__ compiler_u64;
#undef __SIZE_TYPE__
#undef __PTRDIFF_TYPE__
#undef __UINTPTR_TYPE__
#undef __UINT8_TYPE__
#undef __UINT16_TYPE__
#undef __UINT32_TYPE__
#undef __UINT64_TYPE__

#include "int_types.h"

template <class A, class B>
constexpr bool same = false;
template <class A>
constexpr bool same<A, A> = true;

// The very types, not merely as wide ones: `unsigned long` for `unsigned long
// long` would change how the core's declarations mangle and link.
static_assert(same<qb_size, compiler_size>);
static_assert(same<qb_ptrdiff, compiler_ptrdiff>);
static_assert(same<qb_uintptr, compiler_uintptr>);
static_assert(same<qb_u8, compiler_u8>);
static_assert(same<qb_u16, compiler_u16>);
static_assert(same<qb_u32, compiler_u32>);
static_assert(same<qb_u64, compiler_u64>);

// The language's own size and pointer difference, and the widths.
constexpr char* null = nullptr;
static_assert(same<qb_size, decltype(sizeof 0)>);
static_assert(same<qb_ptrdiff, decltype(null - null)>);
static_assert(sizeof(qb_size) == sizeof(void*) && sizeof(qb_ptrdiff) == sizeof(void*));
static_assert(sizeof(qb_uintptr) == sizeof(void*));
static_assert(sizeof(qb_u8) == 1 && sizeof(qb_u16) == 2 && sizeof(qb_u32) == 4 && sizeof(qb_u64) == 8);
static_assert(qb_size(-1) > 0 && qb_uintptr(-1) > 0 && qb_ptrdiff(-1) < 0);
static_assert(qb_u8(-1) > 0 && qb_u16(-1) > 0 && qb_u32(-1) > 0 && qb_u64(-1) > 0);
