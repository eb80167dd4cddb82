#include "jbig2/mq_decoder.hpp"

namespace vl::imaging::detail {

namespace {

struct Estimate {
  std::uint16_t qe;
  std::uint8_t next_mps;
  std::uint8_t next_lps;
  bool swap;  // the more probable symbol flips on a less probable one
};

// The probability estimates of the standard's table.
constexpr Estimate kEstimates[47] = {
    {0x5601, 1, 1, true},    {0x3401, 2, 6, false},   {0x1801, 3, 9, false},   {0x0AC1, 4, 12, false},
    {0x0521, 5, 29, false},  {0x0221, 38, 33, false}, {0x5601, 7, 6, true},    {0x5401, 8, 14, false},
    {0x4801, 9, 14, false},  {0x3801, 10, 14, false}, {0x3001, 11, 17, false}, {0x2401, 12, 18, false},
    {0x1C01, 13, 20, false}, {0x1601, 29, 21, false}, {0x5601, 15, 14, true},  {0x5401, 16, 14, false},
    {0x5101, 17, 15, false}, {0x4801, 18, 16, false}, {0x3801, 19, 17, false}, {0x3401, 20, 18, false},
    {0x3001, 21, 19, false}, {0x2801, 22, 19, false}, {0x2401, 23, 20, false}, {0x2201, 24, 21, false},
    {0x1C01, 25, 22, false}, {0x1801, 26, 23, false}, {0x1601, 27, 24, false}, {0x1401, 28, 25, false},
    {0x1201, 29, 26, false}, {0x1101, 30, 27, false}, {0x0AC1, 31, 28, false}, {0x09C1, 32, 29, false},
    {0x08A1, 33, 30, false}, {0x0521, 34, 31, false}, {0x0441, 35, 32, false}, {0x02A1, 36, 33, false},
    {0x0221, 37, 34, false}, {0x0141, 38, 35, false}, {0x0111, 39, 36, false}, {0x0085, 40, 37, false},
    {0x0049, 41, 38, false}, {0x0025, 42, 39, false}, {0x0015, 43, 40, false}, {0x0009, 44, 41, false},
    {0x0005, 45, 42, false}, {0x0001, 45, 43, false}, {0x5601, 46, 46, false},
};

}  // namespace

MqDecoder::MqDecoder(base::ByteSpan data) : data_(data) {
  c_ = std::uint32_t{byte_at(0)} << 16;
  byte_in();
  c_ <<= 7;
  ct_ -= 7;
  a_ = 0x8000;
}

// A 0xFF byte followed by one over 0x8F is a marker: the data has ended and
// 1 bits are fed from there on.
void MqDecoder::byte_in() {
  if (byte_at(at_) == 0xFF) {
    if (byte_at(at_ + 1) > 0x8F) {
      c_ += 0xFF00;
      ct_ = 8;
    } else {
      ++at_;
      c_ += std::uint32_t{byte_at(at_)} << 9;
      ct_ = 7;
    }
  } else {
    ++at_;
    c_ += std::uint32_t{byte_at(at_)} << 8;
    ct_ = 8;
  }
}

int MqDecoder::decode(std::uint8_t& state) {
  const Estimate& e = kEstimates[state >> 1];
  int mps = state & 1;
  int d;
  a_ -= e.qe;
  if ((c_ >> 16) < e.qe) {
    // The less probable interval, unless the exchange makes it the more
    // probable one.
    if (a_ < e.qe) {
      d = mps;
      state = static_cast<std::uint8_t>(e.next_mps << 1 | mps);
    } else {
      d = 1 - mps;
      if (e.swap) mps = d;
      state = static_cast<std::uint8_t>(e.next_lps << 1 | mps);
    }
    a_ = e.qe;
  } else {
    c_ -= std::uint32_t{e.qe} << 16;
    if (a_ & 0x8000) return mps;
    if (a_ < e.qe) {
      d = 1 - mps;
      if (e.swap) mps = d;
      state = static_cast<std::uint8_t>(e.next_lps << 1 | mps);
    } else {
      d = mps;
      state = static_cast<std::uint8_t>(e.next_mps << 1 | mps);
    }
  }
  do {
    if (ct_ == 0) byte_in();
    a_ <<= 1;
    c_ <<= 1;
    --ct_;
  } while ((a_ & 0x8000) == 0);
  return d;
}

}  // namespace vl::imaging::detail
