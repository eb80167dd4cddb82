#include "content/operation_reader.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include "content/content.hpp"
#include "content/limits.hpp"
#include "content/operators.hpp"

namespace vl::content {

namespace {

bool starts_operand(std::uint8_t c) {
  return c == '(' || c == '+' || c == '-' || c == '.' || c == '/' || c == '<' || c == '[' ||
         (c >= '0' && c <= '9');
}

std::size_t retry_budget(std::size_t size) {
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  if (size > (kMax - kRetryScanSlack) / kRetryScanPerByte) return kMax;
  return size * kRetryScanPerByte + kRetryScanSlack;
}

}  // namespace

OperationReader::OperationReader(base::ByteSpan data)
    : data_(data), parser_(data), budget_(retry_budget(data.size())) {}

std::vector<cos::Object> OperationReader::take_operands() {
  // A copy of exactly the list's size: the scratch list keeps its capacity
  // for the next operation.
  std::vector<cos::Object> out(std::make_move_iterator(operands_.begin()),
                               std::make_move_iterator(operands_.end()));
  operands_.clear();
  return out;
}

bool OperationReader::next() {
  if (finished_) return false;
  // Operands of the previous operation are spent.
  operands_.clear();
  first_operand_.reset();
  inline_image_.reset();
  const std::size_t size = data_.size();

  while (true) {
    parser_.skip_space_and_comments();
    if (parser_.at_end()) break;
    const std::size_t p = parser_.pos();
    const std::uint8_t c = data_[p];

    // null, true and false are operands too; the object reader takes them
    // like any other operand.
    std::string_view keyword;
    bool operand_here = starts_operand(c);
    if (!operand_here && !is_delimiter(c)) {
      keyword = base::as_chars(parser_.read_token());
      if (keyword == "null" || keyword == "true" || keyword == "false") {
        parser_.set_pos(p);
        operand_here = true;
      }
    }

    if (operand_here) {
      auto operand = parser_.parse_object();
      if (operand) {
        if (!first_operand_) first_operand_ = p;
        operands_.push_back(std::move(operand).value());
        continue;
      }
      if (c == '(') {  // an unterminated literal string runs to the end
        dropped_ += size - p;
        parser_.set_pos(size);
        break;
      }
      // Resume inside the broken construct, so that the numbers of an
      // unterminated array still become operands. Once the failed reads
      // have scanned their budget, resume where the read stopped instead:
      // otherwise every byte of "[[[..." rescans the rest of the input.
      const std::size_t reached = std::max(parser_.pos(), p + 1);
      failed_scan_ += reached - p;
      const std::size_t resume = failed_scan_ <= budget_ ? p + 1 : reached;
      dropped_ += resume - p;
      parser_.set_pos(resume);
      continue;
    }

    if (keyword.empty()) {  // a delimiter, in practice ) > ] { or }
      parser_.set_pos(p + 1);
      ++dropped_;
      continue;
    }

    keyword_ = keyword;
    start_ = first_operand_.value_or(p);
    if (keyword == op::kBeginInlineImage) {
      auto [image, end] = parse_inline_image(data_, parser_.pos());
      inline_image_ = std::move(image);
      operands_.clear();  // operands before BI are discarded uncounted
      end_ = end;
      parser_.set_pos(end);
    } else {
      end_ = parser_.pos();
    }
    return true;
  }
  dropped_ += operands_.size();
  operands_.clear();
  finished_ = true;
  return false;
}

}  // namespace vl::content
