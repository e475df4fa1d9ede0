/* The boundary between the macro's C++ core and the host that owns the tokens.
 *
 * The host (rustc through the Rust shim, or the in-memory test host) owns every
 * token value; the core sees only opaque handles and reaches the host through
 * the table of callbacks below. Rules both sides keep:
 *
 *  - A handle is a 32-bit id, 0 meaning "none". Every non-zero handle has
 *    exactly one owner, who gives it back through exactly one `*_drop` call or
 *    by passing it to an operation documented as consuming it.
 *  - Operations given a 0 handle do nothing and return 0 (or an empty value).
 *    A host whose own operation failed returns 0, so the core never has to
 *    check: the host reports the failure after `qb_v1_expand` returns.
 *  - No callback unwinds (no C++ exception, no Rust panic) and neither does
 *    `qb_v1_expand`.
 *  - Nothing is global: every callback gets the table's `ctx`, which belongs
 *    to one invocation on one thread.
 *
 * The `v1` in every name is the ABI version: a mismatch fails to link.
 */
#ifndef QUIB_HOST_TOKENS_H
#define QUIB_HOST_TOKENS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define QB_V1_NOEXCEPT noexcept
extern "C" {
#else
#define QB_V1_NOEXCEPT
#endif

typedef struct qb_v1_stream { uint32_t id; } qb_v1_stream; /* a TokenStream */
typedef struct qb_v1_tree { uint32_t id; } qb_v1_tree;     /* a TokenTree */
typedef struct qb_v1_span { uint32_t id; } qb_v1_span;     /* a Span */
typedef struct qb_v1_iter { uint32_t id; } qb_v1_iter;     /* a stream's iterator */

/* TokenTree kinds. */
enum { QB_V1_GROUP = 0, QB_V1_IDENT = 1, QB_V1_PUNCT = 2, QB_V1_LITERAL = 3 };
/* Group delimiters. */
enum {
  QB_V1_PARENTHESIS = 0,
  QB_V1_BRACE = 1,
  QB_V1_BRACKET = 2,
  QB_V1_NONE = 3
};
/* Punct spacing. */
enum { QB_V1_JOINT = 0, QB_V1_ALONE = 1 };

/* Receives printed text: the host calls it one or more times, in order, with
 * pieces of UTF-8 text that together form the whole printed form. */
typedef void (*qb_v1_text_sink)(void* sink, const char* text, size_t len);

typedef struct qb_host_v1 {
  void* ctx;

  /* TokenStream */
  qb_v1_stream (*stream_new)(void* ctx);
  /* An independent copy. The core clones a finished stream that it will copy
   * whole many times (with stream_extend_cloned), so a host may keep such a
   * stream whole on its side and make each copy of it cheaply. */
  qb_v1_stream (*stream_clone)(void* ctx, qb_v1_stream s);
  /* Appends one tree; consumes `t`. */
  void (*stream_push)(void* ctx, qb_v1_stream dst, qb_v1_tree t);
  /* Appends every tree of `src`; consumes `src`. */
  void (*stream_append)(void* ctx, qb_v1_stream dst, qb_v1_stream src);
  /* Appends a copy of every tree of `src`; `src` stays the caller's. */
  void (*stream_extend_cloned)(void* ctx, qb_v1_stream dst, qb_v1_stream src);
  void (*stream_print)(void* ctx, qb_v1_stream s, void* sink, qb_v1_text_sink f);
  /* Consumes `s`; the iterator yields its top-level trees in order. */
  qb_v1_iter (*stream_into_iter)(void* ctx, qb_v1_stream s);
  void (*stream_drop)(void* ctx, qb_v1_stream s);

  /* The next tree, or 0 once exhausted (and on every call after that). */
  qb_v1_tree (*iter_next)(void* ctx, qb_v1_iter it);
  void (*iter_drop)(void* ctx, qb_v1_iter it);

  /* TokenTree, whatever its kind */
  uint32_t (*tree_kind)(void* ctx, qb_v1_tree t);
  qb_v1_span (*tree_span)(void* ctx, qb_v1_tree t);   /* a group's: the whole group */
  void (*tree_set_span)(void* ctx, qb_v1_tree t, qb_v1_span sp);
  qb_v1_tree (*tree_clone)(void* ctx, qb_v1_tree t);
  void (*tree_print)(void* ctx, qb_v1_tree t, void* sink, qb_v1_text_sink f);
  void (*tree_drop)(void* ctx, qb_v1_tree t);

  /* Group: consumes `s`; the new group carries the call-site span. */
  qb_v1_tree (*group_new)(void* ctx, uint32_t delimiter, qb_v1_stream s);
  uint32_t (*group_delimiter)(void* ctx, qb_v1_tree g);
  /* The tokens between the delimiters, as a new stream. */
  qb_v1_stream (*group_stream)(void* ctx, qb_v1_tree g);

  /* Ident: `text` is a valid, non-raw identifier. */
  qb_v1_tree (*ident_new)(void* ctx, const char* text, size_t len, qb_v1_span sp);

  /* Punct: carries the call-site span until set. */
  qb_v1_tree (*punct_new)(void* ctx, uint32_t ch, uint32_t spacing);
  uint32_t (*punct_char)(void* ctx, qb_v1_tree p);

  /* Literal: a string literal whose value is exactly `text` (UTF-8). */
  qb_v1_tree (*literal_string)(void* ctx, const char* text, size_t len);

  /* Span */
  qb_v1_span (*span_call_site)(void* ctx);
  qb_v1_span (*span_clone)(void* ctx, qb_v1_span sp);
  void (*span_drop)(void* ctx, qb_v1_span sp);
} qb_host_v1;

/* Expands one `__qb_impl!` invocation: consumes `input`, returns the
 * expansion (owned by the caller), or 0 if the core itself failed. */
qb_v1_stream qb_v1_expand(const qb_host_v1* host, qb_v1_stream input) QB_V1_NOEXCEPT;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QUIB_HOST_TOKENS_H */
