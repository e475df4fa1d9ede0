// The two renderings of replayed trees (render_tokens.hpp).
#include "render_tokens.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quib::testing {
namespace {

// Writes each span's name once, before the first token that carries it.
class SpanWriter {
 public:
  explicit SpanWriter(std::string_view source) : source_(source) {}

  void walk(const std::vector<TokenView>& trees, std::string& out) {
    for (const TokenView& tree : trees) {
      label(tree.span, out);
      if (tree.kind == TreeKind::Group) {
        constexpr const char* kOpen[] = {"(", "{", "[", "«"};
        constexpr const char* kClose[] = {")", "}", "]", "»"};
        const auto d = static_cast<uint32_t>(tree.delimiter) & 3;
        out += std::string(kOpen[d]) + " ";
        walk(tree.children, out);
        // The closing delimiter is the group's, at its span.
        label(tree.span, out);
        out += std::string(kClose[d]) + " ";
        continue;
      }
      out += tree.text;
      if (tree.kind != TreeKind::Punct || tree.spacing == Spacing::Alone) out += " ";
    }
  }

 private:
  std::string name(const SourceSpan& span) const {
    if (span.call_site) return "@c";
    return "@[" + std::string(source_.substr(span.begin, span.end - span.begin)) + "]";
  }

  void label(const SourceSpan& span, std::string& out) {
    std::string now = name(span);
    if (now == last_) return;
    last_ = now;
    out += now + " ";
  }

  std::string_view source_;
  std::string last_;
};

// `inside_copy`: the trees are inside a group already marked as copied, so
// no run in them opens another ⟨.
void copies(const std::vector<TokenView>& trees, bool inside_copy, std::string& out) {
  bool copying = false;
  bool glue = true;  // no space before the next token
  for (const TokenView& tree : trees) {
    const bool copied = !inside_copy && !tree.span.call_site;
    if (copying && !copied) {
      out += "⟩";
      glue = false;
    }
    if (!glue) out += ' ';
    if (copied && !copying) out += "⟨";
    copying = copied;
    if (tree.kind == TreeKind::Group) {
      const char* delimiters = tree.delimiter == Delimiter::Parenthesis ? "()"
                               : tree.delimiter == Delimiter::Bracket   ? "[]"
                               : tree.delimiter == Delimiter::Brace     ? "{}"
                                                                        : "«»";
      out += delimiters[0];
      copies(tree.children, inside_copy || copied, out);
      out += delimiters[1];
    } else {
      out += tree.text;
    }
    glue = tree.kind == TreeKind::Punct && tree.spacing == Spacing::Joint;
  }
  if (copying) out += "⟩";
}

}  // namespace

std::string render_spans(std::string_view source, const std::vector<TokenView>& trees) {
  std::string out;
  SpanWriter(source).walk(trees, out);
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string render_copies(const std::vector<TokenView>& trees) {
  std::string out;
  copies(trees, false, out);
  return out;
}

}  // namespace quib::testing
