/*
 * Decodes an object stream and parses the objects packed in it. The first part of the content is a
 * text header of number and offset pairs; the offsets, once sorted, tell where each member begins
 * and ends, and every member is then parsed alone. A bad First, N or header encoding fails the
 * whole call, while a bad pair or member is skipped and the rest still load.
 */
#include "object_stream.hpp"

#include <charconv>
#include <limits>
#include <string_view>
#include <vector>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "parser.hpp"

namespace vl::murrelet {

namespace {

constexpr const char* kTarget = "murrelet::object_stream";

bool is_ascii_space(std::uint8_t b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == 0x0C; }

// Splits at Unicode white space; the header has been checked to be UTF-8.
// Returns the byte position of the first invalid sequence through `bad`.
std::vector<std::string_view> split_white_space(std::string_view text, std::optional<std::size_t>& bad) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0, token_start = 0;
  bool in_token = false;
  while (i < text.size()) {
    const base::utf8::Char c = base::utf8::read(text, i);
    if (!c.valid) {
      bad = i;
      return tokens;
    }
    const bool space = base::utf8::is_white_space(c.value);
    if (space && in_token) {
      tokens.push_back(text.substr(token_start, i - token_start));
      in_token = false;
    } else if (!space && !in_token) {
      token_start = i;
      in_token = true;
    }
    i += c.length;
  }
  // The last token has no white space after it when the header ends right there.
  if (in_token) tokens.push_back(text.substr(token_start));
  return tokens;
}

// Takes the whole token or nothing: "+7" gives 7, while "", "+", "-1", "12x" and 4294967296 give
// none. The plus sign is stepped over here because from_chars does not accept one.
std::optional<std::uint32_t> token_number(std::string_view token) {
  std::uint32_t v = 0;
  const char* begin = token.data();
  if (!token.empty() && token[0] == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size() || begin == end) return std::nullopt;
  return v;
}

}  // namespace

Result<ObjectStream> ObjectStream::create(const Stream& stream, std::optional<std::uint64_t> limit) {
  VL_TRY(base::ByteVec content, stream.get_plain_content(limit));
  ObjectStream result;
  // Empty content succeeds with no objects before First and N are looked at.
  if (content.empty()) return result;

  VL_TRY(const Object* first_object, stream.dict.get("First"));
  VL_TRY(std::int64_t first_value, first_object->as_i64());
  if (first_value < 0) {
    return base::err(Error::with_text(Error::Kind::NumericCast, "out of range integral type conversion attempted"));
  }
  const auto first = static_cast<std::uint64_t>(first_value);
  // Keeps the header slice inside the content. First may equal the content size; every offset is
  // then out of bounds.
  if (first > content.size()) return base::err(Error::invalid_offset(first));

  const std::string_view header = base::as_chars(base::ByteSpan(content).first(static_cast<std::size_t>(first)));
  std::optional<std::size_t> bad;
  std::vector<std::string_view> tokens = split_white_space(header, bad);
  if (bad) {
    return base::err(Error::with_text(Error::Kind::InvalidObjectStream,
                                      "invalid utf-8 sequence from index " + std::to_string(*bad)));
  }

  VL_TRY(const Object* n_object, stream.dict.get("N"));
  VL_TRY(std::int64_t n, n_object->as_i64());
  // Keeps 2 * n below from overflowing. A wrong N is only logged: the tokens found decide how many
  // pairs are read.
  const bool count_overflows =
      n > std::numeric_limits<std::int64_t>::max() / 2 || n < std::numeric_limits<std::int64_t>::min() / 2;
  if (count_overflows || static_cast<std::int64_t>(tokens.size()) != 2 * n) {
    VL_LOG(Warn, kTarget, "object stream: the object stream dictionary specifies a wrong number of objects");
  }

  struct Pair {
    std::optional<std::uint32_t> number;
    std::optional<std::uint32_t> offset;
  };
  std::vector<Pair> pairs;
  // An odd last token is left out. Unreadable tokens stay as empty values, so the pairs after them
  // do not shift.
  for (std::size_t i = 0; i + 1 < tokens.size(); i += 2) {
    pairs.push_back({token_number(tokens[i]), token_number(tokens[i + 1])});
  }

  const std::size_t size = content.size();
  auto start_of = [&](const Pair& p) {
    const std::uint64_t s = first + *p.offset;  // cannot overflow: both below 2^33
    return s;
  };
  // Start position -> (pair index that claimed it, end position).
  std::map<std::uint64_t, std::pair<std::size_t, std::size_t>> starts;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!pairs[i].number || !pairs[i].offset) continue;
    const std::uint64_t s = start_of(pairs[i]);
    // The first pair to claim a start keeps it. The content size is a provisional end until all
    // starts are known.
    if (s < size) starts.try_emplace(s, i, size);
  }
  // A member ends where the next higher start begins, whatever the header order. With First 10,
  // offsets 0, 20, 8 and 50 bytes of content, the members are 10-18, 30-50 and 18-30.
  for (auto it = starts.begin(); it != starts.end(); ++it) {
    auto next = std::next(it);
    it->second.second = next == starts.end() ? size : static_cast<std::size_t>(next->first);
  }

  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!pairs[i].number || !pairs[i].offset) continue;
    const std::uint64_t s = start_of(pairs[i]);
    // Must come before the lookup: such starts were not entered in the map, and at() would throw.
    if (s >= size) {
      VL_LOG(Warn, kTarget, "out-of-bounds offset in object stream");
      continue;
    }
    const auto& [claimed_by, end] = starts.at(s);
    if (claimed_by != i) {
      VL_LOG(Warn, kTarget, "duplicate offset in object stream");
      continue;
    }
    auto p = static_cast<std::size_t>(s);
    while (p < end && is_ascii_space(content[p])) ++p;
    if (p >= end) {
      VL_LOG(Warn, kTarget, "only whitespace after offset in object stream");
      continue;
    }
    // Comments are white space in PDF syntax; writers put them before members.
    const base::ByteSpan member = base::ByteSpan(content).subspan(p, end - p);
    // This cursor only measures the leading white space and comments; direct_object parses from
    // there with its own.
    parser::Grammar g(member);
    g.space();
    auto object = parser::direct_object(member.subspan(g.pos()));
    if (!object) continue;
    // When a number occurs twice, the later pair in the header replaces the earlier one.
    result.objects.insert_or_assign(ObjectId{*pairs[i].number, 0}, std::move(*object));
  }
  return result;
}

}  // namespace vl::murrelet
