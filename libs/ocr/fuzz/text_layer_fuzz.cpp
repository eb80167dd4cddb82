// The text layer written over recognition results spelled by the input:
// each line of it one word, its first twelve bytes the word's origin, run
// and rise (signed, with the extremes standing for huge and not-a-number
// values), the rest its text. The layer must read back as content without
// a dropped byte, one Tm and Tj per word it draws, every Tm finite, and
// each Tj string the word's WinAnsi bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "content/content.hpp"
#include "fonts/standard_text.hpp"
#include "fuzz/checks.hpp"
#include "ocr/text_layer.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;

double number(std::uint8_t high, std::uint8_t low) {
  const int raw = (high << 8 | low) - 32768;
  if (raw == -32768) return std::numeric_limits<double>::quiet_NaN();
  if (raw == 32767) return 1e300;
  if (raw == 32766) return std::numeric_limits<double>::infinity();
  return raw / 16.0;
}

std::vector<ocr::PlacedWord> words_of(std::string_view input) {
  std::vector<ocr::PlacedWord> words;
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    double v[6] = {};
    for (double& value : v) {
      if (line.size() < 2) break;
      value = number(static_cast<std::uint8_t>(line[0]), static_cast<std::uint8_t>(line[1]));
      line.remove_prefix(2);
    }
    words.push_back({std::string(line), {v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}});
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<ocr::PlacedWord> words = words_of(std::string_view(reinterpret_cast<const char*>(data), size));
  const base::ByteVec layer = ocr::text_layer(words);
  const content::Content parsed = content::parse(layer);
  check(parsed.dropped == 0);
  std::vector<base::ByteVec> shown;
  std::size_t placements = 0;
  for (const content::OperationView op : parsed.operations) {
    if (op.is("Tm")) {
      const auto matrix = op.numbers6();
      check(matrix.has_value());
      for (const double value : *matrix) check(std::isfinite(value));
      ++placements;
    }
    if (op.is("Tj")) {
      const cos::Object text = op.to_operation().operands.at(0);
      check(text.as_string() != nullptr);
      shown.push_back(text.as_string()->bytes);
    }
  }
  check(placements == shown.size() && shown.size() <= words.size());
  std::size_t next = 0;
  for (const ocr::PlacedWord& word : words) {
    if (next < shown.size() && shown[next] == fonts::encode_winansi(word.text)) ++next;
  }
  check(next == shown.size());
  return 0;
}
