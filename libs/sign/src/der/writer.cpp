/*
 * Builds DER values bottom-up: each encoder returns a complete element as its own byte vector, and
 * containers join finished elements and wrap them again. Tag and length bytes come from one shared
 * routine for nearly all types, so the length rules live in a single place. Object identifiers
 * take text from two entries that share one parser: one stops the process on bad text, the other
 * returns an error.
 */
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "sign/der_writer.hpp"

namespace vl::sign::der {
namespace {

constexpr std::uint8_t kSequence = 0x30;

base::ByteVec join(const std::vector<base::ByteVec>& parts) {
  base::ByteVec out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Empty pieces are kept, so "1..2" yields an empty arc that arc_value then refuses instead of it
// being skipped.
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> arcs;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    arcs.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return arcs;
}

std::optional<std::uint64_t> arc_value(std::string_view arc) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(arc.data(), arc.data() + arc.size(), v);
  // The end check refuses trailing characters such as "12x", and from_chars itself reports values
  // above 64 bits.
  if (arc.empty() || ec != std::errc() || end != arc.data() + arc.size()) return std::nullopt;
  return v;
}

Result<base::ByteVec> oid_contents(std::string_view dotted) {
  const auto arcs = split(dotted);
  std::vector<std::uint64_t> values;
  for (std::string_view arc : arcs) {
    const auto v = arc_value(arc);
    if (!v) return base::err(Error::malformed("invalid OID arc"));
    values.push_back(*v);
  }
  if (values.size() < 2) return base::err(Error::malformed("OID needs two arcs"));
  const std::uint64_t a = values[0];
  const std::uint64_t b = values[1];
  // The first two arcs share one number, 40 * a + b, so b must stay below 40 unless a is 2;
  // otherwise two identifiers would encode alike. Testing a > 2 first also keeps 40 * a from
  // wrapping in the last test.
  if (a > 2 || (a < 2 && b > 39) || b > std::numeric_limits<std::uint64_t>::max() - 40 * a)
    return base::err(Error::malformed("invalid OID prefix"));
  base::ByteVec out;
  encode_base128(40 * a + b, out);
  for (std::size_t i = 2; i < values.size(); ++i) encode_base128(values[i], out);
  return out;
}

}  // namespace

void encode_base128(std::uint64_t value, base::ByteVec& out) {
  // Ten groups of 7 bits hold 70 bits, enough for any 64-bit value.
  std::uint8_t groups[10];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  // Groups were collected lowest first and go out highest first, with the top bit set on all but
  // the last: 840 becomes 0x86 0x48. The do loop above makes sure that 0 still yields one byte.
  while (n > 0) {
    --n;
    out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
  }
}

base::ByteVec encode_tagged(std::uint8_t tag, base::ByteSpan contents) {
  base::ByteVec out;
  out.reserve(contents.size() + 6);
  out.push_back(tag);
  const std::size_t len = contents.size();
  if (len < 128) {
    out.push_back(static_cast<std::uint8_t>(len));
  } else {
    // The long form gives the count of length bytes, then the length in big-endian order without
    // leading zeros: 300 becomes 0x82 0x01 0x2C.
    int n = 0;
    for (std::size_t v = len; v != 0; v >>= 8) ++n;
    out.push_back(static_cast<std::uint8_t>(0x80 + n));
    for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(len >> (8 * i)));
  }
  out.insert(out.end(), contents.begin(), contents.end());
  return out;
}

base::ByteVec encode_sequence(const std::vector<base::ByteVec>& elements) {
  return encode_tagged(kSequence, join(elements));
}

base::ByteVec encode_set_of(std::vector<base::ByteVec> elements) {
  // DER orders the elements of a SET OF by their encoded bytes, so they must be fully encoded
  // before they get here.
  std::stable_sort(elements.begin(), elements.end());
  return encode_tagged(0x31, join(elements));
}

// n must be below 31, as larger tag numbers do not fit in a single tag byte.
base::ByteVec encode_explicit(unsigned n, base::ByteSpan inner) {
  return encode_tagged(static_cast<std::uint8_t>(0xA0 + n), inner);
}

base::ByteVec encode_integer_bytes(base::ByteSpan magnitude) {
  std::size_t skip = 0;
  while (skip < magnitude.size() && magnitude[skip] == 0) ++skip;
  base::ByteVec contents;
  // DER integers are signed, so a magnitude whose top bit is set needs a zero byte in front: 0x80
  // becomes 02 02 00 80. An empty or all-zero magnitude becomes the single content byte 0.
  if (skip == magnitude.size() || magnitude[skip] >= 0x80) contents.push_back(0);
  contents.insert(contents.end(), magnitude.begin() + static_cast<std::ptrdiff_t>(skip), magnitude.end());
  return encode_tagged(0x02, contents);
}

base::ByteVec encode_u64(std::uint64_t value) {
  std::uint8_t be[8];
  for (int i = 0; i < 8; ++i) be[i] = static_cast<std::uint8_t>(value >> (56 - 8 * i));
  return encode_integer_bytes(be);
}

base::ByteVec encode_boolean(bool value) { return {0x01, 0x01, static_cast<std::uint8_t>(value ? 0xFF : 0x00)}; }
base::ByteVec encode_null() { return {0x05, 0x00}; }
base::ByteVec encode_octet_string(base::ByteSpan bytes) { return encode_tagged(0x04, bytes); }

base::ByteVec encode_bit_string(base::ByteSpan bytes) {
  // The first content byte counts the unused bits at the end; it is 0 because only whole bytes are
  // taken.
  base::ByteVec contents{0x00};
  contents.insert(contents.end(), bytes.begin(), bytes.end());
  return encode_tagged(0x03, contents);
}

base::ByteVec encode_utf8_string(std::string_view text) { return encode_tagged(0x0C, base::as_bytes(text)); }
base::ByteVec encode_printable_string(std::string_view text) { return encode_tagged(0x13, base::as_bytes(text)); }
base::ByteVec encode_ia5_string(std::string_view text) { return encode_tagged(0x16, base::as_bytes(text)); }

// For identifiers fixed in the program, since bad text aborts; text from input belongs in
// encode_oid_text.
base::ByteVec encode_oid(std::string_view dotted) {
  auto contents = oid_contents(dotted);
  if (!contents.ok()) {
    std::fprintf(stderr, "valid OID constant: %.*s\n", static_cast<int>(dotted.size()), dotted.data());
    std::abort();
  }
  return encode_tagged(0x06, *contents);
}

Result<base::ByteVec> encode_oid_text(std::string_view dotted) {
  VL_TRY(const auto contents, oid_contents(dotted));
  return encode_tagged(0x06, contents);
}

base::ByteVec encode_algorithm_identifier(std::string_view oid, std::optional<base::ByteSpan> parameters) {
  std::vector<base::ByteVec> parts{encode_oid(oid)};
  // The parameters must already be a complete DER element, as they are copied in unchanged.
  // Leaving them out writes nothing, which differs from passing an encoded NULL.
  if (parameters) parts.emplace_back(parameters->begin(), parameters->end());
  return encode_sequence(parts);
}

base::ByteVec encode_time(const Time& t) {
  char buf[64];
  // Years 1950 to 2049 are the ones a two-digit year can express; others get four digits and the
  // other tag.
  if (t.year >= 1950 && t.year <= 2049) {
    std::snprintf(buf, sizeof buf, "%02u%02u%02u%02u%02u%02uZ", t.year % 100, t.month, t.day, t.hour, t.minute,
                  t.second);
    return encode_tagged(0x17, base::as_bytes(buf));
  }
  std::snprintf(buf, sizeof buf, "%04u%02u%02u%02u%02u%02uZ", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return encode_tagged(0x18, base::as_bytes(buf));
}

}  // namespace vl::sign::der
