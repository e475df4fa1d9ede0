// Walks over nested trees (print, view, drop), each with an explicit stack so
// that nesting depth costs heap only.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "test_host_model.hpp"

namespace quib::testing::detail {

// Prints the records [first, end), which lie in a flat array with each group followed by its
// contents and naming the index after its last one in `end`. `open` holds the groups entered and
// not yet closed, innermost last.
std::string print_trees(const TestHost::State& state, uint32_t first, uint32_t end) {
  struct Open {
    uint32_t end;
    Delimiter delimiter;
    bool empty;
  };
  std::string out;
  std::vector<Open> open;
  bool first_here = true;   // no space before the first tree of a level
  bool after_joint = false;  // nor after a Joint punct
  for (uint32_t i = first;;) {
    // A loop, since several groups may end at one index, as in `((a))`. It runs before the test
    // for `end`, so groups that close with the range still get their delimiters.
    while (!open.empty() && open.back().end == i) {
      switch (open.back().delimiter) {
        case Delimiter::Parenthesis: out += ')'; break;
        case Delimiter::Bracket: out += ']'; break;
        case Delimiter::Brace: out += open.back().empty ? "}" : " }"; break;
        case Delimiter::None: break;
      }
      open.pop_back();
      // Whatever follows a closed group is spaced as after any tree, even when the group was empty
      // and set `first_here` just before.
      first_here = false;
      after_joint = false;
    }
    if (i == end) return out;
    const qb_v1_token& token = state.tokens[i];
    if (!first_here && !after_joint) out += ' ';
    first_here = false;
    after_joint = false;
    switch (token.kind) {
      case QB_V1_GROUP: {
        const bool empty = token.end == i + 1;
        const auto delimiter = static_cast<Delimiter>(token.delimiter);
        switch (delimiter) {
          case Delimiter::Parenthesis: out += '('; break;
          case Delimiter::Bracket: out += '['; break;
          case Delimiter::Brace: out += empty ? "{" : "{ "; break;
          case Delimiter::None: break;
        }
        open.push_back({token.end, delimiter, empty});
        first_here = true;
        break;
      }
      case QB_V1_PUNCT:
        out += utf8(token.ch);
        after_joint = token.spacing == QB_V1_JOINT;
        break;
      default:
        out.append(state.text, token.text, token.text_len);
    }
    ++i;
  }
}

void view_trees(const TestHost::State& state, uint32_t first, uint32_t end,
                std::vector<TokenView>& out) {
  struct Level {
    uint32_t next;
    uint32_t end;
    std::vector<TokenView>* out;
  };
  std::vector<Level> stack{{first, end, &out}};
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.end) {
      stack.pop_back();
      continue;
    }
    const uint32_t at = level.next;
    const qb_v1_token& token = state.tokens[at];
    // Steps over the whole subtree of a group to the next sibling. For a leaf, `end` must be at +
    // 1, or siblings would be skipped.
    level.next = token.end;
    TokenView view;
    view.kind = static_cast<TreeKind>(token.kind);
    if (token.kind == QB_V1_PUNCT) {
      view.text = utf8(token.ch);
      view.spacing = static_cast<Spacing>(token.spacing);
    } else if (token.kind == QB_V1_GROUP) {
      view.delimiter = static_cast<Delimiter>(token.delimiter);
    } else {
      view.text = state.text.substr(token.text, token.text_len);
    }
    view.span = state.spans[token.span];
    std::vector<TokenView>* siblings = level.out;  // `level` goes if the stack grows
    siblings->push_back(std::move(view));
    if (token.kind == QB_V1_GROUP && token.end > at + 1) {
      // The pointer to `children` stays good although it points into a vector that may grow:
      // nothing is added to `siblings` until this deeper level is finished and popped. An empty
      // group needs no level.
      stack.push_back({at + 1, token.end, &siblings->back().children});
    }
  }
}

// Writes one code point as UTF-8: 0x20AC falls in the three-byte branch and gives E2 82 AC.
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
        // Unsigned, because a negative `char` would pass for a control character, while bytes from
        // 0x80 up, parts of a UTF-8 sequence, must go through unchanged.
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
  // Finds the owner from the member's own address, so this type may only live as the
  // `children_drop` member of a `TokenView`.
  auto* view = reinterpret_cast<TokenView*>(reinterpret_cast<char*>(this) -
                                            offsetof(TokenView, children_drop));
  if (view->children.empty()) return;
  std::vector<TokenView> pending = std::move(view->children);
  while (!pending.empty()) {
    TokenView last(std::move(pending.back()));
    pending.pop_back();
    for (TokenView& child : last.children) pending.push_back(std::move(child));
    // `last` is destroyed at the end of each turn; with `children` empty its own destructor
    // returns at once instead of recursing.
    last.children.clear();
  }
}

}  // namespace quib::testing
