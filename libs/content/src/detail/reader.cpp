#include "detail/reader.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "content/inline_image.hpp"
#include "content/limits.hpp"
#include "content/operators.hpp"
#include "cos/lexer.hpp"

namespace content::detail {

namespace cos = vl::cos;

namespace {

bool starts_operand(std::uint8_t c) {
  return c == '(' || c == '+' || c == '-' || c == '.' || c == '/' || c == '<' || c == '[' ||
         (c >= '0' && c <= '9');
}

// Operands read so far and where the first of them began.
struct Pending {
  std::vector<cos::Object> operands;
  std::optional<std::size_t> start;

  void add(cos::Object operand, std::size_t at) {
    if (!start) start = at;
    operands.push_back(std::move(operand));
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

}  // namespace

ReadOutcome read(base::ByteSpan data) {
  ReadOutcome out;
  Content& content = out.content;
  const std::size_t size = data.size();
  const std::size_t budget = retry_budget(size);
  cos::Lexer lexer(data);
  Pending pending;

  while (true) {
    lexer.skip_space_and_comments();
    if (lexer.at_end()) break;
    const std::size_t p = lexer.pos();
    const std::uint8_t c = data[p];

    // null, true and false are operands too; the object reader takes them
    // like any other operand.
    std::string_view keyword;
    bool operand_here = starts_operand(c);
    if (!operand_here && !is_delimiter(c)) {
      keyword = base::as_chars(lexer.read_token());
      if (keyword == "null" || keyword == "true" || keyword == "false") {
        lexer.set_pos(p);
        operand_here = true;
      }
    }

    if (operand_here) {
      auto operand = lexer.parse_object();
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
      const std::size_t reached = std::max(lexer.pos(), p + 1);
      out.failed_scan += reached - p;
      const std::size_t resume = out.failed_scan <= budget ? p + 1 : reached;
      content.dropped += resume - p;
      lexer.set_pos(resume);
      continue;
    }

    if (keyword.empty()) {  // a delimiter, in practice ) > ] { or }
      lexer.set_pos(p + 1);
      ++content.dropped;
      continue;
    }

    if (keyword == op::kBeginInlineImage) {
      auto [image, end] = parse_inline_image(data, lexer.pos());
      Operation operation(keyword, {});
      operation.inline_image = std::move(image);
      operation.start = pending.take_start(p);
      operation.end = end;
      content.operations.push_back(std::move(operation));
      pending.operands.clear();  // operands before BI are discarded uncounted
      lexer.set_pos(end);
    } else {
      Operation operation(keyword, std::move(pending.operands));
      pending.operands.clear();
      operation.start = pending.take_start(p);
      operation.end = lexer.pos();
      content.operations.push_back(std::move(operation));
    }
  }
  content.dropped += pending.operands.size();
  return out;
}

}  // namespace content::detail
