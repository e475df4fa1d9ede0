// What every part of the core builds on, from the language alone: its integer
// types, the few C library functions it calls, construction in place, and
// moving values.
//
// The core is compiled on every clean build of every user, on every host Rust
// runs on, and links into the macro with no C++ runtime library. So it
// includes no header at all, not even the C library's: its integer types are
// the compiler's own (int_types.h), and the C functions are reached through
// compiler builtins where the compiler has them (GCC, Clang, clang-cl: no
// declaration is needed, and none can clash with a C header a test includes
// beside the core) and declared here for MSVC's cl.exe, which has no such
// builtins. So any compiler builds it with no include directory set: cl.exe
// from a plain terminal, Clang for a target with no SDK installed.
#pragma once

#include "int_types.h"

#if defined(__GNUC__) || defined(__clang__)
// Inlined even at -O0, where Cargo builds the core: for the small accessors
// of the core's own types and the few functions that every output token goes
// through, a call costs more than their work. Measured on 2,000 short
// invocations: a quarter fewer instructions in the core, for 7 % more
// compile.
#define QUIB_ALWAYS_INLINE [[gnu::always_inline]] inline
#define QUIB_TINY_INLINE [[gnu::always_inline]] inline
#define QUIB_C_MEMCPY __builtin_memcpy
#define QUIB_C_MEMCMP __builtin_memcmp
#define QUIB_C_MALLOC __builtin_malloc
#define QUIB_C_REALLOC __builtin_realloc
#define QUIB_C_FREE __builtin_free
#define QUIB_C_ABORT __builtin_abort
#define QUIB_OFFSETOF __builtin_offsetof
#elif defined(_MSC_VER)
#define QUIB_ALWAYS_INLINE __forceinline
#define QUIB_TINY_INLINE __forceinline
extern "C" {
void* __cdecl memcpy(void* to, const void* from, qb_size count);
int __cdecl memcmp(const void* a, const void* b, qb_size count);
void* __cdecl malloc(qb_size size);
void* __cdecl realloc(void* block, qb_size size);
void __cdecl free(void* block);
__declspec(noreturn) void __cdecl abort(void);
}
#define QUIB_C_MEMCPY memcpy
#define QUIB_C_MEMCMP memcmp
#define QUIB_C_MALLOC malloc
#define QUIB_C_REALLOC realloc
#define QUIB_C_FREE free
#define QUIB_C_ABORT abort
// As MSVC's own <stddef.h> defines offsetof for C++; cl.exe evaluates it as a
// constant.
#define QUIB_OFFSETOF(type, field) \
  ((qb_size)&reinterpret_cast<const volatile char&>(((type*)0)->field))
#else
#error "the core needs GCC, Clang or MSVC"
#endif

// A unit that defines QUIB_NO_FORCED_INLINE before it includes the core
// leaves inlining to the compiler: the derive's units (build.rs), whose run
// is about a hundredth of what rustc then spends on their output, and whose
// compile the forced inlining made a third dearer at -O0. Only what is
// QUIB_TINY_INLINE stays forced there: a cast, or an accessor of a view,
// whose inlined body is no more code than its call. The functions are the
// same in every unit, only where a call is inlined differs; a function that
// one unit emits out of line is one inline function to the linker.
#ifdef QUIB_NO_FORCED_INLINE
#undef QUIB_ALWAYS_INLINE
#define QUIB_ALWAYS_INLINE inline
#endif

namespace quib {

// The C library's names for the integer types, for the core's own code.
using size_t = qb_size;
using ptrdiff_t = qb_ptrdiff;
using uintptr_t = qb_uintptr;
using uint8_t = qb_u8;
using uint16_t = qb_u16;
using uint32_t = qb_u32;
using uint64_t = qb_u64;

// Selects the placement form of `operator new` below, which is the core's
// own: the library's comes with <new>.
struct Place {};

}  // namespace quib

QUIB_TINY_INLINE void* operator new(qb_size, void* at, quib::Place) noexcept { return at; }
// Never called (nothing throws); declared so that every compiler sees a
// matching deallocation for the placement form.
inline void operator delete(void*, void*, quib::Place) noexcept {}

namespace quib {

// Copies `count` bytes; `count` may be 0 with either pointer null.
QUIB_TINY_INLINE void copy_bytes(void* to, const void* from, size_t count) noexcept {
  if (count > 0) QUIB_C_MEMCPY(to, from, count);
}

// Whether the `count` bytes at `a` and `b` are equal.
QUIB_TINY_INLINE bool same_bytes(const void* a, const void* b, size_t count) noexcept {
  return count == 0 || QUIB_C_MEMCMP(a, b, count) == 0;
}

// Memory for `size` bytes, or `block` grown to it. Running out of memory ends
// the process, as it does in Rust: there is nothing to give the compiler
// instead of an expansion.
inline void* reallocate(void* block, size_t size) noexcept {
  void* grown = QUIB_C_REALLOC(block, size);
  if (grown == nullptr && size > 0) QUIB_C_ABORT();
  return grown;
}
inline void* allocate(size_t size) noexcept { return reallocate(nullptr, size); }
inline void deallocate(void* block) noexcept { QUIB_C_FREE(block); }

template <class T>
struct RemoveReference {
  using Type = T;
};
template <class T>
struct RemoveReference<T&> {
  using Type = T;
};
template <class T>
struct RemoveReference<T&&> {
  using Type = T;
};

// std::move and std::forward.
template <class T>
[[nodiscard]] QUIB_TINY_INLINE constexpr typename RemoveReference<T>::Type&& move(
    T&& value) noexcept {
  return static_cast<typename RemoveReference<T>::Type&&>(value);
}
template <class T>
[[nodiscard]] QUIB_TINY_INLINE constexpr T&& forward(
    typename RemoveReference<T>::Type& value) noexcept {
  return static_cast<T&&>(value);
}

// std::exchange: `target` takes `value`; its old value is returned.
template <class T, class U>
QUIB_TINY_INLINE constexpr T exchange(T& target, U&& value) noexcept {
  T old = move(target);
  target = forward<U>(value);
  return old;
}

// Selects the constructors that make a value in place from their arguments.
struct InPlace {};
inline constexpr InPlace in_place{};

}  // namespace quib
