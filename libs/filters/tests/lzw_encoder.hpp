// A small LZW encoder for tests and benchmarks: the codes, their widths and
// the table rules mirror the decoder, so round trips check both directions.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace vl::filters::testing {

// Writes codes most significant bit first.
class MsbBitWriter {
 public:
  void put(std::uint32_t code, unsigned width) {
    for (unsigned b = width; b-- > 0;) {
      acc_ = static_cast<std::uint8_t>(acc_ << 1 | ((code >> b) & 1));
      if (++count_ == 8) {
        out_.push_back(acc_);
        acc_ = 0;
        count_ = 0;
      }
    }
  }
  std::vector<std::uint8_t> finish() {
    if (count_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_ << (8 - count_)));
    acc_ = 0;
    count_ = 0;
    return std::move(out_);
  }

 private:
  std::vector<std::uint8_t> out_;
  std::uint8_t acc_ = 0;
  unsigned count_ = 0;
};

struct LzwOptions {
  bool early_change = true;
  bool clear_when_full = true;  // else the table stays full, as decoders allow
  bool end_code = true;
};

inline unsigned lzw_width(std::uint32_t v) { return v < 512 ? 9 : v < 1024 ? 10 : v < 2048 ? 11 : 12; }

inline std::vector<std::uint8_t> lzw_encode(const std::vector<std::uint8_t>& data, LzwOptions options = {}) {
  MsbBitWriter writer;
  std::map<std::pair<std::uint32_t, std::uint8_t>, std::uint32_t> table;
  std::uint32_t next = 258;
  const std::uint32_t early = options.early_change ? 1 : 0;
  // The decoder learns each entry one code late, hence next - 1.
  auto width = [&] { return lzw_width(next - 1 + early); };
  writer.put(256, 9);
  bool have = false;
  std::uint32_t current = 0;
  for (const std::uint8_t byte : data) {
    if (!have) {
      current = byte;
      have = true;
      continue;
    }
    const auto found = table.find({current, byte});
    if (found != table.end()) {
      current = found->second;
      continue;
    }
    writer.put(current, width());
    if (next < 4096) table[{current, byte}] = next++;
    if (next == 4096 && options.clear_when_full) {
      writer.put(256, width());
      table.clear();
      next = 258;
    }
    current = byte;
  }
  if (have) {
    writer.put(current, width());
    if (next < 4096) ++next;
  }
  if (options.end_code) writer.put(257, width());
  return writer.finish();
}

}  // namespace vl::filters::testing
