#include "reading/header_index.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "cos/indirect_object.hpp"
#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"
#include "filters/byte_classes.hpp"
#include "reading/decimal.hpp"
#include "reading/no_length.hpp"
#include "reading/parse_budget.hpp"

namespace vl::cos::detail {

namespace {

using filters::is_regular;
using filters::is_whitespace;

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }
bool is_line_end(std::uint8_t b) { return b == '\r' || b == '\n'; }

bool all_digits(base::ByteSpan t) { return !t.empty() && std::all_of(t.begin(), t.end(), is_digit); }

// The first position at or after pos whose byte satisfies Stop, or the end.
// Every byte is examined at most once over all calls: scanned stretches are
// remembered as intervals [first start, stop position] without a stop byte
// inside, keyed by their stop position.
template <bool (*Stop)(std::uint8_t)>
class RunEnd {
 public:
  explicit RunEnd(base::ByteSpan data) : data_(data) {}

  std::size_t operator()(std::size_t pos) {
    auto it = known_.lower_bound(pos);
    if (it != known_.end() && it->second <= pos) return it->first;
    const std::size_t limit = it != known_.end() ? it->second : data_.size();
    std::size_t q = pos;
    while (q < limit && !Stop(data_[q])) ++q;
    if (it != known_.end() && q == limit) {
      it->second = pos;
      return it->first;
    }
    known_.emplace(q, pos);
    return q;
  }

 private:
  base::ByteSpan data_;
  std::map<std::size_t, std::size_t> known_;
};

bool is_not_regular(std::uint8_t b) { return !is_regular(b); }

// White space and %-comments skipped as the object parser skips them.
// Skips that reach the end of a comment already crossed by an earlier skip
// end where that one ended, so a crafted run of comments is crossed once in
// all.
class Skipper {
 public:
  static constexpr std::size_t kShortToken = 64;

  explicit Skipper(base::ByteSpan data) : data_(data), line_end_(data), token_end_(data) {}

  std::size_t skip(std::size_t pos) {
    checkpoints_.clear();
    while (pos < data_.size()) {
      const std::uint8_t b = data_[pos];
      if (is_whitespace(b)) {
        ++pos;
      } else if (b == '%') {
        pos = line_end_(pos);
        if (auto it = resume_.find(pos); it != resume_.end()) {
          pos = it->second;
          break;
        }
        checkpoints_.push_back(pos);
      } else {
        break;
      }
    }
    for (std::size_t c : checkpoints_) resume_.emplace(c, pos);
    return pos;
  }

  // The run of regular bytes at pos. Candidates start at the first byte of
  // a run, so reading a candidate's own number crosses each run once.
  base::ByteSpan first_token(std::size_t pos) const {
    std::size_t q = pos;
    while (q < data_.size() && is_regular(data_[q])) ++q;
    return data_.subspan(pos, q - pos);
  }

  // The run at pos where a skip landed. Many skips can land on one run, so
  // long runs are remembered; short ones are cheaper to read again than to
  // remember.
  base::ByteSpan landed_token(std::size_t pos) {
    const std::size_t cap = std::min(data_.size(), pos + kShortToken);
    std::size_t q = pos;
    while (q < cap && is_regular(data_[q])) ++q;
    if (q == cap && q < data_.size()) q = token_end_(pos);
    return data_.subspan(pos, q - pos);
  }

 private:
  base::ByteSpan data_;
  RunEnd<is_line_end> line_end_;
  RunEnd<is_not_regular> token_end_;
  std::unordered_map<std::size_t, std::size_t> resume_;
  std::vector<std::size_t> checkpoints_;
};

// Digits of a 32-bit number as the search writes it: no leading zero.
std::optional<std::uint32_t> canonical_number(base::ByteSpan token) {
  if (token.size() > 1 && token[0] == '0') return std::nullopt;
  return parse_unsigned<std::uint32_t>(token, false);
}

bool keyword_at(base::ByteSpan data, std::size_t pos, std::string_view keyword) {
  if (pos + keyword.size() > data.size()) return false;
  if (base::as_chars(data.subspan(pos, keyword.size())) != keyword) return false;
  const std::size_t after = pos + keyword.size();
  return after == data.size() || !is_regular(data[after]);
}

// Where the data of a stream whose "stream" keyword stands at pos ends
// (after its endstream), or none when pos holds no such keyword or the data
// has no end. Header text inside stream data (a content stream showing
// "1 0 obj << /Type /Catalog >>", an embedded file) is data, not an
// object. The end is the one /Length gives when that leads to endstream,
// else the first endstream after the data unless another stream begins
// before it: then this one lost its end, and what follows its keyword is
// read as objects again.
class StreamEnds {
 public:
  explicit StreamEnds(base::ByteSpan data) : data_(data) {}

  // dict_from: where the object holding the keyword began its value (just
  // after its obj), or none; it is used up here, so each dictionary is
  // parsed at most once and they cost one pass in all.
  std::optional<std::size_t> after_data(std::size_t pos, std::optional<std::size_t>& dict_from) {
    if (!keyword_at(data_, pos, "stream") || !after_dictionary(pos)) return std::nullopt;
    const std::optional<std::size_t> from = std::exchange(dict_from, std::nullopt);
    std::size_t start = pos + 6;
    if (start < data_.size() && data_[start] == '\r') ++start;
    if (start < data_.size() && data_[start] == '\n') ++start;
    if (from && *from < pos) {
      ObjectParser parser(data_.first(pos), *from);
      auto dict = parser.parse_object();
      parser.skip_space_and_comments();
      const bool own = dict.ok() && dict->as_dict() && parser.at_end();
      const std::optional<std::int64_t> length = own ? dict->as_dict()->get_i64(names::kLength) : std::nullopt;
      if (length && length_reaches_endstream(data_, start, *length)) {
        ObjectParser after(data_, start + static_cast<std::size_t>(*length));
        (void)after.eat_keyword(kEndstream);
        return after.pos();
      }
    }
    const std::optional<std::size_t> end = endstream_after(start);
    if (!end || next_stream_keyword(start, *end - kEndstream.size())) return std::nullopt;
    return end;
  }

 private:
  static constexpr std::string_view kEndstream = "endstream";

  // The keyword closes a dictionary: ">>" before it, white space between.
  bool after_dictionary(std::size_t pos) const {
    std::size_t q = pos;
    while (q > 0 && is_whitespace(data_[q - 1])) --q;
    return q >= 2 && data_[q - 1] == '>' && data_[q - 2] == '>';
  }

  // Whether a "stream" keyword closing a dictionary stands in [from, to).
  // A search stops at the first one, where the next search starts, so the
  // searches cross each byte about once in all.
  bool next_stream_keyword(std::size_t from, std::size_t to) const {
    const base::ByteSpan kw = base::as_bytes(std::string_view("stream"));
    const std::boyer_moore_horspool_searcher searcher(kw.begin(), kw.end());
    const auto last = data_.begin() + static_cast<std::ptrdiff_t>(to);
    for (auto it = data_.begin() + static_cast<std::ptrdiff_t>(from);;) {
      it = std::search(it, last, searcher);
      if (it == last) return false;
      const auto pos = static_cast<std::size_t>(it - data_.begin());
      if (keyword_at(data_, pos, "stream") && after_dictionary(pos)) return true;
      ++it;
    }
  }

  // The end of the first endstream at or after start. The last search is
  // remembered, so a file of "stream" keywords without one searches once.
  std::optional<std::size_t> endstream_after(std::size_t start) {
    if (!found_ || (*found_ != kNone && *found_ < start) || searched_from_ > start) {
      const base::ByteSpan kw = base::as_bytes(kEndstream);
      const auto it = std::search(data_.begin() + static_cast<std::ptrdiff_t>(start), data_.end(),
                                  std::boyer_moore_horspool_searcher(kw.begin(), kw.end()));
      found_ = it == data_.end() ? kNone : static_cast<std::size_t>(it - data_.begin());
      searched_from_ = start;
    }
    if (*found_ == kNone) return std::nullopt;
    return *found_ + kEndstream.size();
  }

  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  base::ByteSpan data_;
  std::optional<std::size_t> found_;
  std::size_t searched_from_ = 0;
};

}  // namespace

HeaderScan scan_headers(base::ByteSpan data) {
  HeaderScan out;
  Skipper skipper(data);
  StreamEnds streams(data);
  std::size_t repair_resume = 0;
  std::optional<std::size_t> last_body;
  for (std::size_t p = 0; p < data.size(); ++p) {
    if (data[p] == 's') {
      if (const auto end = streams.after_data(p, last_body)) p = *end - 1;
      continue;
    }
    if (!is_digit(data[p])) continue;
    const bool after_space = p == 0 || is_whitespace(data[p - 1]);
    if (!after_space && data[p - 1] != '>') continue;
    const base::ByteSpan t1 = skipper.first_token(p);
    if (!all_digits(t1)) continue;
    const std::size_t t2_pos = skipper.skip(p + t1.size());
    const base::ByteSpan t2 = skipper.landed_token(t2_pos);
    const bool repair_form = all_digits(t2);
    if (!repair_form && !header_generation(t2)) continue;
    const std::size_t obj = skipper.skip(t2_pos + t2.size());
    if (!keyword_at(data, obj, "obj")) continue;
    const std::size_t body = obj + 3;
    last_body = body;

    if (repair_form && p >= repair_resume) {
      if (auto number = parse_unsigned<std::uint32_t>(t1, false)) {
        const auto generation = parse_unsigned<std::uint16_t>(t2, false);
        out.repair_headers.push_back({p, *number, generation.value_or(0)});
      }
      repair_resume = body;
    }
    if (after_space && p + t1.size() < data.size() && data[p + t1.size()] == ' ') {
      if (auto number = canonical_number(t1)) out.search_headers.push_back({*number, p, body});
    }
  }
  std::sort(out.search_headers.begin(), out.search_headers.end(), [](const SearchHeader& a, const SearchHeader& b) {
    return a.number != b.number ? a.number < b.number : a.position < b.position;
  });
  return out;
}

namespace {

// Settles the winners of all search headers: the last header of each
// number whose object parses and names that number, within one budget.
class WinnerSearch {
 public:
  explicit WinnerSearch(const HeaderIndexSlot::FileBytes& file) : file_(file), budget_(*file) {}

  std::vector<std::pair<std::uint32_t, std::uint64_t>> run(const std::vector<SearchHeader>& headers) {
    std::vector<std::pair<std::uint32_t, std::uint64_t>> winners;
    std::size_t i = 0;
    while (i < headers.size() && !budget_.exhausted()) {
      std::size_t j = i;
      while (j < headers.size() && headers[j].number == headers[i].number) ++j;
      for (std::size_t k = j; k > i && !budget_.exhausted(); --k) {
        if (attempt(headers[k - 1])) {
          winners.emplace_back(headers[k - 1].number, headers[k - 1].position);
          break;
        }
      }
      i = j;
    }
    return winners;
  }

  bool exhausted() const { return budget_.exhausted(); }

 private:
  bool attempt(const SearchHeader& h) {
    const std::optional<bool> parsed = budget_.parse(static_cast<std::size_t>(h.position));
    if (!parsed) return false;
    auto read = parse_indirect_object_shared(file_, static_cast<std::size_t>(h.position), kNoLength);
    std::optional<std::size_t> data_end;
    if (read.ok()) {
      if (const Stream* s = read->object.as_stream()) data_end = s->data.end();
    }
    budget_.charge_read(read.ok(), *parsed, data_end);
    return read.ok() && read->id.number == h.number;
  }

  const HeaderIndexSlot::FileBytes& file_;
  ParseBudget budget_;
};

}  // namespace

const HeaderScan& HeaderIndexSlot::scan(const FileBytes& data) {
  std::call_once(scan_once_, [&] { scan_ = scan_headers(data ? base::ByteSpan(*data) : base::ByteSpan()); });
  return scan_;
}

std::optional<std::uint64_t> HeaderIndexSlot::search_winner(const FileBytes& data, std::uint32_t number) {
  const HeaderScan& headers = scan(data);
  std::call_once(winners_once_, [&] {
    if (!data) return;
    WinnerSearch search(data);
    winners_ = search.run(headers.search_headers);
    search_exhausted_ = search.exhausted();
  });
  auto it = std::lower_bound(winners_.begin(), winners_.end(), number,
                             [](const auto& w, std::uint32_t n) { return w.first < n; });
  if (it == winners_.end() || it->first != number) return std::nullopt;
  return it->second;
}

}  // namespace vl::cos::detail
