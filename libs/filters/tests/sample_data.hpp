// Deterministic sample data for tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vl::filters::testing {

// Pseudo-random but reproducible bytes.
inline std::vector<std::uint8_t> noise(std::size_t n, std::uint32_t seed) {
  std::vector<std::uint8_t> out(n);
  // Adding 1 gives seed 0 a start of 1; from a state of 0 the shifts and xors below would yield
  // nothing but zeros.
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<std::uint8_t>(x);
  }
  return out;
}

// Text-like data with a small vocabulary: compresses about like prose.
inline std::vector<std::uint8_t> sample_text(std::size_t n, std::uint32_t seed = 12345) {
  static constexpr const char* kWords[] = {"the ",      "stream ", "of ",     "filter ", "and ",     "object ",
                                           "page ",     "data ",   "within ", "limit ",  "decoded ", "bytes, ",
                                           "document ", "a ",      "is ",     "to.\n"};
  std::vector<std::uint8_t> out;
  // The loop stops at the first word that reaches n and the longest word has 9 characters, so 16
  // spare bytes avoid a reallocation.
  out.reserve(n + 16);
  std::uint32_t x = seed;
  while (out.size() < n) {
    x = x * 1103515245 + 12345;
    // The low bits of this kind of generator repeat after few steps, so the index comes from bits
    // 16 to 19. The modulus must match the number of words.
    const std::string w = kWords[(x >> 16) % 16];
    out.insert(out.end(), w.begin(), w.end());
  }
  // Cuts the last word short where needed, so the size is exactly n.
  out.resize(n);
  return out;
}

// A page content stream: text, path and state operators with varying numbers.
inline std::vector<std::uint8_t> content_stream(std::size_t n, std::uint32_t seed = 777) {
  std::vector<std::uint8_t> out;
  out.reserve(n + 64);
  std::uint32_t x = seed;
  // Numbers and operator choice draw on the same state x, so each call to num also changes which
  // operators follow. The result runs from 0 to range - 1: num(24) gives 0 to 23.
  auto num = [&](int range) {
    x = x * 1103515245 + 12345;
    return std::to_string(static_cast<int>((x >> 8) % static_cast<std::uint32_t>(range)));
  };
  while (out.size() < n) {
    x = x * 1103515245 + 12345;
    std::string op;
    switch ((x >> 16) % 6) {
      case 0:
        op = "BT /F" + num(4) + " " + num(24) + " Tf " + num(600) + " " + num(800) + " Td (Line " + num(1000) +
             " of text) Tj ET\n";
        break;
      case 1:
        op = num(600) + "." + num(100) + " " + num(800) + "." + num(100) + " m " + num(600) + " " + num(800) + " l S\n";
        break;
      case 2:
        op = "q " + num(2) + " 0 0 " + num(2) + " " + num(500) + " " + num(700) + " cm /Im" + num(9) + " Do Q\n";
        break;
      case 3: op = "0." + num(1000) + " 0." + num(1000) + " 0." + num(1000) + " rg\n"; break;
      case 4: op = num(600) + " " + num(800) + " " + num(100) + " " + num(50) + " re f\n"; break;
      default: op = "[(W)" + num(90) + "(orld)-" + num(300) + "(again)] TJ\n"; break;
    }
    out.insert(out.end(), op.begin(), op.end());
  }
  // The cut may fall inside an operator, so the stream can end in an incomplete one.
  out.resize(n);
  return out;
}

}  // namespace vl::filters::testing
