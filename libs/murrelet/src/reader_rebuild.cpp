// Rebuilding the cross-reference table by scanning the file for object
// markers ("12 0 obj" at the start of a line), stepping over stream bodies.
#include "reader.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <string_view>

#include "base/log.hpp"
#include "murrelet/limits.hpp"

namespace vl::murrelet {

namespace {

constexpr const char* kTarget = "murrelet::reader";

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }
bool is_separator(std::uint8_t b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }
bool is_alnum(std::uint8_t b) { return is_digit(b) || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
bool is_ascii_space(std::uint8_t b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == 0x0C; }

// A run of 1..max_digits digits at `p` whose value fits `max`.
std::optional<std::uint64_t> digits(base::ByteSpan b, std::size_t& p, std::size_t max_digits, std::uint64_t max) {
  std::size_t start = p;
  std::uint64_t v = 0;
  while (p < b.size() && is_digit(b[p])) {
    if (p - start == max_digits) return std::nullopt;
    v = v * 10 + (b[p] - '0');
    ++p;
  }
  if (p == start || v > max) return std::nullopt;
  return v;
}

bool separators(base::ByteSpan b, std::size_t& p) {
  std::size_t start = p;
  while (p < b.size() && is_separator(b[p])) ++p;
  return p > start;
}

constexpr std::size_t kNone = std::string_view::npos;

// The first match at or after a position, for positions that never
// decrease: a match found once serves every later query before it, so one
// pass over the text answers all queries.
template <typename Find>
class ForwardSearch {
 public:
  explicit ForwardSearch(Find find) : find_(std::move(find)) {}
  std::size_t at_or_after(std::size_t q) {
    if (!valid_ || (found_ != kNone && found_ < q)) {
      found_ = find_(q);
      valid_ = true;
    }
    return found_;
  }

 private:
  Find find_;
  std::size_t found_ = kNone;
  bool valid_ = false;
};

auto text_search(std::string_view text, std::string_view needle) {
  return ForwardSearch([text, needle](std::size_t q) { return text.find(needle, q); });
}
using TextSearch = decltype(text_search({}, {}));

// The last occurrence of a needle that ends at or before a bound, for
// bounds that never decrease.
class BackwardSearch {
 public:
  BackwardSearch(std::string_view text, std::string_view needle)
      : forward_(text_search(text, needle)), size_(needle.size()) {}
  std::size_t last_before(std::size_t end) {
    for (;;) {
      const std::size_t n = forward_.at_or_after(next_);
      if (n == kNone || n + size_ > end) return last_;
      last_ = n;
      next_ = n + 1;
    }
  }

 private:
  TextSearch forward_;
  std::size_t size_;
  std::size_t next_ = 0;
  std::size_t last_ = kNone;
};

// Where stream bodies end, for "stream" keywords met in file order.
class StreamEnds {
 public:
  explicit StreamEnds(base::ByteSpan bytes)
      : bytes_(bytes),
        text_(base::as_chars(bytes)),
        endstream_(text_search(text_, "endstream")),
        obj_(text_, "obj"),
        length_(text_, "/Length"),
        digit_([this](std::size_t q) {
          while (q < bytes_.size() && !is_digit(bytes_[q])) ++q;
          return q < bytes_.size() ? q : kNone;
        }) {}

  // The first "endstream" at or after q.
  std::size_t endstream_after(std::size_t q) { return endstream_.at_or_after(q); }

  // The body end given by a direct /Length between the last "obj" before
  // the "stream" at s and s itself.
  std::optional<std::size_t> from_length(std::size_t s) {
    const std::size_t obj = obj_.last_before(s);
    if (obj == kNone) return std::nullopt;
    const std::size_t length = length_.last_before(s);
    if (length == kNone || length < obj + 3) return std::nullopt;
    std::size_t p = digit_.at_or_after(length + 7);
    if (p == kNone || p >= s) return std::nullopt;
    const std::size_t start = p;
    while (p < bytes_.size() && is_digit(bytes_[p])) ++p;
    if (p - start > 10 || p >= bytes_.size() || (bytes_[p] != '/' && bytes_[p] != '>')) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = start; i < p; ++i) value = value * 10 + (bytes_[i] - '0');
    std::size_t body = s + 6;
    body += body + 1 < bytes_.size() && bytes_[body] == '\r' && bytes_[body + 1] == '\n' ? 2 : 1;
    if (value > bytes_.size() || body + value > bytes_.size()) return std::nullopt;
    return body + static_cast<std::size_t>(value);
  }

 private:
  base::ByteSpan bytes_;
  std::string_view text_;
  TextSearch endstream_;
  BackwardSearch obj_;
  BackwardSearch length_;
  ForwardSearch<std::function<std::size_t(std::size_t)>> digit_;
};

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint16_t>> Reader::parse_object_marker(base::ByteSpan b) {
  std::size_t p = 0;
  auto number = digits(b, p, 10, std::numeric_limits<std::uint32_t>::max());
  if (!number || !separators(b, p)) return std::nullopt;
  auto generation = digits(b, p, 5, std::numeric_limits<std::uint16_t>::max());
  if (!generation || !separators(b, p)) return std::nullopt;
  if (!base::as_chars(b.subspan(p)).starts_with("obj")) return std::nullopt;
  p += 3;
  if (p < b.size() && is_alnum(b[p])) return std::nullopt;
  return std::make_pair(static_cast<std::uint32_t>(*number), static_cast<std::uint16_t>(*generation));
}

std::optional<std::size_t> Reader::stream_end_from_length(base::ByteSpan bytes, std::size_t s) {
  return StreamEnds(bytes).from_length(s);
}

std::vector<Reader::Marker> Reader::scan_object_markers(base::ByteSpan bytes) {
  std::vector<Marker> markers;
  const std::string_view text = base::as_chars(bytes);
  StreamEnds ends(bytes);
  bool line_start = true;
  bool warned_high = false;
  std::size_t p = 0;
  while (p < bytes.size()) {
    const std::uint8_t b = bytes[p];
    if (b == 's' && text.substr(p, 6) == "stream" && !(p >= 3 && text.substr(p - 3, 3) == "end") &&
        p + 6 < bytes.size() && (bytes[p + 6] == '\n' || bytes[p + 6] == '\r')) {
      const std::size_t end = ends.endstream_after(p + 6);
      if (end != kNone) {
        p = end + 9;
        line_start = false;
        continue;
      }
      if (auto skip = ends.from_length(p)) {
        p = *skip;
        line_start = false;
        continue;
      }
    }
    if (line_start && is_digit(b)) {
      if (auto marker = parse_object_marker(bytes.subspan(p))) {
        if (marker->first <= kMaxRebuildObjectNumber) {
          if (markers.size() >= kMaxRebuildMarkers) {
            VL_LOG(Warn, kTarget,
                   "object marker scan stopped at the " << kMaxRebuildMarkers
                                                        << "-marker cap; reconstruction may be incomplete");
            break;
          }
          markers.push_back(Marker{static_cast<std::uint32_t>(p), marker->first, marker->second});
        } else if (!warned_high) {
          warned_high = true;
          VL_LOG(Warn, kTarget, "ignoring object headers numbered above " << kMaxRebuildObjectNumber);
        }
      }
    }
    if (b == '\n' || b == '\r') {
      line_start = true;
    } else if (b != ' ' && b != '\t') {
      line_start = false;
    }
    ++p;
  }
  return markers;
}

std::optional<Dictionary> Reader::find_trailer(base::ByteSpan bytes, const Xref& table) {
  const std::string_view text = base::as_chars(bytes);
  std::size_t end = bytes.size();
  for (int attempt = 0; attempt < kMaxTrailerAttempts; ++attempt) {
    if (end < 7) return std::nullopt;
    const std::size_t at = text.substr(0, end).rfind("trailer");
    if (at == std::string_view::npos) return std::nullopt;
    end = at;
    std::size_t p = at + 7;
    while (p < bytes.size() && is_ascii_space(bytes[p])) ++p;
    if (p >= bytes.size()) continue;
    parser::Grammar g(bytes, p);
    Dictionary dict;
    if (g.dictionary(dict, kMaxObjectNesting - 1) != parser::Outcome::Value) continue;
    const Object* root = dict.find("Root");
    const ObjectId* root_id = root ? root->get_if<ObjectId>() : nullptr;
    if (!root_id || !table.get(root_id->number)) continue;
    return dict;
  }
  return std::nullopt;
}

bool Reader::relocate_missed_objects(const std::vector<std::uint64_t>& missed) {
  Xref& table = document_.reference_table;
  // Members listed in a container that is itself listed as a member (a loop
  // of containers, say) cannot be reached; the file may hold them plainly.
  std::vector<std::uint32_t> nested;
  for (const auto& [number, entry] : table.entries) {
    if (entry.kind != XrefEntry::Kind::Compressed) continue;
    const XrefEntry* container = table.get(entry.container);
    if (container && container->kind == XrefEntry::Kind::Compressed) nested.push_back(number);
  }
  if ((missed.empty() && nested.empty()) || bytes_.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  // The newest marker of each object, as the file's order gives it.
  std::map<ObjectId, std::uint32_t> found;
  for (const Marker& m : scan_object_markers(bytes_))
    found.insert_or_assign(ObjectId{m.number, m.generation}, m.offset);
  std::size_t moved = 0;
  for (auto& [number, entry] : table.entries) {
    if (entry.kind != XrefEntry::Kind::Normal || !std::binary_search(missed.begin(), missed.end(), entry.offset)) {
      continue;
    }
    auto at = found.find(ObjectId{number, entry.generation});
    if (at == found.end() || at->second == entry.offset) continue;
    entry.offset = at->second;
    ++moved;
  }
  for (std::uint32_t number : nested) {
    auto at = found.find(ObjectId{number, 0});
    if (at == found.end()) continue;
    table.insert(number, XrefEntry::normal(at->second, 0));
    ++moved;
  }
  if (moved == 0) return false;
  VL_LOG(Warn, kTarget,
         "objects of the cross-reference table are not at their offsets; "
             << moved << " found by scanning for indirect objects");
  collect_object_offsets();
  return true;
}

std::optional<std::pair<Xref, Dictionary>> Reader::rebuild_xref() {
  if (bytes_.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  std::vector<Marker> markers = scan_object_markers(bytes_);
  if (markers.empty()) return std::nullopt;
  Xref table;
  Xref::Entries::Entries rows;
  rows.reserve(markers.size());
  for (const Marker& m : markers) rows.emplace_back(m.number, XrefEntry::normal(m.offset, m.generation));
  table.insert_all(std::move(rows));
  const std::uint32_t highest = table.max_id();
  table.size = highest == std::numeric_limits<std::uint32_t>::max() ? highest : highest + 1;
  auto trailer = find_trailer(bytes_, table);
  if (!trailer) return std::nullopt;
  document_.xref_start = 0;
  VL_LOG(Warn, kTarget,
         "reconstructed cross-reference table with " << table.entries.size()
                                                     << " objects by scanning for indirect objects");
  return std::make_pair(std::move(table), std::move(*trailer));
}

}  // namespace vl::murrelet
