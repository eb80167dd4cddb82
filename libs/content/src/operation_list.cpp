/*
 * Answers questions about parsed operations from compact records and the bytes they were read
 * from, building an operand's object only when it is asked for. Operand offsets count from the end
 * of the operation before, so a view first finds that anchor and then resolves the operand's slot.
 * Inline images, overlong keywords and wide operands live in side tables that the records index.
 * Views point back to the list, which must outlive them and stay in place.
 */
#include "content/operation_list.hpp"

#include <algorithm>

#include "content/operation_reader.hpp"
#include "content/operators.hpp"
#include "detail/last_numbers.hpp"
#include "detail/write_operation.hpp"

namespace vl::content {

// Reads the bytes anew on each call and caches nothing, so keep the result if it is needed twice.
cos::Object OperandView::object() const { return OperationReader::read_operand(data_, start_, end_); }

std::optional<double> OperandView::number() const {
  // The kind recorded while parsing rules out other operands without building an object.
  if (kind_ != cos::Object::Kind::Integer && kind_ != cos::Object::Kind::Real) return std::nullopt;
  return object().as_f64();
}

// Not range-checked: index must be below the range's size. The anchor is shared by the whole
// range, so it is not looked up again for each operand.
OperandView OperandRange::operator[](std::size_t index) const { return list_->operand(first_ + index, anchor_); }

namespace {

// Below this many entries an array grows by doubling: it is small and the
// allocator reuses its blocks.
constexpr std::size_t kPredictFrom = 1024;

}  // namespace

// A full array grows to the count that the bytes read so far predict for
// the whole input, a quarter to spare, instead of doubling: a large page
// then fills about one block instead of touching twice its memory in ever
// larger copies. Growth stays between 5/4 and 64 times: the first
// prediction, made early, then covers the whole input (a copy of the old
// block next to the new one is the peak), and a prediction that misses
// costs a few more moves and never a vast block.
template <typename T>
void OperationList::grow(std::vector<T>& entries, std::size_t read) {
  const std::size_t n = entries.size();
  if (n < kPredictFrom) {
    entries.reserve(std::max<std::size_t>(16, 2 * n));
    return;
  }
  const double count = static_cast<double>(n);
  // With 1024 entries after 10000 of 100000 bytes, 10240 are predicted and 12800 reserved, inside
  // the bounds of 1280 and 65536. The max avoids dividing by zero before any byte is read.
  const double predicted =
      count * static_cast<double>(data_.size()) / static_cast<double>(std::max<std::size_t>(read, 1));
  entries.reserve(static_cast<std::size_t>(std::clamp(predicted * 1.25, count * 1.25, count * 64)));
}

// The template's body is visible only in this source file, while the list builder calls it from
// another, so both record types are instantiated here.
template void OperationList::grow(std::vector<OperationRecord>&, std::size_t);
template void OperationList::grow(std::vector<OperandRecord>&, std::size_t);

// The record's offset field holds an index into wide_ instead of an offset, and kWide in the kind
// bits says so. The index is the size before the push, which is where the new entry lands.
void OperationList::add_wide(std::size_t start, std::size_t end, cos::Object::Kind kind) {
  operands_.push_back({static_cast<std::uint32_t>(wide_.size()), kWide << kLengthBits});
  wide_.push_back({start, end, kind});
}

// Must equal the reader's position when it began this operation, because the operand offsets were
// stored relative to that.
std::size_t OperationList::anchor(std::size_t index) const {
  return index == 0 ? 0 : OperationView(this, index - 1).end();
}

// Only first slots are stored, so a count is the distance to the next one: first slots 0, 2, 2
// with five operands give 2, 0 and 3. The last operation takes the rest, which holds because the
// reader discards operands that no keyword follows.
std::size_t OperationList::operand_count(std::size_t index) const {
  const std::size_t next = index + 1 < operations_.size() ? operations_[index + 1].first_operand : operands_.size();
  return next - operations_[index].first_operand;
}

// For a record with keyword length 0, end is an index into specials_, so callers ask here before
// using end as an offset.
const OperationList::Special* OperationList::special(std::size_t index) const {
  const OperationRecord& record = operations_[index];
  return record.keyword_length == 0 ? &specials_[record.end] : nullptr;
}

OperandView OperationList::operand(std::size_t slot, std::size_t anchor) const {
  const OperandRecord record = operands_[slot];
  const std::uint32_t kind = record.packed >> kLengthBits;
  if (kind == kWide) {
    const WideOperand& wide = wide_[record.offset];
    return {data_, wide.start, wide.end, wide.kind};
  }
  // With anchor 120, offset 1 and length 3 the operand covers bytes 121 up to, not including, 124.
  const std::size_t start = anchor + record.offset;
  const std::size_t length = record.packed & ((1u << kLengthBits) - 1);
  return {data_, start, start + length, static_cast<cos::Object::Kind>(kind)};
}

std::string_view OperationView::keyword() const {
  const OperationList::OperationRecord& record = list_->operations_[index_];
  if (const OperationList::Special* special = list_->special(index_)) {
    if (special->image) return op::kBeginInlineImage;
    // A view into the parsed bytes, valid only as long as they are.
    return base::as_chars(list_->data_.subspan(special->keyword_start, special->keyword_end - special->keyword_start));
  }
  return base::as_chars(list_->data_.subspan(record.end - record.keyword_length, record.keyword_length));
}

OperandRange OperationView::operands() const {
  return {list_, list_->operations_[index_].first_operand, list_->operand_count(index_), list_->anchor(index_)};
}

const InlineImage* OperationView::inline_image() const {
  const OperationList::Special* special = list_->special(index_);
  return special != nullptr && special->image ? &*special->image : nullptr;
}

// An operation starts at its first operand, or at its keyword when it has none: end 50 and keyword
// length 2 give 48.
std::size_t OperationView::start() const {
  if (const OperationList::Special* special = list_->special(index_)) return special->start;
  const OperandRange operands = this->operands();
  if (!operands.empty()) return operands.front().start();
  const OperationList::OperationRecord& record = list_->operations_[index_];
  return record.end - record.keyword_length;
}

std::size_t OperationView::end() const {
  if (const OperationList::Special* special = list_->special(index_)) return special->end;
  return list_->operations_[index_].end;
}

std::optional<double> OperationView::number(std::size_t index) const {
  const OperandRange operands = this->operands();
  if (index >= operands.size()) return std::nullopt;
  return operands[index].number();
}

std::optional<base::ByteVec> OperationView::name(std::size_t index) const {
  const OperandRange operands = this->operands();
  if (index >= operands.size() || operands[index].kind() != cos::Object::Kind::Name) return std::nullopt;
  // The object is local to this call, so its name is moved out rather than pointed to as
  // Operation::name does.
  cos::Object object = operands[index].object();
  return std::move(std::get<5>(object.value()));
}

std::optional<std::array<double, 2>> OperationView::numbers2() const {
  return detail::last_numbers<2>(*this, operands().size());
}
std::optional<std::array<double, 4>> OperationView::numbers4() const {
  return detail::last_numbers<4>(*this, operands().size());
}
std::optional<std::array<double, 6>> OperationView::numbers6() const {
  return detail::last_numbers<6>(*this, operands().size());
}

void OperationView::write(base::ByteVec& out) const {
  detail::write_operation(keyword(), operands(), inline_image(), out,
                          [](const OperandView operand) { return operand.object(); });
}

// Builds every operand and copies the inline image; start and end remain offsets into the parsed
// bytes, so the result can still be traced to its source.
Operation OperationView::to_operation() const {
  std::vector<cos::Object> objects;
  const OperandRange operands = this->operands();
  objects.reserve(operands.size());
  for (const OperandView operand : operands) objects.push_back(operand.object());
  Operation operation(keyword(), std::move(objects));
  if (const InlineImage* image = inline_image()) operation.inline_image = *image;
  operation.start = start();
  operation.end = end();
  return operation;
}

}  // namespace vl::content
