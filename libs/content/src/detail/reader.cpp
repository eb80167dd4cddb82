#include "detail/reader.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "content/inline_image.hpp"
#include "content/limits.hpp"
#include "content/operators.hpp"
#include "cos/object_parser.hpp"
#include "filters/byte_classes.hpp"

namespace vl::content::detail {


namespace {

bool starts_operand(std::uint8_t c) {
  return c == '(' || c == '+' || c == '-' || c == '.' || c == '/' || c == '<' || c == '[' ||
         (c >= '0' && c <= '9');
}

// Operands read so far and where the first of them began. The list keeps
// its capacity from one operation to the next; each operation gets a copy
// of exactly its size, so that reading costs one allocation per operation
// instead of one per doubling.
struct Pending {
  std::vector<cos::Object> operands;
  std::optional<std::size_t> start;

  void add(cos::Object&& operand, std::size_t at) {
    if (!start) start = at;
    operands.push_back(std::move(operand));
  }
  std::vector<cos::Object> take_operands() {
    std::vector<cos::Object> out(std::make_move_iterator(operands.begin()),
                                 std::make_move_iterator(operands.end()));
    operands.clear();
    return out;
  }
  // The operation's start: its first operand's, else the keyword's.
  std::size_t take_start(std::size_t keyword_at) {
    const std::size_t s = start.value_or(keyword_at);
    start.reset();
    return s;
  }
};

std::size_t retry_budget(std::size_t size) {
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  if (size > (kMax - kRetryScanSlack) / kRetryScanPerByte) return kMax;
  return size * kRetryScanPerByte + kRetryScanSlack;
}

// Below this many operations the list grows by doubling: it is small and
// the allocator reuses its blocks.
constexpr std::size_t kPredictFrom = 1024;

// Called before an operation is added, with read of the size bytes read. A
// full list grows to the count that the bytes read so far predict for the
// whole input, a quarter to spare, instead of doubling: a large page then
// fills about one block instead of touching twice its memory in ever larger
// copies. Growth stays between 5/4 and 8 times, so a prediction that misses
// costs a few more moves and never a vast block.
void make_room(std::vector<Operation>& operations, std::size_t read, std::size_t size) {
  const std::size_t n = operations.size();
  if (n < kPredictFrom || n < operations.capacity()) return;
  const double count = static_cast<double>(n);
  const double predicted = count * static_cast<double>(size) / static_cast<double>(read);
  operations.reserve(static_cast<std::size_t>(std::clamp(predicted * 1.25, count * 1.25, count * 8)));
}

}  // namespace

ReadOutcome read(base::ByteSpan data) {
  ReadOutcome out;
  Content& content = out.content;
  const std::size_t size = data.size();
  const std::size_t budget = retry_budget(size);
  cos::ObjectParser parser(data);
  Pending pending;

  while (true) {
    parser.skip_space_and_comments();
    if (parser.at_end()) break;
    const std::size_t p = parser.pos();
    const std::uint8_t c = data[p];

    // null, true and false are operands too; the object reader takes them
    // like any other operand.
    std::string_view keyword;
    bool operand_here = starts_operand(c);
    if (!operand_here && !filters::is_delimiter(c)) {
      keyword = base::as_chars(parser.read_token());
      if (keyword == "null" || keyword == "true" || keyword == "false") {
        parser.set_pos(p);
        operand_here = true;
      }
    }

    if (operand_here) {
      auto operand = parser.parse_object();
      if (operand) {
        pending.add(std::move(operand).value(), p);
        continue;
      }
      if (c == '(') {  // an unterminated literal string runs to the end
        content.dropped += size - p;
        break;
      }
      // Resume inside the broken construct, so that the numbers of an
      // unterminated array still become operands. Once the failed reads
      // have scanned their budget, resume where the read stopped instead:
      // otherwise every byte of "[[[..." rescans the rest of the input.
      const std::size_t reached = std::max(parser.pos(), p + 1);
      out.failed_scan += reached - p;
      const std::size_t resume = out.failed_scan <= budget ? p + 1 : reached;
      content.dropped += resume - p;
      parser.set_pos(resume);
      continue;
    }

    if (keyword.empty()) {  // a delimiter, in practice ) > ] { or }
      parser.set_pos(p + 1);
      ++content.dropped;
      continue;
    }

    make_room(content.operations, parser.pos(), size);
    Operation& operation = content.operations.emplace_back();
    operation.op = keyword;
    operation.start = pending.take_start(p);
    if (keyword == op::kBeginInlineImage) {
      auto [image, end] = parse_inline_image(data, parser.pos());
      operation.inline_image = std::move(image);
      operation.end = end;
      pending.operands.clear();  // operands before BI are discarded uncounted
      parser.set_pos(end);
    } else {
      operation.operands = pending.take_operands();
      operation.end = parser.pos();
    }
  }
  content.dropped += pending.operands.size();
  // A prediction that overshot keeps no more spare room than doubling would.
  if (content.operations.capacity() / 2 > content.operations.size()) content.operations.shrink_to_fit();
  return out;
}

}  // namespace vl::content::detail
