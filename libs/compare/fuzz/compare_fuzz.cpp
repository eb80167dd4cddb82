// Two inputs compared both ways the comparison works: the input is split
// at its first NUL into an old and a new text, whose words (a form feed
// starts the next page) are compared and reported, and whose bytes are
// also taken as two RGBA images (the first bytes their widths and
// heights, short pixel buffers included) for the changed areas. The edit
// script must turn the old words into the new ones, the changes must
// account for the words, and every area must lie in the first image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "compare/raster.hpp"
#include "compare/words.hpp"
#include "fuzz/checks.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;

std::vector<compare::Word> words_of(std::string_view text) {
  std::vector<compare::Word> words;
  std::uint64_t page = 0;
  double x = 0;
  double y = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\f') ++page, x = 0, y = 0;
    if (c == '\n') x = 0, y += 12;
    if (c == ' ' || c == '\n' || c == '\f' || c == '\t') {
      ++at;
      x += 4;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" \n\f\t", at), text.size());
    const double width = 5.0 * static_cast<double>(end - at);
    words.push_back({std::string(text.substr(at, end - at)), page, {x, y, x + width, y + 10}});
    x += width;
    at = end;
  }
  return words;
}

std::vector<std::uint64_t> keys_of(const std::vector<compare::Word>& words) {
  std::vector<std::uint64_t> keys;
  for (const compare::Word& word : words) keys.push_back(compare::word_key(word.text));
  return keys;
}

void check_script(const std::vector<std::uint64_t>& old_keys, const std::vector<std::uint64_t>& new_keys) {
  std::size_t o = 0;
  std::size_t n = 0;
  for (const compare::DiffOp op : compare::diff(old_keys, new_keys)) {
    if (op == compare::DiffOp::Equal) {
      check(o < old_keys.size() && n < new_keys.size() && old_keys[o] == new_keys[n]);
      ++o, ++n;
    } else if (op == compare::DiffOp::Delete) {
      check(o++ < old_keys.size());
    } else {
      check(n++ < new_keys.size());
    }
  }
  check(o == old_keys.size() && n == new_keys.size());
}

std::size_t word_count(std::string_view joined) {
  if (joined.empty()) return 0;
  std::size_t count = 1;
  for (const char c : joined) count += c == ' ' ? 1 : 0;
  return count;
}

void compare_images(std::string_view first, std::string_view second) {
  const auto image = [](std::string_view bytes) {
    const auto* u = reinterpret_cast<const std::uint8_t*>(bytes.data());
    compare::RgbaImage out;
    if (bytes.size() < 2) return out;
    out.width = u[0];
    out.height = u[1];
    out.pixels = std::span<const std::uint8_t>(u + 2, bytes.size() - 2);
    return out;
  };
  const compare::RgbaImage a = image(first);
  const compare::RgbaImage b = image(second);
  for (const compare::PixelRect& r : compare::raster_diff(a, b, first.empty() ? 0 : first[0] % 64)) {
    check(r.x0 < r.x1 && r.x1 <= a.width && r.y0 < r.y1 && r.y1 <= a.height);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view old_text = input.substr(0, split);
  const std::string_view new_text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  const std::vector<compare::Word> old_words = words_of(old_text);
  const std::vector<compare::Word> new_words = words_of(new_text);
  check_script(keys_of(old_words), keys_of(new_words));
  const compare::Comparison comparison = compare::compare_words(old_words, new_words);
  check(comparison.old_words == old_words.size() && comparison.new_words == new_words.size());
  std::size_t deleted = 0;
  std::size_t inserted = 0;
  for (const compare::Change& change : comparison.changes) {
    deleted += word_count(change.old_side.text);
    inserted += word_count(change.new_side.text);
    check(change.old_side.text.empty() == (change.kind == compare::ChangeKind::Inserted));
    check(change.new_side.text.empty() == (change.kind == compare::ChangeKind::Deleted));
  }
  check(old_words.size() - deleted == new_words.size() - inserted);
  (void)compare::report_text(comparison, "old.pdf", "new.pdf");
  compare_images(old_text, new_text);
  return 0;
}
