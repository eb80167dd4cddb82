// Text and time values of elements.
#include <charconv>

#include "base/utf8.hpp"
#include "sign/der.hpp"

namespace vl::sign::der {
namespace {

// Two decimal digits (or more for the year) as the standard unsigned parse
// reads them: an initial "+" is accepted.
std::optional<std::uint32_t> number(std::string_view text, std::size_t at, std::size_t width) {
  // A field that runs past the end is a failure here, not a default; callers that allow a missing
  // field check the length first.
  if (at + width > text.size()) return std::nullopt;
  std::string_view digits = text.substr(at, width);
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::string> Element::text() const {
  switch (tag) {
    case tag::kUtf8String:
    case tag::kPrintableString:
    case tag::kIa5String: return base::utf8::lossy(contents);
    case tag::kTeletexString: {
      std::string out;
      // Each byte is handed to append as a character value of its own, so the contents are never
      // read as multi-byte sequences.
      for (std::uint8_t b : contents) base::utf8::append(out, b);
      return out;
    }
    case tag::kBmpString: {
      std::vector<std::uint16_t> units;
      // Units are big-endian pairs: 0x20 0xAC becomes 0x20AC. Testing i + 1 keeps the second read
      // inside the contents when their length is odd.
      for (std::size_t i = 0; i + 1 < contents.size(); i += 2)
        units.push_back(static_cast<std::uint16_t>(contents[i] << 8 | contents[i + 1]));
      return base::utf8::from_utf16(units);
    }
    default: return std::nullopt;
  }
}

// Checks the final Z, reads the year by tag, then walks the two-digit fields with at as the shared
// position.
Result<Time> Element::time() const {
  const std::string_view raw_text = base::as_chars(contents);
  if (!base::utf8::is_valid(raw_text)) return base::err(Error::malformed("time"));
  if (raw_text.empty() || raw_text.back() != 'Z') return base::err(Error::malformed("times must be in UTC (Z)"));
  const std::string_view text = raw_text.substr(0, raw_text.size() - 1);
  Time t;
  std::size_t at = 0;
  if (tag == tag::kUtcTime) {
    const auto yy = number(text, 0, 2);
    if (!yy) return base::err(Error::malformed("time"));
    // Two-digit years pivot at 50: 49 is 2049 and 50 is 1950. encode_time picks its short form for
    // the same span, so the two must change together.
    t.year = *yy < 50 ? 2000 + *yy : 1900 + *yy;
    at = 2;
  } else if (tag == tag::kGeneralizedTime) {
    const auto yyyy = number(text, 0, 4);
    if (!yyyy) return base::err(Error::malformed("time"));
    t.year = *yyyy;
    at = 4;
  } else {
    return base::err(Error::malformed("expected a time"));
  }
  // The order of the pointers is the order of the fields in the text.
  std::uint32_t* fields[] = {&t.month, &t.day, &t.hour, &t.minute};
  for (std::uint32_t* field : fields) {
    const auto v = number(text, at, 2);
    if (!v) return base::err(Error::malformed("time"));
    *field = *v;
    at += 2;
  }
  t.second = 0;
  // Seconds may be left out and are then 0, while the fields before them are required.
  if (text.size() >= at + 2) {
    const auto v = number(text, at, 2);
    if (!v) return base::err(Error::malformed("time"));
    t.second = *v;
  }
  return t;
}

}  // namespace vl::sign::der
