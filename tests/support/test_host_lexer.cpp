// The test host's lexer: Rust-like source text to records, one explicit stack
// of open groups instead of recursion.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "test_host_model.hpp"

namespace quib::testing::detail {
namespace {

constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";

// « and » in UTF-8: the delimiters of an invisible group.
constexpr std::string_view kOpenNone = "\xC2\xAB";
constexpr std::string_view kCloseNone = "\xC2\xBB";

class Lexer {
 public:
  explicit Lexer(TreeWriter::Emitter& out) : out_(out), src_(out.source()) {}

  void run() {
    while (pos_ < src_.size()) step();
    if (!open_.empty()) error("unclosed delimiter", open_.back().begin);
  }

 private:
  struct Open {
    char close = 0;  // ')', ']', '}', or 0 for »
    size_t begin = 0;
  };

  // The byte at `i`, or 0 past the end.
  char at(size_t i) const { return i < src_.size() ? src_[i] : '\0'; }
  bool starts(size_t i, std::string_view s) const { return src_.substr(i).substr(0, s.size()) == s; }

  bool ident_start(size_t i) const {
    unsigned char c = static_cast<unsigned char>(at(i));
    if (c >= 0x80) return !starts(i, kOpenNone) && !starts(i, kCloseNone);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }
  bool ident_continue(size_t i) const {
    char c = at(i);
    return ident_start(i) || (c >= '0' && c <= '9');
  }
  size_t ident_end(size_t i) const {
    while (ident_continue(i)) ++i;
    return i;
  }

  [[noreturn]] void error(const char* what, size_t at_byte) const {
    std::fprintf(stderr, "TestHost::lex: %s at byte %zu: \"%.*s\"\n", what, at_byte,
                 static_cast<int>(src_.size()), src_.data());
    fail("malformed test source");
  }

  // Appends a leaf to the innermost open group; a punct that directly
  // follows another punct makes that one Joint.
  void push(TreeKind kind, size_t begin, size_t end, Spacing spacing = Spacing::Alone) {
    if (kind == TreeKind::Punct) {
      qb_v1_token* prev = out_.previous();
      if (prev != nullptr && prev->kind == QB_V1_PUNCT && out_.span_of(*prev).end == begin) {
        prev->spacing = QB_V1_JOINT;
      }
    }
    const std::string_view text = src_.substr(begin, end - begin);
    const char32_t ch = kind == TreeKind::Punct ? static_cast<unsigned char>(src_[begin]) : 0;
    out_.leaf(kind, text, ch, spacing, static_cast<uint32_t>(begin), static_cast<uint32_t>(end));
  }

  void step() {
    char c = src_[pos_];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      ++pos_;
    } else if (starts(pos_, "//")) {
      while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
    } else if (starts(pos_, "/*")) {
      skip_block_comment();
    } else if (c == '(' || c == '[' || c == '{' || starts(pos_, kOpenNone)) {
      open_group();
    } else if (c == ')' || c == ']' || c == '}' || starts(pos_, kCloseNone)) {
      close_group();
    } else {
      token();
    }
  }

  // Block comments nest, as in Rust.
  void skip_block_comment() {
    size_t begin = pos_;
    int depth = 0;
    do {
      if (pos_ >= src_.size()) error("unterminated block comment", begin);
      if (starts(pos_, "/*")) {
        ++depth;
        pos_ += 2;
      } else if (starts(pos_, "*/")) {
        --depth;
        pos_ += 2;
      } else {
        ++pos_;
      }
    } while (depth > 0);
  }

  void open_group() {
    Open open;
    open.begin = pos_;
    Delimiter delimiter = Delimiter::None;
    switch (src_[pos_]) {
      case '(': delimiter = Delimiter::Parenthesis, open.close = ')'; break;
      case '[': delimiter = Delimiter::Bracket, open.close = ']'; break;
      case '{': delimiter = Delimiter::Brace, open.close = '}'; break;
      default: break;
    }
    pos_ += open.close == 0 ? kOpenNone.size() : 1;
    open_.push_back(open);
    out_.open(delimiter, static_cast<uint32_t>(open.begin));
  }

  void close_group() {
    char close = src_[pos_] == '\xC2' ? 0 : src_[pos_];
    if (open_.empty() || open_.back().close != close) error("unbalanced delimiter", pos_);
    pos_ += close == 0 ? kCloseNone.size() : 1;
    open_.pop_back();
    out_.close(static_cast<uint32_t>(pos_));
  }

  void token() {
    size_t begin = pos_;
    char c = src_[pos_];
    if (starts(pos_, "$crate") && !ident_continue(pos_ + 6)) {
      pos_ += 6;
      push(TreeKind::Ident, begin, pos_);
    } else if (ident_start(pos_)) {
      word();
    } else if (c == '"') {
      pos_ = quoted_end(pos_);
      push(TreeKind::Literal, begin, pos_);
    } else if (c == '\'') {
      quote();
    } else if (c >= '0' && c <= '9') {
      pos_ = number_end(pos_);
      push(TreeKind::Literal, begin, pos_);
    } else if (kPunctChars.find(c) != std::string_view::npos) {
      ++pos_;
      push(TreeKind::Punct, begin, pos_);
    } else {
      error("unexpected character", pos_);
    }
  }

  // An identifier, a raw identifier, or a prefixed literal (b"", br#""#, c"",
  // cr"", r"", b'x').
  void word() {
    size_t begin = pos_;
    size_t end = ident_end(pos_);
    std::string_view w = src_.substr(begin, end - begin);
    char next = at(end);
    bool raw_prefix = w == "r" || w == "br" || w == "cr";
    if (raw_prefix && (next == '"' || (next == '#' && raw_string_follows(end)))) {
      pos_ = raw_end(end);
      push(TreeKind::Literal, begin, pos_);
    } else if (w == "r" && next == '#' && ident_start(end + 1)) {
      pos_ = ident_end(end + 1);
      push(TreeKind::Ident, begin, pos_);
    } else if ((w == "b" || w == "c") && next == '"') {
      pos_ = quoted_end(end);
      push(TreeKind::Literal, begin, pos_);
    } else if (w == "b" && next == '\'') {
      size_t close = char_end(end);
      if (close == 0) error("malformed byte literal", begin);
      pos_ = close;
      push(TreeKind::Literal, begin, pos_);
    } else {
      pos_ = end;
      push(TreeKind::Ident, begin, pos_);
    }
  }

  bool raw_string_follows(size_t i) const {
    while (at(i) == '#') ++i;
    return at(i) == '"';
  }

  // Past the suffix of a literal that ends before `i`: "a"x, 5u8.
  size_t suffix_end(size_t i) const { return ident_start(i) ? ident_end(i) : i; }

  // `i` at the opening quote; a backslash skips the character after it.
  size_t quoted_end(size_t i) const {
    size_t begin = i++;
    while (i < src_.size() && src_[i] != '"') i += src_[i] == '\\' ? 2 : 1;
    if (i >= src_.size()) error("unterminated string", begin);
    return suffix_end(i + 1);
  }

  // `i` at the first `#` or the quote after the `r`.
  size_t raw_end(size_t i) const {
    size_t begin = i;
    size_t hashes = 0;
    while (at(i) == '#') ++i, ++hashes;
    if (at(i) != '"') error("malformed raw string", begin);
    std::string close = "\"" + std::string(hashes, '#');
    size_t found = src_.find(close, i + 1);
    if (found == std::string_view::npos) error("unterminated raw string", begin);
    return suffix_end(found + close.size());
  }

  // `i` at the opening `'`: the end of a char literal, or 0 if none is there.
  size_t char_end(size_t i) const {
    size_t j = i + 1;
    if (at(j) == '\\') {
      j += 2;
      while (j < src_.size() && src_[j] != '\'' && src_[j] != '\n') ++j;
    } else {
      j += utf8_length(j);
    }
    return at(j) == '\'' && j > i + 1 ? suffix_end(j + 1) : 0;
  }

  size_t utf8_length(size_t i) const {
    unsigned char c = static_cast<unsigned char>(at(i));
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return i + n <= src_.size() ? n : 1;
  }

  // A char literal 'a', or a lifetime 'a: the punct ' (Joint, spanning the
  // whole lifetime, as rustc gives it) and the identifier.
  void quote() {
    size_t begin = pos_;
    if (size_t end = char_end(pos_)) {
      pos_ = end;
      push(TreeKind::Literal, begin, pos_);
      return;
    }
    if (!ident_start(pos_ + 1)) error("malformed char literal", begin);
    size_t end = ident_end(pos_ + 1);
    push(TreeKind::Punct, begin, end, Spacing::Joint);
    pos_ = end;
    push(TreeKind::Ident, begin + 1, end);
  }

  // Decimal numbers take a fraction (1.5, but not the `1.` of `1..2` or
  // `1.max`) and an exponent (1e3, 2.5E-4); 0x, 0o, 0b take every identifier
  // character after them. Any suffix follows.
  size_t number_end(size_t i) const {
    if (at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'o' || at(i + 1) == 'b')) {
      return ident_end(i + 2);
    }
    auto digits = [&](size_t j) {
      while ((at(j) >= '0' && at(j) <= '9') || at(j) == '_') ++j;
      return j;
    };
    i = digits(i);
    if (at(i) == '.' && at(i + 1) != '.' && !ident_start(i + 1)) i = digits(i + 1);
    if (at(i) == 'e' || at(i) == 'E') {
      size_t j = i + 1;
      if (at(j) == '+' || at(j) == '-') ++j;
      while (at(j) == '_') ++j;
      if (at(j) >= '0' && at(j) <= '9') i = digits(j);
    }
    return suffix_end(i);
  }

  TreeWriter::Emitter& out_;
  std::string_view src_;  // the source `out_` keeps; no other source is added meanwhile
  size_t pos_ = 0;
  std::vector<Open> open_;
};

}  // namespace

void lex_source(TreeWriter::Emitter& out) { Lexer(out).run(); }

}  // namespace quib::testing::detail
