// Reading string specifications: each form's text and span, each message with
// its span, what a call consumes, and nesting far deeper than any stack.
//
// Rows mark spans in their source with ⟨ ⟩ (removed before lexing): one pair
// per record of a good row, one around the offending token of a bad row, none
// when the error is at the call site. « » is an invisible group.
#include <gtest/gtest.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../support/host_fixture.hpp"
#include "non_syn_parsing.hpp"

namespace quib {
namespace {

using testing::HostTest;

constexpr std::string_view kOpen = "⟨";
constexpr std::string_view kClose = "⟩";
constexpr std::string_view kCallSite = "<call site>";
constexpr std::string_view kExpectedSpec =
    "Expected one of: string literal, integer literal, identifier\nFound: ";

struct Marked {
  std::string plain;                                  // what is lexed
  std::vector<std::pair<uint32_t, uint32_t>> spans;   // in order of opening
};

Marked strip_marks(std::string_view source) {
  Marked out;
  std::vector<size_t> open;
  for (size_t i = 0; i < source.size();) {
    if (source.substr(i, kOpen.size()) == kOpen) {
      open.push_back(out.spans.size());
      out.spans.push_back({static_cast<uint32_t>(out.plain.size()), 0});
      i += kOpen.size();
    } else if (source.substr(i, kClose.size()) == kClose) {
      out.spans[open.back()].second = static_cast<uint32_t>(out.plain.size());
      open.pop_back();
      i += kClose.size();
    } else {
      out.plain += source[i++];
    }
  }
  return out;
}

std::string mark(std::string_view plain, uint32_t begin, uint32_t end) {
  return std::string(plain.substr(0, begin)) + std::string(kOpen) +
         std::string(plain.substr(begin, end - begin)) + std::string(kClose) +
         std::string(plain.substr(end));
}

// Where `span` lies, shown as the source with that one span marked.
std::string shown(const testing::TestHost& host, Span span, std::string_view plain) {
  testing::SourceSpan where = host.where(span);
  if (where.call_site) return std::string(kCallSite);
  return mark(plain, where.begin, where.end);
}

struct Reading {
  std::vector<std::string> texts;
  std::vector<std::string> spans;  // shown as by `shown`
  std::optional<std::string> error;
  std::string error_span;
};

// Calls parse_quib until end of input or the first error, as the driver does.
Reading read_all(testing::TestHost& host, TokenIter& iter, std::string_view plain) {
  Reading out;
  for (;;) {
    Result<Option<Quib>> next = parse_quib(iter);
    if (!next) {
      out.error = to_std(next.error().message);
      out.error_span = shown(host, next.error().span, plain);
      return out;
    }
    if (!next.value()) return out;
    out.texts.push_back(to_std(next.value()->text));
    out.spans.push_back(shown(host, next.value()->span, plain));
  }
}

class ParseQuibTest : public HostTest {
 protected:
  Reading read(const Marked& marked) {
    TokenIter iter = host.lex(marked.plain).into_iter();
    return read_all(host, iter, marked.plain);
  }
};

struct GoodRow {
  std::string_view source;
  std::vector<std::string_view> texts;
};

TEST_F(ParseQuibTest, EachFormYieldsItsTextAndSpan) {
  const GoodRow rows[] = {
      {"", {}},
      {R"(⟨"ab"⟩)", {"ab"}},
      {R"(⟨""⟩)", {""}},
      {R"(⟨r#"a"b"#⟩)", {"a\"b"}},
      {"⟨0x41⟩", {"65"}},
      {"⟨foo⟩", {"foo"}},
      {"⟨r#type⟩", {"type"}},
      {"⟨r#concat⟩ ⟨r#stringify⟩", {"concat", "stringify"}},  // raw: plain text
      {"⟨Concat⟩", {"Concat"}},                                // the match is exact
      {"⟨$crate⟩", {"$crate"}},
      {R"(⟨"a"⟩ ⟨b⟩ ⟨1⟩)", {"a", "b", "1"}},                   // no separators at the top
      // concat!: the group's span; one trailing comma; parts' spans dropped.
      {"concat!⟨()⟩", {""}},
      {R"(concat!⟨("a", "b",)⟩)", {"ab"}},
      {R"(concat!⟨(a, 1, r"x", "\x41")⟩)", {"a1xA"}},
      {R"(concat!⟨(concat!("a", "b"), "c")⟩)", {"abc"}},
      {R"(concat!⟨(stringify!(x y), «"z"»)⟩)", {"x yz"}},
      {R"(concat!⟨("a", «», "b")⟩ ⟨"c"⟩)", {"a", "c"}},        // «» ends the body
      // stringify!: the host's printing; the inside is never parsed.
      {"stringify!⟨()⟩", {""}},
      {"stringify!⟨(, ,)⟩", {", ,"}},
      {"stringify!⟨(concat!(-))⟩", {"concat ! (-)"}},  // as the host prints it
      // Invisible groups: the first specification inside, with its own span.
      {R"(«⟨"a"⟩»)", {"a"}},
      {R"(«⟨"a"⟩ "b"» «⟨"c"⟩, -»)", {"a", "c"}},              // the rest is never read
      {R"(«««⟨x⟩»»»)", {"x"}},
      {R"(«concat!⟨("a", «"b"»)⟩»)", {"ab"}},
      {R"(⟨"a"⟩ «» "b")", {"a"}},                              // «» is the end of input
  };
  for (const GoodRow& row : rows) {
    Marked marked = strip_marks(row.source);
    Reading got = read(marked);
    EXPECT_EQ(got.error, std::nullopt) << row.source << " at " << got.error_span;
    ASSERT_EQ(got.texts.size(), row.texts.size()) << row.source;
    ASSERT_EQ(marked.spans.size(), row.texts.size()) << "row marks one span per record";
    for (size_t i = 0; i < row.texts.size(); ++i) {
      EXPECT_EQ(got.texts[i], row.texts[i]) << row.source;
      EXPECT_EQ(got.spans[i], mark(marked.plain, marked.spans[i].first, marked.spans[i].second))
          << row.source;
    }
  }
}

struct BadRow {
  std::string_view source;
  std::string message;
};

TEST_F(ParseQuibTest, EachFailureHasItsMessageAndSpan) {
  const std::string spec(kExpectedSpec);
  const BadRow rows[] = {
      {"⟨,⟩", spec + ","},
      {"⟨-⟩1", spec + "-"},                                  // a negative number
      {R"(⟨("a")⟩)", spec + R"(("a"))"},                     // the whole group
      {R"(⟨["a", "b"]⟩)", spec + R"(["a" , "b"])"},  // as the host prints it
      {"⟨{ x }⟩", spec + "{ x }"},
      {R"("a"⟨,⟩ "b")", spec + ","},                         // commas only inside concat!
      {R"(«⟨,⟩ "a"»)", spec + ","},
      // After `concat` / `stringify`.
      {"concat", "Expected some token"},
      {"stringify", "Expected some token"},
      {R"(«concat» !("a"))", "Expected some token"},         // `!` is looked for inside «»
      {R"(stringify ⟨"x"⟩)", R"(Expected `!`, found `"x"`)"},
      {"concat ⟨,⟩", "Expected `!`, found `,`"},
      {"concat⟨!⟩", "Expected `( ..... )` after `!`"},
      {R"(concat⟨!⟩[ "a" ])", "Expected `( ..... )` after `!`"},
      {R"(concat⟨!⟩{ "a" })", "Expected `( ..... )` after `!`"},
      {R"(concat⟨!⟩ "a")", "Expected `( ..... )` after `!`"},
      {R"(stringify⟨!⟩ «("a")»)", "Expected `( ..... )` after `!`"},
      // Inside a concat! body.
      {R"(concat!("a",⟨,⟩ "b"))", spec + ","},
      {R"(concat!(⟨,⟩ "a"))", spec + ","},
      {R"(concat!("a" ⟨"b"⟩))", R"(Expected `,`, found `"b"`)"},
      {R"(concat!("a"⟨;⟩ "b"))", "Expected `,`, found `;`"},
      {R"(concat!("a" ⟨«»⟩))", "Expected `,`, found ``"},
      {"concat!(concat!(concat!(⟨-⟩)))", spec + "-"},
      {"concat!(x, concat)", "Expected some token"},
      // The literal decoders' errors pass through unchanged.
      {R"(concat!("a", ⟨"\q"⟩))", R"(Error: invalid escape    After: "\q)"},
      {"⟨5u8⟩", "could not parse as integer literal: 5u8"},
      {"concat!(⟨'c'⟩)", "could not parse as integer literal: 'c'"},
      {R"(⟨b"x"⟩)", R"(could not parse as integer literal: b"x")"},
  };
  for (const BadRow& row : rows) {
    Marked marked = strip_marks(row.source);
    Reading got = read(marked);
    EXPECT_EQ(got.error, row.message) << row.source;
    ASSERT_LE(marked.spans.size(), 1u) << "row marks the error only";
    const std::string want_span =
        marked.spans.empty() ? std::string(kCallSite)
                             : mark(marked.plain, marked.spans[0].first, marked.spans[0].second);
    EXPECT_EQ(got.error_span, want_span) << row.source;
  }
}

struct ConsumedRow {
  std::string_view source;
  std::string_view next;  // what the iterator yields after the calls, "" for nothing
};

// A success consumes its specification exactly; a failure consumes up to and
// including the offending token, and nothing after it.
TEST_F(ParseQuibTest, CallsConsumeExactlyWhatTheyRead) {
  const ConsumedRow rows[] = {
      {R"(concat!("a") "b")", ""},                    // read in two calls
      {R"("a" «» "b")", R"("b")"},                    // «» ends it; "b" is left
      {R"(, "a")", R"("a")"},
      {R"(concat "x" "y")", R"("y")"},
      {R"(concat! "a" "b")", R"("b")"},
      {R"(concat!("a" "b" "c") "d")", R"("d")"},      // the whole group went
      {R"(«concat» "a")", R"("a")"},
      {R"(-1)", "1"},
  };
  for (const ConsumedRow& row : rows) {
    TokenIter iter = host.lex(row.source).into_iter();
    Reading got = read_all(host, iter, row.source);
    Option<TokenTree> next = iter.next();
    EXPECT_EQ(next ? to_std(next->to_string()) : "", row.next) << row.source;
  }
}

TEST_F(ParseQuibTest, EndOfInputRepeats) {
  TokenIter iter = host.lex(R"("a")").into_iter();
  ASSERT_TRUE(parse_quib(iter).value().has_value());
  for (int i = 0; i < 3; ++i) {
    Result<Option<Quib>> next = parse_quib(iter);
    ASSERT_TRUE(next.ok());
    EXPECT_FALSE(next.value().has_value());
  }
}

// The lexer makes a punct Joint only before another punct; a Joint `!`
// before a group and Joint commas before literals are written by hand.
TEST_F(ParseQuibTest, JointPunctuationIsMatchedByItsCharacter) {
  testing::TreeWriter w(host);
  w.ident("concat");
  w.punct('!', Spacing::Joint);
  w.open(Delimiter::Parenthesis);
  w.literal(R"("a")");
  w.punct(',', Spacing::Joint);
  w.literal(R"("b")");
  w.punct(',', Spacing::Joint);
  w.close();
  TokenIter iter = w.finish().into_iter();
  Result<Option<Quib>> got = parse_quib(iter);
  ASSERT_TRUE(got.ok()) << got.error().message;
  EXPECT_EQ(got.value()->text, "ab");
}

TEST_F(ParseQuibTest, AssertPunctReportsAMissingTokenAtTheCallSite) {
  Result<Span> got = assert_punct(Option<TokenTree>(), '!');
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().message, "Expected some token");
  EXPECT_TRUE(host.where(got.error().span).call_site);
}

TEST_F(ParseQuibTest, PostMacroNameGivesTheGroupSpanAndItsInside) {
  const std::string_view source = R"(! ("a", b) rest)";
  TokenIter iter = host.lex(source).into_iter();
  Result<MacroBody> got = parse_post_macro_name(iter);
  ASSERT_TRUE(got.ok()) << got.error().message;
  EXPECT_EQ(host.source_text(got.value().span), R"(("a", b))");
  EXPECT_EQ(host.print(got.value().inner), R"("a" , b)");
  EXPECT_EQ(iter.next()->to_string(), "rest");
}

// The smallest stack the host gives a thread, and no less than 32 KiB: hosts
// with 64 KiB pages (aarch64, ppc64le) refuse anything under 128 KiB.
size_t small_stack() {
  size_t least = 0;
#ifdef PTHREAD_STACK_MIN  // not in MinGW-w64's winpthreads
  least = PTHREAD_STACK_MIN;
#endif
#ifdef _SC_THREAD_STACK_MIN
  const long host = sysconf(_SC_THREAD_STACK_MIN);
  if (host > 0) least = std::max(least, static_cast<size_t>(host));
#endif
  return std::max<size_t>(least, 32 * 1024);
}

// Runs `parse_quib` over `source` on a thread whose stack is small_stack(),
// so a parser that used the machine stack for each nesting level would
// overflow it and crash the test. Empty, with the test failed, if the host
// refuses that stack: the thread would then run on a default one, many
// megabytes, and prove nothing.
std::optional<Result<Option<Quib>>> parse_on_small_stack(testing::TestHost& host,
                                                         std::string_view source) {
  struct Job {
    TokenIter iter;
    std::optional<Result<Option<Quib>>> result;
  } job{host.lex(source).into_iter(), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  const int set = pthread_attr_setstacksize(&attr, small_stack());
  EXPECT_EQ(set, 0) << "a stack of " << small_stack() << " bytes: " << std::strerror(set);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    Job& job = *static_cast<Job*>(arg);
    job.result.emplace(parse_quib(job.iter));
    return nullptr;
  };
  if (set == 0 && pthread_create(&thread, &attr, run, &job) == 0) {
    pthread_join(thread, nullptr);
  } else {
    ADD_FAILURE() << "no thread with a small stack";
  }
  pthread_attr_destroy(&attr);
  return std::move(job.result);
}

// Nesting costs heap, not machine stack: deep nesting of each form, and a
// million levels of both alternating, are read on the smallest stack the host
// allows a thread (32 KiB where it allows that).
TEST_F(ParseQuibTest, AMillionNestedLevelsAreReadOnASmallStack) {
  struct Level {
    std::string_view name;
    std::string_view open, close;  // two levels for "both"
    size_t depth;                  // repeats of open and close
  };
  const Level levels[] = {
      {"concat!", "concat!(", ")", 10'000},
      {"invisible", "«", "»", 10'000},
      {"both", "«concat!(", ")»", 500'000},
  };
  for (const Level& level : levels) {
    const size_t depth = level.depth;
    std::string source;
    source.reserve(depth * (level.open.size() + level.close.size()) + 8);
    for (size_t i = 0; i < depth; ++i) source += level.open;
    const size_t inner = source.size();
    source += R"("deep")";
    for (size_t i = 0; i < depth; ++i) source += level.close;
    {
      std::optional<Result<Option<Quib>>> ran = parse_on_small_stack(host, source);
      ASSERT_TRUE(ran);
      const Result<Option<Quib>>& got = *ran;
      ASSERT_TRUE(got.ok()) << level.name << ": " << got.error().message;
      ASSERT_TRUE(got.value().has_value());
      EXPECT_EQ(got.value()->text, "deep") << level.name;
    }
    if (level.name == "both") {
      // The same depth with the failure innermost.
      source.replace(inner, 6, "  -   ");
      std::optional<Result<Option<Quib>>> ran = parse_on_small_stack(host, source);
      ASSERT_TRUE(ran);
      const Result<Option<Quib>>& got = *ran;
      ASSERT_FALSE(got.ok()) << level.name;
      std::string expected(kExpectedSpec);
      expected += '-';
      EXPECT_EQ(got.error().message, expected);
      EXPECT_EQ(host.where(got.error().span).begin, inner + 2) << level.name;
    }
  }
}

}  // namespace
}  // namespace quib
