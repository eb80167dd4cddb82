// The code words of ITU-T T.4 (modified Huffman runs, end of line) and T.6
// (two-dimensional coding modes), and lookup tables built from them when
// the program is compiled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vl::imaging::detail {

// Turns code words spelled as strings of 0s and 1s into arrays that a decoder indexes with the
// next bits of its input. Each run-length table goes through add() and place(), which copy an
// entry into every slot whose index begins with the code; a second claim on a slot makes the build
// fail. The mode table is filled the same way in a single step. An entry carries the length of its
// code, so the reader peeks a fixed window first and then consumes just the bits that belonged to
// the code.
struct FaxCode {
  const char* bits;  // the code word, first bit first
  std::int16_t run;  // run length; -1 for end of line
};

// Terminating codes: runs 0..63.
inline constexpr FaxCode kWhiteTerminating[] = {
    {"00110101", 0},  {"000111", 1},    {"0111", 2},      {"1000", 3},      {"1011", 4},      {"1100", 5},
    {"1110", 6},      {"1111", 7},      {"10011", 8},     {"10100", 9},     {"00111", 10},    {"01000", 11},
    {"001000", 12},   {"000011", 13},   {"110100", 14},   {"110101", 15},   {"101010", 16},   {"101011", 17},
    {"0100111", 18},  {"0001100", 19},  {"0001000", 20},  {"0010111", 21},  {"0000011", 22},  {"0000100", 23},
    {"0101000", 24},  {"0101011", 25},  {"0010011", 26},  {"0100100", 27},  {"0011000", 28},  {"00000010", 29},
    {"00000011", 30}, {"00011010", 31}, {"00011011", 32}, {"00010010", 33}, {"00010011", 34}, {"00010100", 35},
    {"00010101", 36}, {"00010110", 37}, {"00010111", 38}, {"00101000", 39}, {"00101001", 40}, {"00101010", 41},
    {"00101011", 42}, {"00101100", 43}, {"00101101", 44}, {"00000100", 45}, {"00000101", 46}, {"00001010", 47},
    {"00001011", 48}, {"01010010", 49}, {"01010011", 50}, {"01010100", 51}, {"01010101", 52}, {"00100100", 53},
    {"00100101", 54}, {"01011000", 55}, {"01011001", 56}, {"01011010", 57}, {"01011011", 58}, {"01001010", 59},
    {"01001011", 60}, {"00110010", 61}, {"00110011", 62}, {"00110100", 63},
};

// These codes run from 2 to 12 bits, so the longer ones resolve through the secondary table; the
// white terminating codes stop at 8 bits and stay in the primary one.
inline constexpr FaxCode kBlackTerminating[] = {
    {"0000110111", 0},
    {"010", 1},
    {"11", 2},
    {"10", 3},
    {"011", 4},
    {"0011", 5},
    {"0010", 6},
    {"00011", 7},
    {"000101", 8},
    {"000100", 9},
    {"0000100", 10},
    {"0000101", 11},
    {"0000111", 12},
    {"00000100", 13},
    {"00000111", 14},
    {"000011000", 15},
    {"0000010111", 16},
    {"0000011000", 17},
    {"0000001000", 18},
    {"00001100111", 19},
    {"00001101000", 20},
    {"00001101100", 21},
    {"00000110111", 22},
    {"00000101000", 23},
    {"00000010111", 24},
    {"00000011000", 25},
    {"000011001010", 26},
    {"000011001011", 27},
    {"000011001100", 28},
    {"000011001101", 29},
    {"000001101000", 30},
    {"000001101001", 31},
    {"000001101010", 32},
    {"000001101011", 33},
    {"000011010010", 34},
    {"000011010011", 35},
    {"000011010100", 36},
    {"000011010101", 37},
    {"000011010110", 38},
    {"000011010111", 39},
    {"000001101100", 40},
    {"000001101101", 41},
    {"000011011010", 42},
    {"000011011011", 43},
    {"000001010100", 44},
    {"000001010101", 45},
    {"000001010110", 46},
    {"000001010111", 47},
    {"000001100100", 48},
    {"000001100101", 49},
    {"000001010010", 50},
    {"000001010011", 51},
    {"000000100100", 52},
    {"000000110111", 53},
    {"000000111000", 54},
    {"000000100111", 55},
    {"000000101000", 56},
    {"000001011000", 57},
    {"000001011001", 58},
    {"000000101011", 59},
    {"000000101100", 60},
    {"000001011010", 61},
    {"000001100110", 62},
    {"000001100111", 63},
};

// Make-up codes: runs 64..1728 in steps of 64.
inline constexpr FaxCode kWhiteMakeup[] = {
    {"11011", 64},       {"10010", 128},      {"010111", 192},     {"0110111", 256},    {"00110110", 320},
    {"00110111", 384},   {"01100100", 448},   {"01100101", 512},   {"01101000", 576},   {"01100111", 640},
    {"011001100", 704},  {"011001101", 768},  {"011010010", 832},  {"011010011", 896},  {"011010100", 960},
    {"011010101", 1024}, {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280},
    {"011011010", 1344}, {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536}, {"010011010", 1600},
    {"011000", 1664},    {"010011011", 1728},
};

// At 10 to 13 bits, all of these need the secondary table, and the 13-bit ones set the size of the
// lookup window.
inline constexpr FaxCode kBlackMakeup[] = {
    {"0000001111", 64},      {"000011001000", 128},   {"000011001001", 192},   {"000001011011", 256},
    {"000000110011", 320},   {"000000110100", 384},   {"000000110101", 448},   {"0000001101100", 512},
    {"0000001101101", 576},  {"0000001001010", 640},  {"0000001001011", 704},  {"0000001001100", 768},
    {"0000001001101", 832},  {"0000001110010", 896},  {"0000001110011", 960},  {"0000001110100", 1024},
    {"0000001110101", 1088}, {"0000001110110", 1152}, {"0000001110111", 1216}, {"0000001010010", 1280},
    {"0000001010011", 1344}, {"0000001010100", 1408}, {"0000001010101", 1472}, {"0000001011010", 1536},
    {"0000001011011", 1600}, {"0000001100100", 1664}, {"0000001100101", 1728},
};

// Extended make-up codes, the same for both colours: runs 1792..2560.
inline constexpr FaxCode kExtendedMakeup[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

// The run of -1 must not be added to a length: FaxRows::read_run returns on the EndOfLine kind
// before it sums.
inline constexpr FaxCode kEndOfLine = {"000000000001", -1};
// Must equal the length of the string above. The decoder also relies on the code's value being 1
// when it compares a peek of this many bits, and on one less being the number of leading 0 bits.
inline constexpr unsigned kEndOfLineBits = 12;

// Invalid comes first so that a zero-initialised slot means no code. Long occurs in the primary
// table alone, as a marker to go on to the secondary one.
enum class RunKind : std::uint8_t { Invalid, Terminating, Makeup, EndOfLine, Long };

struct RunEntry {
  // Stays 0 in Invalid and Long slots, where it means nothing.
  std::int16_t run = 0;
  // Bits of the whole code, including the four that a secondary lookup leaves out, so one skip
  // from the start of the code consumes it.
  std::uint8_t length = 0;
  RunKind kind = RunKind::Invalid;
};

// A run code is looked up in two steps: the next 9 bits index the primary
// table, which resolves every code of up to 9 bits; longer codes all start
// with four 0 bits, so the 9 bits after those index the secondary table.
inline constexpr unsigned kRunPeekBits = 13;
// Equals 13 - 4, so the secondary index is simply the low 9 bits of the 13-bit window and both
// tables have 512 slots.
inline constexpr unsigned kPrimaryBits = 9;

// Black run 0, 0000110111, shows the two steps: its first 9 bits make primary slot 27 a Long
// marker, and the 110111 left after four 0 bits is 55, which with 3 free bits fills secondary
// slots 440 to 447.
struct RunTables {
  std::array<RunEntry, 1u << kPrimaryBits> primary{};
  std::array<RunEntry, 1u << kPrimaryBits> secondary{};
};

namespace build {

constexpr unsigned length_of(const char* bits) {
  unsigned n = 0;
  while (bits[n] != '\0') ++n;
  return n;
}

// Leading 0 bits vanish in the number: 011 and 0011 both give 3. A value therefore identifies a
// code only together with length_of().
constexpr std::uint32_t value_of(const char* bits) {
  std::uint32_t v = 0;
  for (unsigned i = 0; bits[i] != '\0'; ++i) v = (v << 1) | static_cast<std::uint32_t>(bits[i] == '1');
  return v;
}

// Fills every slot of `table` (indexed by `index_bits` bits) whose first
// `length` bits are the code, past `skip` leading bits of the code.
template <std::size_t N>
constexpr bool place(std::array<RunEntry, N>& table, unsigned index_bits, const FaxCode& code, unsigned skip,
                     RunKind kind) {
  const unsigned length = length_of(code.bits);
  // Must not exceed index_bits, or the subtraction below wraps. add() ensures it: at most 9 bits
  // with no skip, at most 13 with a skip of 4.
  const unsigned used = length - skip;
  const std::uint32_t value = value_of(code.bits) & ((1u << used) - 1);
  // The bits after a short code belong to whatever follows and may be anything. White run 2, 0111,
  // leaves 5 of 9 bits free and so takes slots 224 to 255.
  const unsigned free_bits = index_bits - used;
  for (std::uint32_t tail = 0; tail < (1u << free_bits); ++tail) {
    RunEntry& slot = table[(value << free_bits) | tail];
    // A Long marker counts as taken too, so a short code that begins an already placed long one is
    // caught here.
    if (slot.kind != RunKind::Invalid) return false;  // not prefix-free
    slot = RunEntry{code.run, static_cast<std::uint8_t>(length), kind};
  }
  return true;
}

template <std::size_t N>
constexpr bool add(RunTables& t, const FaxCode (&codes)[N], RunKind kind) {
  for (const FaxCode& code : codes) {
    const unsigned length = length_of(code.bits);
    if (length <= kPrimaryBits) {
      if (!place(t.primary, kPrimaryBits, code, 0, kind)) return false;
      continue;
    }
    // A secondary lookup never sees the first four bits, so a long code with a 1 among them would
    // be confused with another.
    if (length > kRunPeekBits || (value_of(code.bits) >> (length - 4)) != 0) return false;
    // The primary slots of a long code's first 9 bits send the lookup on.
    const std::uint32_t head = value_of(code.bits) >> (length - kPrimaryBits);
    // Several long codes may share their first 9 bits, so an existing marker is left as it is.
    if (t.primary[head].kind == RunKind::Invalid) t.primary[head].kind = RunKind::Long;
    // A slot already resolved here means that a shorter code is a prefix of this one.
    if (t.primary[head].kind != RunKind::Long) return false;
    if (!place(t.secondary, kPrimaryBits, code, 4, kind)) return false;
  }
  return true;
}

template <std::size_t T, std::size_t M>
constexpr RunTables tables(const FaxCode (&terminating)[T], const FaxCode (&makeup)[M]) {
  RunTables t;
  // add() takes an array by reference, so the single code is wrapped in one.
  const FaxCode eol[] = {kEndOfLine};
  const bool ok = add(t, terminating, RunKind::Terminating) && add(t, makeup, RunKind::Makeup) &&
                  add(t, kExtendedMakeup, RunKind::Makeup) && add(t, eol, RunKind::EndOfLine);
  if (!ok) throw "fax code table is not prefix-free";  // a compile-time error
  return t;
}

}  // namespace build

// Being constexpr forces the tables to be evaluated during compilation, which is what makes the
// throw in tables() a build failure.
inline constexpr RunTables kWhiteRuns = build::tables(kWhiteTerminating, kWhiteMakeup);
inline constexpr RunTables kBlackRuns = build::tables(kBlackTerminating, kBlackMakeup);

// Two-dimensional coding modes, looked up from the next 7 bits.
enum class Mode : std::uint8_t { Invalid, Pass, Horizontal, Vertical, Extension };

struct ModeEntry {
  Mode mode = Mode::Invalid;
  std::int8_t delta = 0;  // vertical modes: a1 − b1
  // Bits to consume once the mode is known, at most 7.
  std::uint8_t length = 0;
};

struct ModeCode {
  const char* bits;
  Mode mode;
  std::int8_t delta;
};

// A positive delta puts a1 right of b1: with b1 at 100, 000011 gives a1 = 102 and 000010 gives 98.
inline constexpr ModeCode kModeCodes[] = {
    {"1", Mode::Vertical, 0},        {"011", Mode::Vertical, 1},  {"000011", Mode::Vertical, 2},
    {"0000011", Mode::Vertical, 3},  {"010", Mode::Vertical, -1}, {"000010", Mode::Vertical, -2},
    {"0000010", Mode::Vertical, -3}, {"0001", Mode::Pass, 0},     {"001", Mode::Horizontal, 0},
    {"0000001", Mode::Extension, 0},
};

// The longest mode code has 7 bits, so one table is enough. Only the all-zero index stays Invalid;
// an end of line begins that way, and decode_2d looks at 12 bits to tell it from a bad code.
inline constexpr unsigned kModePeekBits = 7;

inline constexpr std::array<ModeEntry, 1u << kModePeekBits> kModes = [] {
  std::array<ModeEntry, 1u << kModePeekBits> table{};
  for (const ModeCode& code : kModeCodes) {
    const unsigned length = build::length_of(code.bits);
    const unsigned free_bits = kModePeekBits - length;
    for (std::uint32_t tail = 0; tail < (1u << free_bits); ++tail) {
      // Pass, 0001, has 3 free bits and fills slots 8 to 15.
      ModeEntry& slot = table[(build::value_of(code.bits) << free_bits) | tail];
      if (slot.mode != Mode::Invalid) throw "mode code table is not prefix-free";
      slot = ModeEntry{code.mode, code.delta, static_cast<std::uint8_t>(length)};
    }
  }
  return table;
}();

}  // namespace vl::imaging::detail
