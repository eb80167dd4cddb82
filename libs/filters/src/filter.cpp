/*
 * Maps PDF filter names to kinds and back through one table that holds full names and
 * abbreviations alike. A name missing from the table is kept as text in an Other filter, so name()
 * can still give it back, but it does not count as decodable.
 */
#include "filters/filter.hpp"

#include <array>

#include "base/utf8.hpp"

namespace vl::filters {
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

}  // namespace

Filter Filter::from_name(base::ByteSpan name) {
  // Drops at most one leading slash, so "/Fl" and "Fl" both give Flate, whose name() is then
  // "FlateDecode". The match is exact and case-sensitive.
  if (!name.empty() && name[0] == '/') name = name.subspan(1);
  const std::string_view text = base::as_chars(name);
  for (const auto& entry : kNames) {
    if (entry.name == text) return Filter(entry.kind, {});
  }
  return Filter(Kind::Other, base::utf8::lossy(name));
}

std::string Filter::name() const {
  if (kind_ == Kind::Other) return other_;
  for (const auto& entry : kNames) {
    if (entry.kind == kind_) return std::string(entry.name);
  }
  return {};
}

// The image codecs, Crypt and Other land in the default; a new kind stays undecodable until it is
// listed here.
bool Filter::is_decodable() const {
  switch (kind_) {
    case Kind::Flate:
    case Kind::Lzw:
    case Kind::AsciiHex:
    case Kind::Ascii85:
    case Kind::RunLength: return true;
    default: return false;
  }
}

}  // namespace vl::filters
