/* The boundary between the macro's C++ core and the host that owns the tokens.
 *
 * One description crosses each way. The host (rustc through the Rust shim, or
 * the in-memory test host) walks the invocation once into a flat array of
 * token records and one text buffer; the core reads them without calling
 * back, and answers with one list of output operations that the host replays.
 * The only callback is the host's printing of a range of input trees.
 *
 * Rules both sides keep:
 *  - The input's trees are stored in order, a group's record first and then
 *    its children's, so the trees of a group `g` are the records
 *    [g + 1, tokens[g].end) and the top-level trees are [0, token_count).
 *  - Spans are indices into a table that the host keeps; index 0 is the call
 *    site. The core only copies them from records onto operations.
 *  - Each side checks what it reads and did not write: the core checks the
 *    records (bounds, nesting) before trusting them, the host checks the
 *    operations (bounds, balanced groups, identifiers) before replaying them.
 *  - Nothing unwinds across (no C++ exception, no Rust panic), and nothing is
 *    global: the print callback gets the input's `host` pointer, which
 *    belongs to one invocation on one thread.
 *  - Every record, operation code and field is listed once, in
 *    QB_V1_LAYOUT below; the core exports that list with its own offsets and
 *    sizes (qb_v1_layout), and the host compares its own against it.
 *
 * The `v1` in every name is the ABI version: a mismatch fails to link.
 */
#ifndef QUIB_HOST_TOKENS_H
#define QUIB_HOST_TOKENS_H

#include "int_types.h"

#ifdef __cplusplus
#define QB_V1_NOEXCEPT noexcept
extern "C" {
#else
#define QB_V1_NOEXCEPT
#endif

/* Token-tree kinds. */
enum { QB_V1_GROUP = 0, QB_V1_IDENT = 1, QB_V1_PUNCT = 2, QB_V1_LITERAL = 3 };
/* Group delimiters. */
enum { QB_V1_PARENTHESIS = 0, QB_V1_BRACE = 1, QB_V1_BRACKET = 2, QB_V1_NONE = 3 };
/* Punct spacing. */
enum { QB_V1_JOINT = 0, QB_V1_ALONE = 1 };

/* One input token tree. */
typedef struct qb_v1_token {
  qb_u8 kind;      /* QB_V1_GROUP, ... */
  qb_u8 delimiter; /* groups: QB_V1_PARENTHESIS, ...; 0 otherwise */
  qb_u8 spacing;   /* puncts: QB_V1_JOINT or QB_V1_ALONE; 0 otherwise */
  qb_u8 reserved;  /* 0 */
  qb_u32 ch;       /* puncts: the character; 0 otherwise */
  qb_u32 text;     /* idents: the name as printed (`r#type` for a raw one);    */
  qb_u32 text_len; /* literals: the literal as written. Offset and length in   */
                   /* the input's text buffer; 0 and 0 for groups and puncts.  */
  qb_u32 end;      /* one past this tree's last record: index + 1 for a leaf */
  qb_u32 span;     /* the tree's span (a group's: the whole group) */
} qb_v1_token;

/* Receives printed text: called one or more times, in order, with pieces of
 * UTF-8 text that together form the whole printed form. */
typedef void (*qb_v1_text_sink)(void* sink, const char* text, qb_size len);

/* Prints the sibling trees [first, end) of the input as the host prints
 * tokens: one tree as that tree, the trees of a group as that group's stream. */
typedef void (*qb_v1_print)(void* host, qb_u32 first, qb_u32 end, void* sink,
                            qb_v1_text_sink f);

typedef struct qb_v1_input {
  const qb_v1_token* tokens;
  qb_u32 token_count;
  qb_u32 span_count; /* valid span indices: [0, span_count), at least 1 */
  const char* text;
  qb_size text_len;
  void* host;
  qb_v1_print print;
} qb_v1_input;

/* Output operations. Each builds the next token of the expansion, in order,
 * into the innermost open group (or the top level). Texts are offsets and
 * lengths into the output's text buffer. */
enum {
  QB_V1_OP_IDENT = 0,  /* a: text, b: length, c: span. An ordinary identifier. */
  QB_V1_OP_PUNCT = 1,  /* a: character, b: spacing, c: span. */
  QB_V1_OP_OPEN = 2,   /* a: delimiter, c: span. Opens a group. */
  QB_V1_OP_CLOSE = 3,  /* Closes the innermost open group. */
  QB_V1_OP_COPY = 4,   /* a: first, b: end. Copies the input's sibling trees
                        * [a, b), each as the host's own token (span, hygiene). */
  QB_V1_OP_STRING = 5, /* a: text, b: length, c: span. A string literal whose
                        * value is exactly the text. */
  QB_V1_OP_REPEAT = 6, /* a: first, b: end, c: slot. Repeats what the earlier
                        * operations [a, b) built: balanced, with no REPEAT
                        * among them. The core numbers the stretches it repeats
                        * 0, 1, 2, ... in the order of their first REPEAT, and a slot always
                        * names the same stretch, so the host may build each
                        * stretch once and copy it. */
  QB_V1_OP_INTEGER = 7 /* a: value, c: span. An unsuffixed integer literal
                        * (a tuple field's index, `self.0`). */
};

typedef struct qb_v1_op {
  qb_u32 code;
  qb_u32 a;
  qb_u32 b;
  qb_u32 c;
} qb_v1_op;

/* The expansion; the core owns it until qb_v1_output_free. */
typedef struct qb_v1_output {
  const qb_v1_op* ops;
  qb_size op_count;
  const char* text;
  qb_size text_len;
  void* owner;
} qb_v1_output;

/* Everything both sides must agree on, in one list: S(struct) for a struct's
 * size, F(struct, field) for a field's offset and size, K(constant) for a
 * constant's value. */
#define QB_V1_LAYOUT(S, F, K)                                                        \
  S(qb_v1_token) F(qb_v1_token, kind) F(qb_v1_token, delimiter)                      \
  F(qb_v1_token, spacing) F(qb_v1_token, reserved) F(qb_v1_token, ch)                \
  F(qb_v1_token, text) F(qb_v1_token, text_len) F(qb_v1_token, end)                  \
  F(qb_v1_token, span)                                                               \
  S(qb_v1_input) F(qb_v1_input, tokens) F(qb_v1_input, token_count)                  \
  F(qb_v1_input, span_count) F(qb_v1_input, text) F(qb_v1_input, text_len)           \
  F(qb_v1_input, host) F(qb_v1_input, print)                                         \
  S(qb_v1_op) F(qb_v1_op, code) F(qb_v1_op, a) F(qb_v1_op, b) F(qb_v1_op, c)         \
  S(qb_v1_output) F(qb_v1_output, ops) F(qb_v1_output, op_count)                     \
  F(qb_v1_output, text) F(qb_v1_output, text_len) F(qb_v1_output, owner)             \
  K(QB_V1_GROUP) K(QB_V1_IDENT) K(QB_V1_PUNCT) K(QB_V1_LITERAL)                      \
  K(QB_V1_PARENTHESIS) K(QB_V1_BRACE) K(QB_V1_BRACKET) K(QB_V1_NONE)                 \
  K(QB_V1_JOINT) K(QB_V1_ALONE)                                                      \
  K(QB_V1_OP_IDENT) K(QB_V1_OP_PUNCT) K(QB_V1_OP_OPEN) K(QB_V1_OP_CLOSE)             \
  K(QB_V1_OP_COPY) K(QB_V1_OP_STRING) K(QB_V1_OP_REPEAT) K(QB_V1_OP_INTEGER)         \
  K(QB_V1_OK) K(QB_V1_BAD_INPUT) K(QB_V1_FAILED)

/* One entry of the list: for S, the size in `a`; for F, the offset in `a` and
 * the size in `b`; for K, the value in `a`. `name` is "qb_v1_token",
 * "qb_v1_token.kind" or "QB_V1_GROUP". */
typedef struct qb_v1_layout_entry {
  const char* name;
  qb_u32 a;
  qb_u32 b;
} qb_v1_layout_entry;

/* The core's view of QB_V1_LAYOUT, in its order; sets `*count`. */
const qb_v1_layout_entry* qb_v1_layout(qb_size* count) QB_V1_NOEXCEPT;

/* Results of qb_v1_expand. */
enum {
  QB_V1_OK = 0,        /* `*output` holds the expansion */
  QB_V1_BAD_INPUT = 1, /* the records are malformed: out of bounds or badly nested */
  QB_V1_FAILED = 2     /* the core could not finish (out of memory) */
};

/* Expands one `__qb_impl!` invocation. On QB_V1_OK the caller releases
 * `*output` with qb_v1_output_free; otherwise there is nothing to release. */
int qb_v1_expand(const qb_v1_input* input, qb_v1_output* output) QB_V1_NOEXCEPT;

/* Expands one `#[derive(Fields)]`: the input is the item the compiler hands
 * the derive, the output its impls (or one `compile_error!`). Results and
 * ownership as for qb_v1_expand. */
int qb_v1_derive_fields(const qb_v1_input* input, qb_v1_output* output) QB_V1_NOEXCEPT;

void qb_v1_output_free(qb_v1_output* output) QB_V1_NOEXCEPT;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QUIB_HOST_TOKENS_H */
