/*
 * Reads an expansion's token trees from left to right and either collects what they spell or names
 * the first mismatch. check_expansion picks the form from the number of trees, then has Checker
 * read the types one after another, gathering from the tuple in each both its bytes and a string
 * for its shape. That shape must equal the one layout() derives from the byte count alone, so a
 * text split differently is refused even when its bytes are right. The checks share an index that
 * moves past what has matched; after a mismatch its position means nothing, so callers return at
 * once.
 */
#include "expansion_check.hpp"

#include <cstdio>

namespace quib::fuzz {
namespace {

// -1 when `name` is not one of the 256 marker names.
int marker_byte(const std::string& name) {
  auto short_name = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  // Each byte has one accepted spelling, so two names can't stand for the same byte. `__A` gives
  // 65 and `__0x0A` gives 10, while `__0x0a` is refused because hex() takes uppercase digits only.
  if (name == "____") return '_';
  if (name.size() == 3 && name.compare(0, 2, "__") == 0 && short_name(name[2])) return name[2];
  if (name.size() != 6 || name.compare(0, 4, "__0x") != 0) return -1;
  auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  int hi = hex(name[4]), lo = hex(name[5]);
  if (hi < 0 || lo < 0) return -1;
  int b = hi * 16 + lo;
  if (b == '_' || short_name(char(b))) return -1;  // those have short names only
  return b;
}

bool is_punct(const TokenView& t, char c, Spacing spacing) {
  return t.kind == TreeKind::Punct && t.text == std::string(1, c) && t.spacing == spacing;
}

bool is_paren(const TokenView& t) {
  return t.kind == TreeKind::Group && t.delimiter == Delimiter::Parenthesis;
}

class Checker {
 public:
  explicit Checker(const std::vector<TokenView>& path) : path_(path) {}

  // Matches `P :: name` at `i` in `v` (advancing `i`); -1 if it is not there.
  int marker(const std::vector<TokenView>& v, size_t& i, const SourceSpan& s) {
    if (!prefix(v, i, s)) return -1;
    if (i >= v.size() || v[i].kind != TreeKind::Ident || !(v[i].span == s)) return -1;
    int b = marker_byte(v[i].text);
    if (b >= 0) ++i;
    return b;
  }

  // `P : :` with both colons Joint at `s`.
  bool prefix(const std::vector<TokenView>& v, size_t& i, const SourceSpan& s) {
    // Counting the path and both colons up front lets the two loops below index `v` without
    // further bounds checks.
    if (i + path_.size() + 2 > v.size()) return false;
    for (const TokenView& p : path_) {
      if (!same_tokens(p, v[i++])) return false;
    }
    for (int k = 0; k < 2; ++k, ++i) {
      if (!is_punct(v[i], ':', Spacing::Joint) || !(v[i].span == s)) return false;
    }
    return true;
  }

  bool comma(const std::vector<TokenView>& v, size_t& i, const SourceSpan& s) {
    if (i >= v.size() || !is_punct(v[i], ',', Spacing::Alone) || !(v[i].span == s)) return false;
    ++i;
    return true;
  }

  // A tuple of the layout: appends its bytes to `bytes` and its shape to `shape`.
  std::string tuple(const TokenView& g, const SourceSpan& s, std::string& bytes, std::string& shape) {
    if (!is_paren(g) || !(g.span == s)) return "tuple is not a parenthesis group at the record span";
    const std::vector<TokenView>& v = g.children;
    if (v.empty()) {
      shape += "()";
      return "";
    }
    // A leaf also begins with a group when the path itself does. It is told from a nested tuple by
    // the path's first tree at the front and a colon right after the path's length; a nested tuple
    // holds only groups and commas, so it has no colon there. The size test must come before the
    // indexing.
    if (v[0].kind == TreeKind::Group && (path_.empty() || !same_tokens(path_[0], v[0]) ||
                                         v.size() < path_.size() + 1 ||
                                         v[path_.size()].kind != TreeKind::Punct ||
                                         v[path_.size()].text != ":")) {
      shape += "(";
      for (size_t i = 0; i < v.size();) {
        // The recursion appends to the same two strings, so the bytes come out in reading order
        // however deep the leaves lie.
        std::string e = tuple(v[i++], s, bytes, shape);
        if (!e.empty()) return e;
        if (!comma(v, i, s)) return "element of a nested tuple not followed by `,`";
        shape += ",";
      }
      shape += ")";
      return "";
    }
    size_t count = 0;
    for (size_t i = 0; i < v.size(); ++count) {
      int b = marker(v, i, s);
      if (b < 0) return "malformed byte marker in a leaf";
      bytes += char(b);
      if (!comma(v, i, s)) return "byte marker not followed by `,`";
    }
    // No limit on the leaf is applied here: nine markers in one leaf give `L9`, which type() then
    // refuses because nine bytes must be `(L8,L1,)`.
    shape += "L" + std::to_string(count);
    return "";
  }

  // `P :: Quib < T >` at `i`.
  std::string type(const std::vector<TokenView>& v, size_t& i, Expansion* out) {
    if (i + path_.size() + 2 >= v.size()) return "type too short";
    // The first colon after the path sets the record span that the rest of the type must carry.
    // The path's own trees keep their spans and are compared with `path_` instead. The length test
    // above makes this index valid.
    const SourceSpan s = v[i + path_.size()].span;
    if (!prefix(v, i, s)) return "type does not start with the path prefix and `::`";
    if (i + 4 > v.size()) return "type too short";
    if (v[i].kind != TreeKind::Ident || v[i].text != "Quib" || !(v[i].span == s)) return "no `Quib`";
    if (!is_punct(v[i + 1], '<', Spacing::Alone) || !(v[i + 1].span == s)) return "no `<`";
    if (!is_punct(v[i + 3], '>', Spacing::Alone) || !(v[i + 3].span == s)) return "no `>`";
    std::string bytes, shape;
    std::string e = tuple(v[i + 2], s, bytes, shape);
    if (!e.empty()) return e;
    if (shape != expected_layout(bytes.size())) {
      return "layout " + shape.substr(0, 200) + " is not " + expected_layout(bytes.size()).substr(0, 200);
    }
    i += 4;
    out->texts.push_back(std::move(bytes));
    out->spans.push_back(s);
    return "";
  }

 private:
  // Held by reference, so the path vector must outlive the checker.
  const std::vector<TokenView>& path_;
};

void layout(uint64_t n, std::string& out) {
  if (n == 0) {
    out += "()";
    return;
  }
  if (n <= 8) {
    out += "L" + std::to_string(n);
    return;
  }
  // `c` ends as the smallest power of eight, from 8 up, for which eight pieces can hold `n` bytes.
  // For 64 it stays 8 and gives eight `L8`; for 65 it becomes 64, so the pieces are a nested tuple
  // of 64 bytes and then `L1`.
  uint64_t c = 8;
  while (c * 8 < n) c *= 8;
  out += "(";
  for (uint64_t at = 0; at < n; at += c) {
    layout(n - at < c ? n - at : c, out);
    out += ",";
  }
  out += ")";
}

}  // namespace

std::string expected_layout(uint64_t n) {
  std::string out;
  layout(n, out);
  return out;
}

bool same_tokens(const TokenView& a, const TokenView& b) {
  if (a.kind != b.kind || a.text != b.text || !(a.span == b.span)) return false;
  if (a.kind == TreeKind::Punct && a.spacing != b.spacing) return false;
  if (a.kind != TreeKind::Group) return true;
  // The child counts must agree before the loop below indexes both lists.
  if (a.delimiter != b.delimiter || a.children.size() != b.children.size()) return false;
  for (size_t i = 0; i < a.children.size(); ++i) {
    if (!same_tokens(a.children[i], b.children[i])) return false;
  }
  return true;
}

std::string check_expansion(const std::vector<TokenView>& out, const std::vector<TokenView>& path,
                            Expansion* result) {
  *result = Expansion();
  // Three trees can only be an error: a tuple is one tree, a type at least six.
  if (out.size() == 3) {
    if (out[0].kind != TreeKind::Ident || out[0].text != "compile_error") return "three trees but no compile_error";
    const SourceSpan s = out[0].span;
    if (!is_punct(out[1], '!', Spacing::Alone) || !(out[1].span == s)) return "no `!` after compile_error";
    if (!is_paren(out[2]) || !(out[2].span == s) || out[2].children.size() != 1 ||
        out[2].children[0].kind != TreeKind::Literal || !(out[2].children[0].span == s)) {
      return "compile_error without `( \"message\" )` at its span";
    }
    result->is_error = true;
    result->message_literal = out[2].children[0].text;
    result->error_span = s;
    return "";
  }
  Checker checker(path);
  if (out.size() == 1) {  // a tuple of types at the call site
    if (!is_paren(out[0]) || !out[0].span.call_site) return "tuple of types is not `( ... )` at the call site";
    const std::vector<TokenView>& v = out[0].children;
    // An empty tuple passes this test and the loop, leaving no texts: that is the form for zero
    // records.
    if (v.size() == 1) return "a tuple holding one tree";
    for (size_t i = 0; i < v.size();) {
      std::string e = checker.type(v, i, result);
      if (!e.empty()) return e;
      // type() has just pushed its span, so back() is the one this comma must carry.
      if (!checker.comma(v, i, result->spans.back())) return "type in the tuple not followed by `,` at its span";
    }
    if (result->texts.size() == 1) return "one record wrapped in a tuple";
    return "";
  }
  // An expansion with no trees also ends up here, and type() refuses it as too short.
  size_t i = 0;
  std::string e = checker.type(out, i, result);
  if (!e.empty()) return e;
  if (i != out.size()) return "trees after the single type";
  return "";
}

}  // namespace quib::fuzz
