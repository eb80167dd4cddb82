// Packs Adobe's CID-to-UCS-2 CMaps of the CJK collections (Adobe-Japan1-UCS2
// and its siblings: bfchar and bfrange sections, each CID to UTF-16BE) into a
// C++ source of string literals that fonts/src/cid_unicode.cpp reads:
//   cid_unicode_gen OUT.cpp Adobe-Japan1=/path/to/Adobe-Japan1-UCS2 ...
// Each table becomes two bytes a CID (the code point's low 16 bits, high
// byte first); for the few code points beyond U+FFFF, three bytes each (CID
// high byte, CID low byte, plane) in CID order; and for CIDs whose text is
// several characters, four bytes each (CID, then the offset of its UTF-8
// text in one string of them all, high bytes first) in CID order. Run by the
// build; the output changes only when the CMaps do.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Text = std::vector<std::uint32_t>;

struct Table {
  std::string name;
  std::map<std::uint32_t, Text> cids;
};

std::optional<std::vector<std::uint8_t>> hex_bytes(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    std::size_t used = 0;
    try {
      bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), &used, 16)));
    } catch (...) {
      return std::nullopt;
    }
    if (used != 2) return std::nullopt;
  }
  return bytes;
}

std::optional<std::uint32_t> hex_number(const std::string& hex) {
  const auto bytes = hex_bytes(hex);
  if (!bytes || bytes->empty() || bytes->size() > 2) return std::nullopt;
  std::uint32_t value = 0;
  for (const std::uint8_t b : *bytes) value = value << 8 | b;
  return value;
}

std::optional<Text> utf16(const std::string& hex) {
  const auto bytes = hex_bytes(hex);
  if (!bytes || bytes->empty() || bytes->size() % 2 != 0) return std::nullopt;
  Text text;
  for (std::size_t i = 0; i < bytes->size(); i += 2) {
    const std::uint32_t unit = std::uint32_t{(*bytes)[i]} << 8 | (*bytes)[i + 1];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes->size()) {
      const std::uint32_t low = std::uint32_t{(*bytes)[i + 2]} << 8 | (*bytes)[i + 3];
      if (low >= 0xDC00 && low < 0xE000) {
        text.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    text.push_back(unit);
  }
  return text;
}

bool variation_selector(std::uint32_t cp) { return (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF); }

// What text reads of a CID: a variation selector picks a glyph, not a
// character, so it is dropped; U+FFFD and control characters say the CID
// has no character.
Text readable(Text text) {
  while (!text.empty() && variation_selector(text.back())) text.pop_back();
  for (const std::uint32_t cp : text) {
    if (cp == 0xFFFD || cp < 0x20 || cp == 0x7F || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) return {};
  }
  return text;
}

// The CMap's tokens between `begin` and `end`: hexadecimal strings, and
// arrays as "[" … "]".
std::vector<std::string> section_tokens(const std::string& body) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '<') {
      const std::size_t close = body.find('>', i);
      if (close == std::string::npos) break;
      tokens.push_back("<" + body.substr(i + 1, close - i - 1));
      i = close;
    } else if (c == '[' || c == ']') {
      tokens.emplace_back(1, c);
    }
  }
  return tokens;
}

std::vector<std::string> sections(const std::string& cmap, const std::string& begin, const std::string& end) {
  std::vector<std::string> found;
  for (std::size_t at = cmap.find(begin); at != std::string::npos; at = cmap.find(begin, at)) {
    at += begin.size();
    const std::size_t stop = cmap.find(end, at);
    if (stop == std::string::npos) break;
    found.push_back(cmap.substr(at, stop - at));
    at = stop + end.size();
  }
  return found;
}

bool read_cmap(const std::string& path, Table& table) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "cid_unicode_gen: cannot read " << path << "\n";
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  const std::string cmap = all.str();
  const auto bad = [&](const char* what) {
    std::cerr << "cid_unicode_gen: " << path << ": " << what << "\n";
    return false;
  };
  for (const std::string& body : sections(cmap, "beginbfchar", "endbfchar")) {
    const std::vector<std::string> t = section_tokens(body);
    if (t.size() % 2 != 0) return bad("a bfchar without its text");
    for (std::size_t i = 0; i < t.size(); i += 2) {
      const auto cid = hex_number(t[i].substr(1));
      const auto text = t[i + 1][0] == '<' ? utf16(t[i + 1].substr(1)) : std::nullopt;
      if (!cid || !text) return bad("an unreadable bfchar");
      table.cids[*cid] = *text;
    }
  }
  for (const std::string& body : sections(cmap, "beginbfrange", "endbfrange")) {
    const std::vector<std::string> t = section_tokens(body);
    std::size_t i = 0;
    while (i < t.size()) {
      if (i + 2 >= t.size()) return bad("a bfrange cut short");
      const auto low = hex_number(t[i].substr(1));
      const auto high = hex_number(t[i + 1].substr(1));
      if (!low || !high || *high < *low) return bad("an unreadable bfrange");
      if (t[i + 2] == "[") {
        i += 3;
        for (std::uint32_t cid = *low; i < t.size() && t[i] != "]"; ++cid, ++i) {
          const auto text = utf16(t[i].substr(1));
          if (!text || cid > *high) return bad("an unreadable bfrange array");
          table.cids[cid] = *text;
        }
        ++i;
      } else {
        const auto first = utf16(t[i + 2].substr(1));
        if (!first) return bad("an unreadable bfrange");
        for (std::uint32_t cid = *low; cid <= *high; ++cid) {
          Text text = *first;
          text.back() += cid - *low;
          table.cids[cid] = text;
        }
        i += 3;
      }
    }
  }
  if (table.cids.empty()) return bad("no bfchar or bfrange");
  return true;
}

void put_utf8(std::vector<std::uint8_t>& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<std::uint8_t>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<std::uint8_t>(0xC0 | cp >> 6));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<std::uint8_t>(0xE0 | cp >> 12));
    out.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<std::uint8_t>(0xF0 | cp >> 18));
    out.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
  }
}

// Bytes as adjacent string literals, 40 bytes a line; every byte that is
// not a plain printable character as a three-digit octal escape, which
// never runs into the character after it.
void write_literal(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) {
    out << "    \"\"";
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 40 == 0) out << (i == 0 ? "    \"" : "\"\n    \"");
    const std::uint8_t b = bytes[i];
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') {
      out << static_cast<char>(b);
    } else {
      out << '\\' << static_cast<char>('0' + (b >> 6)) << static_cast<char>('0' + ((b >> 3) & 7))
          << static_cast<char>('0' + (b & 7));
    }
  }
  out << "\"";
}

bool write_table(std::ostream& out, const Table& table) {
  const std::uint32_t cids = table.cids.rbegin()->first + 1;
  std::vector<std::uint8_t> units(2 * std::size_t{cids}, 0);
  std::vector<std::uint8_t> planes;
  std::vector<std::uint8_t> sequences;
  std::vector<std::uint8_t> sequence_text;
  for (const auto& [cid, raw] : table.cids) {
    const Text text = readable(raw);
    if (text.size() == 1) {
      units[2 * cid] = static_cast<std::uint8_t>(text[0] >> 8);
      units[2 * cid + 1] = static_cast<std::uint8_t>(text[0]);
      if (text[0] > 0xFFFF) {
        planes.push_back(static_cast<std::uint8_t>(cid >> 8));
        planes.push_back(static_cast<std::uint8_t>(cid));
        planes.push_back(static_cast<std::uint8_t>(text[0] >> 16));
      }
    } else if (text.size() > 1) {
      if (sequence_text.size() > 0xFFFF) {
        std::cerr << "cid_unicode_gen: " << table.name << ": more text than two bytes address\n";
        return false;
      }
      sequences.push_back(static_cast<std::uint8_t>(cid >> 8));
      sequences.push_back(static_cast<std::uint8_t>(cid));
      sequences.push_back(static_cast<std::uint8_t>(sequence_text.size() >> 8));
      sequences.push_back(static_cast<std::uint8_t>(sequence_text.size()));
      for (const std::uint32_t cp : text) put_utf8(sequence_text, cp);
    }
  }
  out << "  {\"" << table.name << "\", " << cids << ",\n";
  write_literal(out, units);
  out << ",\n    " << planes.size() / 3 << ",\n";
  write_literal(out, planes);
  out << ",\n    " << sequences.size() / 4 << ",\n";
  write_literal(out, sequences);
  out << ",\n    " << sequence_text.size() << ",\n";
  write_literal(out, sequence_text);
  out << "},\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: cid_unicode_gen OUT.cpp NAME=CMAP...\n";
    return 2;
  }
  std::ostringstream out;
  out << "// Generated by cid_unicode_gen from Adobe's CID-to-UCS-2 CMaps; do not edit.\n"
         "#include \"cid_unicode.hpp\"\n\n"
         "namespace vl::fonts::detail {\n\n"
         "const CidUnicodeData kCidUnicodeData[] = {\n";
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t equals = arg.find('=');
    if (equals == std::string::npos) {
      std::cerr << "cid_unicode_gen: expected NAME=CMAP, got " << arg << "\n";
      return 2;
    }
    Table table{arg.substr(0, equals), {}};
    if (!read_cmap(arg.substr(equals + 1), table)) return 1;
    if (table.cids.rbegin()->first > 0xFFFF) {
      std::cerr << "cid_unicode_gen: " << table.name << ": more CIDs than two bytes hold\n";
      return 1;
    }
    if (!write_table(out, table)) return 1;
  }
  out << "};\n\nconst std::size_t kCidUnicodeDataCount = " << argc - 2 << ";\n\n"
      << "}  // namespace vl::fonts::detail\n";

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file.flush()) {
    std::cerr << "cid_unicode_gen: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
