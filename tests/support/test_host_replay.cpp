// The test host's output side: an operation list replayed into trees, every
// operation checked first as the shim checks it, so a list the core should
// never produce stops the test at the operation that is wrong.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "test_host.hpp"
#include "test_host_model.hpp"

namespace quib::testing {
namespace {

// Every character rustc accepts as a `Punct`.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";

// An ordinary ASCII identifier, the only kind the core writes: `Quib`,
// `compile_error`, `__a`, `____`, `__0x20`, and `_` (which `Ident::new`
// takes, for the derive's `const _` and `a: _`); never `r#x` or `1a`.
bool is_identifier(std::string_view name) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (name.empty() || !letter(name[0])) return false;
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// Strict UTF-8, as Rust's `str::from_utf8` reads the output's text.
bool is_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    // `min` is the smallest value that needs this many bytes; a smaller one is an overlong form,
    // as E0 80 80 would be for 0, and is refused once decoded.
    uint32_t min = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      n = 1, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      n = 2, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      n = 3, min = 0x10000;
    } else {
      return false;
    }
    if (i + n >= text.size()) return false;  // cut short
    // The mask drops the length bits of the lead byte: 0x1F, 0x0F or 0x07 for n of 1, 2 or 3. For
    // E2 82 AC, 0xE2 leaves 2, and the next bytes make it 0x82 and then 0x20AC.
    uint32_t value = lead & (0x3F >> n);
    for (size_t k = 1; k <= n; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = value << 6 | (next & 0x3F);
    }
    // ED A0 80 decodes to 0xD800, a surrogate, and F4 90 80 80 to 0x110000, so the lead byte's
    // range alone does not settle the matter.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return false;
    i += n + 1;
  }
  return true;
}

// Plays one operation list, front to back, into `top_`, with `open_` as the stack of unfinished
// groups. It only refers to the state and the output's buffers, so both must outlive it, and it is
// good for a single `run`, which moves the result out.
class Replay {
 public:
  Replay(const TestHost::State& state, const qb_v1_output& output)
      : state_(state),
        ops_(output.ops),
        count_(output.op_count),
        text_(output.text, output.text_len) {
    // A null pointer is accepted with a zero count only. Both pointer checks come before
    // `is_utf8`, the first code to read the text.
    if (count_ > 0 && ops_ == nullptr) detail::fail("replay: operations missing");
    if (!text_.empty() && output.text == nullptr) detail::fail("replay: text missing");
    if (!is_utf8(text_)) detail::fail("replay: the output's text is not UTF-8");
  }

  std::vector<TokenView> run() {
    for (uint32_t at = 0; at < count_; ++at) apply(at);
    if (!open_.empty()) detail::failf("replay: %zu groups left open", open_.size());
    return std::move(top_);
  }

 private:
  struct Stretch {
    uint32_t first;
    uint32_t end;
  };

  // The attribute's 3 and 4 count the implicit `this` as argument 1, so `format` is the third. A
  // message longer than 511 characters is cut, not overrun.
  [[noreturn]] void bad(uint32_t at, const char* format, ...) QUIB_TEST_PRINTF(3, 4) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    const qb_v1_op& op = ops_[at];
    detail::failf("replay: op %u {%u, %u, %u, %u}: %s", at, op.code, op.a, op.b, op.c, message);
  }

  // The reference goes stale as soon as `open_` grows or shrinks, so callers use it at once.
  std::vector<TokenView>& here() { return open_.empty() ? top_ : open_.back().children; }

  std::string_view text(uint32_t at) {
    const qb_v1_op& op = ops_[at];
    // The sum is taken in 64 bits: in 32, a = 0xFFFFFFFF with b = 2 would wrap to 1 and could
    // pass.
    if (uint64_t{op.a} + op.b > text_.size()) bad(at, "text outside the %zu bytes", text_.size());
    return text_.substr(op.a, op.b);
  }

  SourceSpan span(uint32_t at) {
    const uint32_t index = ops_[at].c;
    if (index >= state_.spans.size()) bad(at, "span outside the %zu spans", state_.spans.size());
    return state_.spans[index];
  }

  void leaf(TreeKind kind, std::string text, Spacing spacing, SourceSpan span) {
    TokenView view;
    view.kind = kind;
    view.text = std::move(text);
    view.spacing = spacing;
    view.span = span;
    here().push_back(std::move(view));
  }

  void apply(uint32_t at) {
    const qb_v1_op& op = ops_[at];
    switch (op.code) {
      case QB_V1_OP_IDENT: {
        const std::string_view name = text(at);
        if (!is_identifier(name)) {
          bad(at, "`%.*s` is not an identifier", static_cast<int>(name.size()), name.data());
        }
        return leaf(TreeKind::Ident, std::string(name), Spacing::Alone, span(at));
      }
      case QB_V1_OP_PUNCT:
        // The range test comes first because the cast keeps the low byte only: 0x12B would turn
        // into `+` and be found.
        if (op.a >= 0x80 || kPunctChars.find(static_cast<char>(op.a)) == std::string_view::npos) {
          bad(at, "not a punct character");
        }
        if (op.b > QB_V1_ALONE) bad(at, "unknown spacing");
        return leaf(TreeKind::Punct, detail::utf8(op.a), static_cast<Spacing>(op.b), span(at));
      case QB_V1_OP_OPEN: {
        if (op.a > QB_V1_NONE) bad(at, "unknown delimiter");
        TokenView group;
        group.kind = TreeKind::Group;
        group.delimiter = static_cast<Delimiter>(op.a);
        group.span = span(at);
        open_.push_back(std::move(group));
        return;
      }
      case QB_V1_OP_CLOSE: {
        if (open_.empty()) bad(at, "closes no group");
        // Taken off the stack before `here()` is asked, which then names the parent's children, or
        // `top_` for an outermost group.
        TokenView group = std::move(open_.back());
        open_.pop_back();
        here().push_back(std::move(group));
        return;
      }
      case QB_V1_OP_COPY:
        if (const char* problem = state_.trees_problem(op.a, op.b)) {
          bad(at, "copies [%u, %u), which %s of the %zu records", op.a, op.b, problem,
              state_.tokens.size());
        }
        // Copied trees keep the spans of their own records; `op.c` is not read for this code.
        return detail::view_trees(state_, op.a, op.b, here());
      case QB_V1_OP_STRING:
        return leaf(TreeKind::Literal, "\"" + detail::escape_string(text(at)) + "\"",
                    Spacing::Alone, span(at));
      case QB_V1_OP_REPEAT:
        return repeat(at);
      case QB_V1_OP_INTEGER:
        return leaf(TreeKind::Literal, std::to_string(op.a), Spacing::Alone, span(at));
    }
    bad(at, "unknown code");
  }

  // The stretch a slot names is checked at its first repeat; every repeat
  // then builds it again in place.
  void repeat(uint32_t at) {
    const qb_v1_op& op = ops_[at];
    const uint32_t first = op.a, end = op.b, slot = op.c;
    if (slot < slots_.size()) {
      const Stretch& known = slots_[slot];
      if (known.first != first || known.end != end) {
        bad(at, "slot %u named [%u, %u) before", slot, known.first, known.end);
      }
    } else {
      // Slots are numbered by first use, 0, then 1, and so on, which lets the vector's size tell a
      // new slot from a known one.
      if (slot != slots_.size()) bad(at, "slot out of order: the next new slot is %zu", slots_.size());
      if (first >= end || end > at) bad(at, "not a stretch of earlier operations");
      uint32_t depth = 0;
      for (uint32_t i = first; i < end; ++i) {
        const uint32_t code = ops_[i].code;
        // Without this rule `apply` and `repeat` could call each other deeper than one level.
        if (code == QB_V1_OP_REPEAT) bad(at, "the stretch holds a repeat (op %u)", i);
        if (code == QB_V1_OP_OPEN) ++depth;
        // `depth` is tested before it is lowered, so a CLOSE at depth 0 is caught before the count
        // could wrap.
        if (code == QB_V1_OP_CLOSE && depth-- == 0) bad(at, "the stretch closes a group it did not open");
      }
      if (depth != 0) bad(at, "the stretch leaves a group open");
      slots_.push_back(Stretch{first, end});
    }
    // An error in here is reported under the index of the original operation, not of the repeat.
    for (uint32_t i = first; i < end; ++i) apply(i);
  }

  const TestHost::State& state_;
  const qb_v1_op* ops_;
  size_t count_;
  std::string_view text_;
  std::vector<TokenView> top_;
  std::vector<TokenView> open_;  // groups being built, innermost last
  std::vector<Stretch> slots_;
};

}  // namespace

std::vector<TokenView> TestHost::replay(const qb_v1_output& output) const {
  return Replay(*state_, output).run();
}

std::vector<TokenView> TestHost::replay(const Output& output) const {
  const qb_v1_output flat{output.ops().data(), output.ops().size(), output.text().data(),
                          output.text().size(), nullptr};
  return replay(flat);
}

}  // namespace quib::testing
