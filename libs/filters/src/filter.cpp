#include "filters/filter.hpp"

#include <array>

namespace filters {
namespace {

struct NameEntry {
  std::string_view name;
  Filter::Kind kind;
};

// Full names first: name() answers the first entry of a kind.
constexpr std::array<NameEntry, 17> kNames = {{
    {"FlateDecode", Filter::Kind::Flate},
    {"LZWDecode", Filter::Kind::Lzw},
    {"ASCIIHexDecode", Filter::Kind::AsciiHex},
    {"ASCII85Decode", Filter::Kind::Ascii85},
    {"RunLengthDecode", Filter::Kind::RunLength},
    {"DCTDecode", Filter::Kind::Dct},
    {"JPXDecode", Filter::Kind::Jpx},
    {"JBIG2Decode", Filter::Kind::Jbig2},
    {"CCITTFaxDecode", Filter::Kind::CcittFax},
    {"Crypt", Filter::Kind::Crypt},
    {"Fl", Filter::Kind::Flate},
    {"LZW", Filter::Kind::Lzw},
    {"AHx", Filter::Kind::AsciiHex},
    {"A85", Filter::Kind::Ascii85},
    {"RL", Filter::Kind::RunLength},
    {"DCT", Filter::Kind::Dct},
    {"CCF", Filter::Kind::CcittFax},
}};

// Length of the well-formed UTF-8 sequence at the start of s, or of its
// longest well-formed prefix negated (at least -1) when it is cut or invalid.
int utf8_sequence(base::ByteSpan s) {
  const std::uint8_t lead = s[0];
  if (lead < 0x80) return 1;
  int len = 0;
  std::uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return -1;
  }
  for (int i = 1; i < len; ++i) {
    if (static_cast<std::size_t>(i) >= s.size()) return -i;
    const std::uint8_t b = s[i];
    const bool ok = i == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
    if (!ok) return -i;
  }
  return len;
}

// Invalid sequences become U+FFFD, one per maximal invalid prefix.
std::string utf8_lossy(base::ByteSpan bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const int n = utf8_sequence(bytes);
    if (n > 0) {
      out.append(base::as_chars(bytes.first(static_cast<std::size_t>(n))));
      bytes = bytes.subspan(static_cast<std::size_t>(n));
    } else {
      out.append("\xEF\xBF\xBD");
      bytes = bytes.subspan(static_cast<std::size_t>(-n));
    }
  }
  return out;
}

}  // namespace

Filter Filter::from_name(base::ByteSpan name) {
  if (!name.empty() && name[0] == '/') name = name.subspan(1);
  const std::string_view text = base::as_chars(name);
  for (const auto& entry : kNames) {
    if (entry.name == text) return Filter(entry.kind, {});
  }
  return Filter(Kind::Other, utf8_lossy(name));
}

std::string Filter::name() const {
  if (kind_ == Kind::Other) return other_;
  for (const auto& entry : kNames) {
    if (entry.kind == kind_) return std::string(entry.name);
  }
  return {};
}

bool Filter::is_decodable() const {
  switch (kind_) {
    case Kind::Flate:
    case Kind::Lzw:
    case Kind::AsciiHex:
    case Kind::Ascii85:
    case Kind::RunLength:
      return true;
    default:
      return false;
  }
}

}  // namespace filters
