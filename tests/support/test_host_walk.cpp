// Walks over nested trees (drop, print, view), each with an explicit stack so
// that nesting depth costs heap only.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "test_host_model.hpp"

namespace quib::testing::detail {

void fail(const char* what) noexcept {
  std::fprintf(stderr, "TestHost: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

void fail_handle(const char* kind, uint32_t id) noexcept {
  std::fprintf(stderr, "TestHost: use of a released or unknown %s handle %#x\n", kind, id);
  std::fflush(stderr);
  std::abort();
}

// Releases every children list this tree is the last owner of, level by
// level, so no destructor below ever finds children of its own to drop.
Tree::~Tree() {
  if (!children || children.use_count() != 1) return;
  std::vector<Children> pending;
  pending.push_back(std::move(children));
  while (!pending.empty()) {
    Children last = std::move(pending.back());
    pending.pop_back();
    if (last.use_count() != 1) continue;  // still shared: someone else drops it
    for (Tree& child : *last) {
      if (child.children) pending.push_back(std::move(child.children));
    }
  }
}

const std::vector<Tree>& Tree::kids() const {
  static const std::vector<Tree> kNone;
  return children ? *children : kNone;
}

std::string print_trees(const Tree* first, size_t count) {
  struct Frame {
    const Tree* begin;
    const Tree* next;
    const Tree* end;
    Delimiter delimiter;
    bool top;
  };
  std::string out;
  std::vector<Frame> stack{{first, first, first + count, Delimiter::None, true}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.end) {
      bool empty = f.begin == f.end;
      switch (f.top ? Delimiter::None : f.delimiter) {
        case Delimiter::Parenthesis: out += ')'; break;
        case Delimiter::Bracket: out += ']'; break;
        case Delimiter::Brace: out += empty ? "}" : " }"; break;
        case Delimiter::None: break;
      }
      stack.pop_back();
      continue;
    }
    if (f.next != f.begin) {
      const Tree& prev = f.next[-1];
      if (!(prev.kind == TreeKind::Punct && prev.spacing == Spacing::Joint)) out += ' ';
    }
    const Tree& tree = *f.next++;
    if (tree.kind != TreeKind::Group) {
      out += tree.text;
      continue;
    }
    const std::vector<Tree>& kids = tree.kids();
    bool empty = kids.empty();
    switch (tree.delimiter) {
      case Delimiter::Parenthesis: out += '('; break;
      case Delimiter::Bracket: out += '['; break;
      case Delimiter::Brace: out += empty ? "{" : "{ "; break;
      case Delimiter::None: break;
    }
    stack.push_back({kids.data(), kids.data(), kids.data() + kids.size(), tree.delimiter, false});
  }
  return out;
}

std::vector<TokenView> view_trees(const Tree* first, size_t count) {
  struct Frame {
    const Tree* next;
    const Tree* end;
    std::vector<TokenView>* out;
  };
  std::vector<TokenView> result;
  result.reserve(count);
  std::vector<Frame> stack{{first, first + count, &result}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.end) {
      stack.pop_back();
      continue;
    }
    const Tree& src = *top.next++;
    TokenView view;
    view.kind = src.kind;
    view.text = src.text;
    view.delimiter = src.kind == TreeKind::Group ? src.delimiter : Delimiter::None;
    view.spacing = src.kind == TreeKind::Punct ? src.spacing : Spacing::Alone;
    view.span = src.span;
    top.out->push_back(std::move(view));
    const std::vector<Tree>& kids = src.kids();
    if (!kids.empty()) {
      std::vector<TokenView>* children = &top.out->back().children;
      children->reserve(kids.size());
      stack.push_back({kids.data(), kids.data() + kids.size(), children});
    }
  }
  return result;
}

std::string utf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

// As Rust's Debug for str: quote, backslash and the usual control characters
// get short escapes, other control characters \u{..}; the rest stays as is.
std::string escape_string(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", u);
          out += buf;
        } else {
          out += c;
        }
      }
    }
  }
  return out;
}

}  // namespace quib::testing::detail

namespace quib::testing {

// The member sits after `children`, so it is destroyed first and finds the
// children still alive; it empties them level by level like ~Tree.
TokenViewChildrenDrop::~TokenViewChildrenDrop() {
  auto* view = reinterpret_cast<TokenView*>(reinterpret_cast<char*>(this) -
                                            offsetof(TokenView, children_drop));
  if (view->children.empty()) return;
  std::vector<TokenView> pending = std::move(view->children);
  while (!pending.empty()) {
    TokenView last(std::move(pending.back()));
    pending.pop_back();
    for (TokenView& child : last.children) pending.push_back(std::move(child));
    last.children.clear();
  }
}

}  // namespace quib::testing
