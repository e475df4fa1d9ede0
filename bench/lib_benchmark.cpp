// Decode-and-encode throughput of one invocation, `(p) "<text>"`, from the
// literal's source text to the finished operation list, on the in-memory
// host. Bytes are those of the decoded text; lexing the input (once), freeing
// the output and replaying it are not timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "lib.hpp"
#include "test_host.hpp"

namespace {

// Exactly `size` bytes of words, none of them needing an escape.
std::string plain_text(size_t size) {
  constexpr std::string_view kWords[] = {"quib ", "type ", "élan ", "日本語 ", "x86_64 ",
                                         "{x} ", "<T> ", "0xFF ", "path::to "};
  std::string text;
  for (size_t i = 0;; ++i) {
    std::string_view word = kWords[(i * 7 + 3) % std::size(kWords)];
    if (text.size() + word.size() > size) break;
    text += word;
  }
  text.resize(size, 'x');  // pad with ASCII rather than cut a character
  return text;
}

// A literal body that decodes to `size` bytes, every third piece an escape.
std::string escaped_body(size_t size, size_t* decoded) {
  struct Piece {
    std::string_view source;
    size_t bytes;
  };
  constexpr Piece kPieces[] = {{"abc ", 4}, {"\\n", 1},       {"word", 4}, {"\\x41", 1},
                               {"éé", 4},   {"\\u{1F600}", 4}, {"-_-", 3}, {"\\\"", 1},
                               {"\\\\", 1}, {"\\\n    ", 0},   {"t\\t", 2}, {"\\u{E9}", 2}};
  std::string body;
  *decoded = 0;
  for (size_t i = 0; *decoded < size; ++i) {
    const Piece& piece = kPieces[i % std::size(kPieces)];
    body += piece.source;
    *decoded += piece.bytes;
  }
  return body;
}

void expand(benchmark::State& state, const std::string& source, size_t bytes) {
  quib::testing::TestHost host;
  const quib::TokenStream input = host.lex(source);
  for (auto _ : state) {
    quib::Output out = quib::qb_impl(input);
    benchmark::DoNotOptimize(out.ops().data());
    state.PauseTiming();
    out = quib::Output();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_PlainText(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  expand(state, "(p) \"" + plain_text(size) + "\"", size);
}

void BM_EscapedText(benchmark::State& state) {
  size_t decoded = 0;
  const std::string body = escaped_body(static_cast<size_t>(state.range(0)), &decoded);
  expand(state, "(p) \"" + body + "\"", decoded);
}

BENCHMARK(BM_PlainText)->Arg(1 << 10)->Arg(8 << 10)->Arg(64 << 10)->Arg(512 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EscapedText)->Arg(1 << 10)->Arg(8 << 10)->Arg(64 << 10)->Arg(512 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
