// The test host's own token values and handle tables (private to
// tests/support).
//
// A tree owns its children by value, so a stream is one vector of trees and a
// handle is an index into one of four slabs. Every walk over nested trees
// (lexing, printing, inspecting, dropping) keeps its own stack, so a million
// nested groups cost heap, not machine stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test_host.hpp"

namespace quib::testing::detail {

// Prints `what` and the handle to stderr and aborts: misuse of a handle must
// stop the test at the faulty call, not corrupt a later one.
[[noreturn]] void fail(const char* what) noexcept;
[[noreturn]] void fail_handle(const char* kind, uint32_t id) noexcept;

// A group's children are shared and never changed once the group exists, as
// in rustc: cloning a tree or taking a group's stream copies one level only,
// so walking down N nested groups costs O(N), not O(N^2).
struct Tree;
using Children = std::shared_ptr<std::vector<Tree>>;

struct Tree {
  Tree() = default;
  Tree(Tree&&) noexcept = default;
  Tree(const Tree&) = default;       // shallow: shares the children
  Tree& operator=(Tree&&) = delete;  // would drop the old children recursively
  ~Tree();                           // drops unshared children without recursion

  // The children of a group; empty for any other tree.
  const std::vector<Tree>& kids() const;

  TreeKind kind = TreeKind::Ident;
  Delimiter delimiter = Delimiter::None;  // groups
  Spacing spacing = Spacing::Alone;       // puncts
  char32_t ch = 0;                        // puncts
  SourceSpan span;
  std::string text;   // ident, punct (UTF-8) or literal as printed
  Children children;  // groups (never null for a group)
};

struct Stream {
  std::vector<Tree> trees;
};

struct Iter {
  std::vector<Tree> trees;
  size_t next = 0;
};

// Values behind handles. A handle is (generation << 24) | (index + 1): the
// generation changes whenever a slot is freed, so a stale handle to a reused
// slot is caught too.
template <class T>
class Slab {
 public:
  explicit Slab(const char* name) : name_(name) {}

  uint32_t insert(T value) {
    uint32_t index;
    if (free_.empty()) {
      index = static_cast<uint32_t>(slots_.size());
      if (index >= kMaxIndex) fail("too many live handles");
      slots_.emplace_back();
    } else {
      index = free_.back();
      free_.pop_back();
    }
    Slot& slot = slots_[index];
    slot.value.emplace(std::move(value));
    ++live_;
    return (uint32_t{slot.generation} << 24) | (index + 1);
  }

  T& get(uint32_t id) { return slot(id).value.value(); }
  const T& get(uint32_t id) const { return const_cast<Slab*>(this)->slot(id).value.value(); }

  // Moves the value out and frees the handle.
  T take(uint32_t id) {
    Slot& s = slot(id);
    T value = std::move(*s.value);
    release(s, id);
    return value;
  }

  void erase(uint32_t id) { release(slot(id), id); }

  size_t live() const { return live_; }

 private:
  static constexpr uint32_t kMaxIndex = (1u << 24) - 1;

  struct Slot {
    std::optional<T> value;
    uint8_t generation = 0;
  };

  Slot& slot(uint32_t id) {
    uint32_t index = (id & kMaxIndex) - 1;
    if ((id & kMaxIndex) == 0 || index >= slots_.size() || !slots_[index].value ||
        slots_[index].generation != (id >> 24)) {
      fail_handle(name_, id);
    }
    return slots_[index];
  }

  void release(Slot& s, uint32_t id) {
    s.value.reset();
    ++s.generation;
    free_.push_back((id & kMaxIndex) - 1);
    --live_;
  }

  const char* name_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

// Lexes `source` (the `source_index`-th source) or aborts on malformed input.
Stream lex_source(std::string_view source, uint32_t source_index);

// The printed form of `count` trees from `first`.
std::string print_trees(const Tree* first, size_t count);

// Host-independent views, without recursion.
std::vector<TokenView> view_trees(const Tree* first, size_t count);

// `text` as the body of a string literal: `a"b` -> `a\"b`.
std::string escape_string(std::string_view text);

// `ch` in UTF-8.
std::string utf8(char32_t ch);

}  // namespace quib::testing::detail
