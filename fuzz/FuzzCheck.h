#pragma once
// How a fuzz target reports: quietly while all is well, loudly and at once on a finding.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

namespace fuzzing {

// The game talks a lot on the console; a fuzzer runs it millions of times.
inline void silenceConsole() {
  struct Discard : std::streambuf {
    int overflow(int c) override { return c; }
  };
  static Discard discard;
  std::cout.rdbuf(&discard);
}

// A finding: say what broke on stderr (the fuzzer keeps the input) and stop.
[[noreturn]] inline void fail(const std::string& what) {
  // Written whole: the inputs, and so the messages, may hold NUL bytes.
  std::fputs("\nFUZZ CHECK FAILED: ", stderr);
  std::fwrite(what.data(), 1, what.size(), stderr);
  std::fputs("\n", stderr);
  std::abort();
}

}  // namespace fuzzing
