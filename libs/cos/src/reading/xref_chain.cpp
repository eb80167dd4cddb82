// Reading the chain of cross-reference sections from the file's last
// startxref back to the oldest section.
#include <algorithm>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "cos/document.hpp"
#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"
#include "filters/byte_classes.hpp"
#include "reading/section_keys.hpp"
#include "reading/xref_data.hpp"

namespace vl::cos {

namespace {

constexpr std::string_view kStartxref = "startxref";

std::optional<std::size_t> find_last_startxref(base::ByteSpan bytes) {
  const std::size_t from = bytes.size() > kStartxrefSearchWindow ? bytes.size() - kStartxrefSearchWindow : 0;
  const auto window = bytes.subspan(from);
  const auto kw = base::as_bytes(kStartxref);
  const auto it = std::find_end(window.begin(), window.end(), kw.begin(), kw.end());
  if (it == window.end()) return std::nullopt;
  return from + static_cast<std::size_t>(it - window.begin());
}

std::optional<std::uint64_t> non_negative(const Dictionary& d, std::string_view key) {
  auto v = d.get_i64(key);
  if (!v || *v < 0) return std::nullopt;
  return static_cast<std::uint64_t>(*v);
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Whether a token (the keyword xref, or a stream's object number) starts
// exactly at off rather than somewhere after it.
bool token_starts_at(base::ByteSpan bytes, std::uint64_t off) {
  if (off >= bytes.size() || !filters::is_regular(bytes[off])) return false;
  return off == 0 || !filters::is_regular(bytes[off - 1]);
}

}  // namespace

base::Result<XrefChain, Error> Document::read_xref_chain(std::vector<std::string>& warnings) const {
  const base::ByteSpan bytes(*data_);
  const auto startxref = find_last_startxref(bytes);
  if (!startxref) return base::err(Error::syntax("no startxref", bytes.size()));
  ObjectParser parser(bytes, *startxref + kStartxref.size());
  auto value = parser.parse_object();
  if (!value.ok() || value->kind() != Object::Kind::Integer || *value->as_i64() < 0) {
    return base::err(Error::syntax("bad startxref value", *startxref));
  }

  XrefChain chain;
  std::optional<Dictionary> trailer;
  std::unordered_set<std::uint64_t> visited;
  std::optional<std::uint64_t> next = static_cast<std::uint64_t>(*value->as_i64());
  while (next) {
    const std::uint64_t off = *next;
    next.reset();
    if (!visited.insert(off).second || visited.size() > kMaxXrefSections) {
      warnings.push_back("cross-reference chain loops at offset " + std::to_string(off) + "; stopped");
      break;
    }
    XrefTable section;
    auto read = read_xref_section(off, section);
    const std::uint64_t shifted = saturating_add(off, header_offset_);
    if (read.ok() && header_offset_ > 0 && !token_starts_at(bytes, off) && token_starts_at(bytes, shifted)) {
      // Counted from the header, an offset can land on the white space
      // just before the section, which the read skips. The section starts
      // at the shifted offset, and an update must count its offsets that
      // way too.
      XrefTable at_shift;
      auto shifted_read = read_xref_section(shifted, at_shift);
      if (shifted_read.ok()) {
        warnings.push_back("xref at " + std::to_string(off) +
                           " is not where a section starts; reading it relative to the header");
        read = std::move(shifted_read);
        section = std::move(at_shift);
        if (chain.sections.empty()) chain.offset_base = header_offset_;
      }
    }
    if (!read.ok()) {
      const std::string reason = read.error().fmt();
      if (header_offset_ > 0) {
        warnings.push_back("xref at " + std::to_string(off) + " unreadable (" + reason +
                           "); retrying relative to the header");
        section = XrefTable();
        read = read_xref_section(shifted, section);
        if (!read.ok()) return base::err(std::move(read).error());
        if (chain.sections.empty()) chain.offset_base = header_offset_;
      } else if (chain.sections.empty()) {
        return base::err(std::move(read).error());
      } else {
        warnings.push_back("older cross-reference section at " + std::to_string(off) + " is unreadable: " + reason);
        break;
      }
    }
    XrefSectionInfo info = std::move(read).value();
    chain.sections.push_back({off, info.is_stream});

    if (auto hybrid = non_negative(info.trailer, names::kXRefStm)) {
      XrefTable stream_entries;
      auto hybrid_read = read_xref_section(*hybrid, stream_entries);
      if (!hybrid_read.ok()) {
        warnings.push_back("hybrid /XRefStm at " + std::to_string(*hybrid) +
                           " unreadable: " + hybrid_read.error().fmt());
      } else {
        // The stream completes the table: it fills numbers the table lists
        // as free or not at all.
        for (const auto& [number, entry] : stream_entries) {
          const XrefEntry* listed = section.find(number);
          if (!listed || listed->kind == XrefEntry::kFree) section.set(number, entry);
        }
      }
    }
    // Sections read earlier are newer and win. The first is taken whole.
    if (chain.map.empty()) {
      chain.map = std::move(section);
    } else {
      chain.map.add_missing(section);
    }
    next = non_negative(info.trailer, names::kPrev);
    if (!trailer) trailer = std::move(info.trailer);
  }
  std::reverse(chain.sections.begin(), chain.sections.end());
  if (!trailer) return base::err(Error::syntax("no trailer", 0));
  detail::remove_section_keys(*trailer);
  chain.trailer = std::move(*trailer);
  return chain;
}

}  // namespace vl::cos
