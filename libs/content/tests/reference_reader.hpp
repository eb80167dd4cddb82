// The content reader as it was before its fast paths: every operand read
// by the object parser. Tests hold the fast reader to its results, operand
// for operand, on tricky inputs and on every corpus page.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "content/content.hpp"
#include "content/inline_image.hpp"
#include "content/limits.hpp"
#include "content/operators.hpp"
#include "cos/object_parser.hpp"
#include "filters/byte_classes.hpp"

namespace vl::content::test {

// What the reference reads: owned operations, the dropped count and
// where reading stopped short of the end.
struct ReferenceContent {
  std::vector<Operation> operations;
  // Mixes units: bytes skipped as unreadable, plus one for each whole operand left without an
  // operator at the end.
  std::size_t dropped = 0;
  // Offset of the string that could not be read, or of the keyword of an unterminated inline
  // image; unset otherwise.
  std::optional<std::size_t> unread_from;
};

// GCC 12 at -O2 and above takes the first operand's offset for read while
// it is unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Gathers operands until a keyword arrives, then moves them into a new operation. Unreadable bytes
// are skipped without losing the operands already gathered, so "1 2 ) 3 re" gives re three
// operands and a dropped count of 1.
inline ReferenceContent reference_parse(base::ByteSpan data) {
  ReferenceContent content;
  const std::size_t size = data.size();
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  // Caps the total bytes spent on failed scans in proportion to the input; the division tests for
  // overflow before the multiplication can wrap.
  const std::size_t budget =
      size > (kMax - kRetryScanSlack) / kRetryScanPerByte ? kMax : size * kRetryScanPerByte + kRetryScanSlack;
  std::size_t failed_scan = 0;
  cos::ObjectParser parser(data);
  std::vector<cos::Object> operands;
  std::optional<std::size_t> first;
  const auto starts_operand = [](std::uint8_t c) {
    return c == '(' || c == '+' || c == '-' || c == '.' || c == '/' || c == '<' || c == '[' || (c >= '0' && c <= '9');
  };
  while (true) {
    parser.skip_space_and_comments();
    if (parser.at_end()) break;
    const std::size_t p = parser.pos();
    const std::uint8_t c = data[p];
    std::string_view keyword;
    bool operand_here = starts_operand(c);
    if (!operand_here && !filters::is_delimiter(c)) {
      keyword = base::as_chars(parser.read_token());
      if (keyword == "null" || keyword == "true" || keyword == "false") {
        // Reading the token moved past the word, so step back to let the object parser read it as
        // a value.
        parser.set_pos(p);
        operand_here = true;
      }
    }
    if (operand_here) {
      auto operand = parser.parse_object();
      if (operand) {
        // Remembered so that the operation's span covers its operands: "1 2 m" starts at 0, not at
        // 4.
        if (!first) first = p;
        operands.push_back(std::move(operand).value());
        continue;
      }
      // A failed string ends the reading. If "1 2 (ab" fails at offset 4, 3 bytes are dropped here
      // and the 2 waiting operands are added after the loop, 5 in total.
      if (c == '(') {
        content.dropped += size - p;
        content.unread_from = p;
        break;
      }
      // At least one byte counts as reached, so the loop moves on even if the parser did not.
      const std::size_t reached = std::max(parser.pos(), p + 1);
      failed_scan += reached - p;
      // Retrying from the next byte can recover operands inside a broken array, but on "[[[["
      // scans that each run to the end cost 4 + 3 + 2 + 1 bytes, growing with the square of the
      // length. Once the budget is spent, the whole failed stretch is skipped.
      const std::size_t resume = failed_scan <= budget ? p + 1 : reached;
      content.dropped += resume - p;
      parser.set_pos(resume);
      continue;
    }
    if (keyword.empty()) {
      parser.set_pos(p + 1);
      ++content.dropped;
      continue;
    }
    Operation& operation = content.operations.emplace_back();
    operation.op = keyword;
    operation.start = first.value_or(p);
    first.reset();
    if (keyword == op::kBeginInlineImage) {
      auto [image, end, unterminated] = parse_inline_image(data, parser.pos());
      if (unterminated) content.unread_from = p;
      operation.inline_image = std::move(image);
      operation.end = end;
      // Operands before an image are discarded without being counted as dropped.
      operands.clear();
      // Resume after the image, or its data would be read as operators.
      parser.set_pos(end);
    } else {
      operation.operands = std::move(operands);
      // A moved-from vector has no guaranteed contents, so empty it before the next operation.
      operands.clear();
      operation.end = parser.pos();
    }
  }
  content.dropped += operands.size();
  return content;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The fast reader against the reference on one input.
// Objects compared with reals by their bits (-0 and 0 differ, as do NaNs).
inline bool same(const cos::Object& a, const cos::Object& b) {
  // Later branches rely on equal kinds: std::get on b would throw if it held something other than
  // a double.
  if (a.kind() != b.kind()) return false;
  if (const auto* x = std::get_if<double>(&a.value())) {
    return std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(std::get<double>(b.value()));
  }
  if (const auto* x = a.as_array()) {
    const auto* y = b.as_array();
    if (x->size() != y->size()) return false;
    for (std::size_t i = 0; i < x->size(); ++i) {
      // Recursing, rather than using == on the arrays, keeps the bitwise rule for reals nested at
      // any depth.
      if (!same((*x)[i], (*y)[i])) return false;
    }
    return true;
  }
  if (a.kind() == cos::Object::Kind::Dictionary) {
    const auto& x = a.as_dict()->iter();
    const auto& y = b.as_dict()->iter();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      // Entries are matched by position, so the same keys in a different order count as a
      // difference.
      if (x[i].first != y[i].first || !same(x[i].second, y[i].second)) return false;
    }
    return true;
  }
  return a == b;
}

// Runs both readers and reports the first difference. Totals are compared first, so one index is
// valid in both operation lists.
inline ::testing::AssertionResult identical(base::ByteSpan input) {
  const Content fast = parse(input);
  const ReferenceContent slow = test::reference_parse(input);
  if (fast.dropped != slow.dropped)
    return ::testing::AssertionFailure() << "dropped " << fast.dropped << " vs " << slow.dropped;
  if (fast.unread_from != slow.unread_from) return ::testing::AssertionFailure() << "unread_from differs";
  if (fast.operations.size() != slow.operations.size()) {
    return ::testing::AssertionFailure() << fast.operations.size() << " operations vs " << slow.operations.size();
  }
  for (std::size_t i = 0; i < fast.operations.size(); ++i) {
    const Operation f = fast.operations[i].to_operation();
    const Operation& s = slow.operations[i];
    bool ok = f.op == s.op && f.start == s.start && f.end == s.end && f.inline_image == s.inline_image &&
              f.operands.size() == s.operands.size();
    // Stops at the first mismatch, and never starts when the operand counts differ, so k stays in
    // range for both.
    for (std::size_t k = 0; ok && k < f.operands.size(); ++k) ok = same(f.operands[k], s.operands[k]);
    if (!ok) return ::testing::AssertionFailure() << "operation " << i << " (" << s.op << ") differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vl::content::test
