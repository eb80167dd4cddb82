#include "ccitt/fax_rows.hpp"

#include <algorithm>

#include "ccitt/fax_codes.hpp"

namespace vl::imaging::detail {

namespace {

constexpr int kEndMarkers = 3;

}  // namespace

FaxRows::FaxRows(std::uint32_t columns) : columns_(columns) {
  reference_.assign(kEndMarkers, static_cast<std::int32_t>(columns));
}

std::vector<std::int32_t> FaxRows::reference() const { return {reference_.begin(), reference_.end() - kEndMarkers}; }

void FaxRows::accept_row() {
  reference_.swap(current_);
  reference_.insert(reference_.end(), kEndMarkers, static_cast<std::int32_t>(columns_));
  current_.clear();
}

void FaxRows::push_change(std::int64_t position) {
  if (position < columns_) current_.push_back(static_cast<std::int32_t>(position));
}

// A code that did not decode: Truncated when the bits looked at ran past
// the end of the data, Damaged otherwise.
RowOutcome FaxRows::fail(BitReader& bits, RowDamage damage, unsigned window) {
  if (bits.position() + window > bits.total_bits()) return RowOutcome::Truncated;
  damage_ = damage;
  return RowOutcome::Damaged;
}

FaxRows::Run FaxRows::read_run(BitReader& bits, bool black) {
  const RunTables& tables = black ? kBlackRuns : kWhiteRuns;
  std::int64_t length = 0;
  for (;;) {
    const std::uint32_t window = bits.peek(kRunPeekBits);
    RunEntry entry = tables.primary[window >> (kRunPeekBits - kPrimaryBits)];
    if (entry.kind == RunKind::Long) entry = tables.secondary[window & ((1u << kPrimaryBits) - 1)];
    switch (entry.kind) {
      case RunKind::Invalid:
      case RunKind::Long: return {fail(bits, RowDamage::InvalidCode, kRunPeekBits), 0};
      case RunKind::EndOfLine: return {fail(bits, RowDamage::EarlyEndOfLine, kRunPeekBits), 0};
      case RunKind::Makeup:
      case RunKind::Terminating: break;
    }
    bits.skip(entry.length);
    if (bits.overrun()) return {RowOutcome::Truncated, 0};
    ++codes_;
    length += entry.run;
    if (entry.kind == RunKind::Terminating) return {RowOutcome::Complete, length};
    // Make-up codes only add up to one run; far past the row they are noise.
    if (length > std::int64_t{columns_} + 2560) return {fail(bits, RowDamage::InvalidCode, 0), 0};
  }
}

RowOutcome FaxRows::decode_1d(BitReader& bits) {
  current_.clear();
  codes_ = 0;
  damage_ = RowDamage::None;
  overlong_ = false;
  std::int64_t a0 = 0;
  bool black = false;
  while (a0 < columns_) {
    const Run run = read_run(bits, black);
    if (run.outcome != RowOutcome::Complete) return run.outcome;
    a0 += run.length;
    push_change(a0);
    black = !black;
  }
  overlong_ = a0 > columns_;
  return RowOutcome::Complete;
}

RowOutcome FaxRows::decode_2d(BitReader& bits) {
  current_.clear();
  codes_ = 0;
  damage_ = RowDamage::None;
  overlong_ = false;
  const std::int32_t* ref = reference_.data();
  std::int64_t a0 = -1;  // the imaginary white element before the row
  unsigned colour = 0;   // 0 white, 1 black: the colour of a0
  std::size_t from = 0;  // no b1 lies before this index of the reference
  while (a0 < columns_) {
    // b1: the first change on the reference row right of a0 to the colour
    // opposite a0's; changes to black sit at even indices. b2 follows it.
    std::size_t i = from;
    if ((i & 1u) != colour) ++i;
    while (ref[i] <= a0) i += 2;
    const std::int64_t b1 = ref[i];
    const std::int64_t b2 = ref[i + 1];

    const ModeEntry mode = kModes[bits.peek(kModePeekBits)];
    switch (mode.mode) {
      case Mode::Invalid:
        return fail(bits, bits.peek(kEndOfLineBits) == 1 ? RowDamage::EarlyEndOfLine : RowDamage::InvalidCode,
                    kEndOfLineBits);
      case Mode::Extension: return fail(bits, RowDamage::Uncompressed, kModePeekBits);
      case Mode::Pass:
        bits.skip(mode.length);
        a0 = b2;
        from = i + 2;
        break;
      case Mode::Horizontal: {
        bits.skip(mode.length);
        const std::int64_t start = std::max<std::int64_t>(a0, 0);
        const Run first = read_run(bits, colour == 1);
        if (first.outcome != RowOutcome::Complete) return first.outcome;
        const Run second = read_run(bits, colour == 0);
        if (second.outcome != RowOutcome::Complete) return second.outcome;
        const std::int64_t a1 = start + first.length;
        const std::int64_t a2 = a1 + second.length;
        push_change(a1);
        if (a1 < columns_) push_change(a2);
        a0 = a2;
        from = i;
        break;
      }
      case Mode::Vertical: {
        bits.skip(mode.length);
        const std::int64_t a1 = b1 + mode.delta;
        if (a1 < 0 || a1 < a0) return fail(bits, RowDamage::Backwards, 0);
        push_change(a1);
        a0 = a1;
        colour ^= 1u;
        from = i > 0 ? i - 1 : 0;
        break;
      }
    }
    if (bits.overrun()) return RowOutcome::Truncated;
    ++codes_;
  }
  // Two-dimensional rows often end with b1 at the row's end plus a small
  // delta; that is not worth a warning.
  return RowOutcome::Complete;
}

}  // namespace vl::imaging::detail
