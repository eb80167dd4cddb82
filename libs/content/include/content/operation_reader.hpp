// content::OperationReader: reads a content stream one operation at a time,
// so that an interpreter can act on each operator as it comes (and stop
// early) without building the whole list. content::parse is this reader
// run to the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "content/inline_image.hpp"
#include "cos/object.hpp"
#include "cos/object_parser.hpp"

namespace vl::content {

class OperandView;
class OperationList;
namespace detail {
class ListBuilder;
}

// A plain cursor over borrowed bytes; one thread at a time. Never fails:
// what cannot be read is skipped and counted in dropped(). Linear in the
// input.
class OperationReader {
 public:
  explicit OperationReader(base::ByteSpan data);

  // Moves to the next operation; false at the end of the data.
  bool next();

  // The current operation, valid until the next call of next().
  std::string_view keyword() const { return keyword_; }
  // The operands written before the keyword, in order, kept by the reader.
  std::span<const cos::Object> operands() const { return operands_; }
  // Only on "BI": the inline image up to its EI.
  const std::optional<InlineImage>& inline_image() const { return inline_image_; }
  std::optional<InlineImage> take_inline_image() { return std::move(inline_image_); }
  // First byte of the first operand (else of the keyword), and just past
  // the keyword (or the EI of an inline image).
  std::size_t start() const { return start_; }
  std::size_t end() const { return end_; }

  // Bytes consumed so far.
  std::size_t position() const { return pos_; }
  // What was skipped so far: stray bytes, bytes of broken operands resumed
  // past, an unterminated literal string's tail, and (once the end is
  // reached) the operands left without an operator.
  std::size_t dropped() const { return dropped_; }
  // Where the reader stopped reading operations short of the end: the
  // start of an unterminated literal string or of an inline image without
  // EI, which took every byte after it. None when it read to the end.
  std::optional<std::size_t> unread_from() const { return unread_from_; }
  // Bytes scanned by operand reads that failed: the work spent on broken
  // operands, bounded by the retry budget of content/limits.hpp.
  std::size_t failed_scan() const { return failed_scan_; }

 private:
  friend class OperandView;
  friend class detail::ListBuilder;

  // next() with the operands built as objects (kBuild) or only located
  // into list_, by one and the same reading.
  template <bool kBuild>
  bool advance();
  // Reads the operand at p, whose first byte is c: the position after it,
  // or kFailed with failed_reach_ set to how far the failed read scanned.
  template <bool kBuild>
  std::size_t operand(std::size_t p, std::uint8_t c);
  // Its part for what the fast reads below leave: the object parser's.
  template <bool kBuild>
  std::size_t parsed_operand(std::size_t p, std::uint8_t c);
  // Reads a plain number or name at p into the operands; the position
  // after it, or 0 to leave the operand to the object parser. (A plain
  // position, not an optional: returned through memory on every operand,
  // an optional's flag costs a stalled load.)
  template <bool kBuild>
  std::size_t simple_operand(std::size_t p);
  // The same for a dictionary of plain keys and values at p ("<<").
  template <bool kBuild>
  std::size_t dictionary_operand(std::size_t p);
  // The same for an array of plain values at p ("[", as TJ takes).
  template <bool kBuild>
  std::size_t array_operand(std::size_t p);
  // The object of the operand that a read found whole at [start, end) of
  // data: the same reading, again, over exactly those bytes.
  static cos::Object read_operand(base::ByteSpan data, std::size_t start, std::size_t end);

  base::ByteSpan data_;
  cos::ObjectParser parser_;
  std::size_t budget_ = 0;
  // End of the bytes scanned by failed reads so far.
  std::size_t failed_end_ = 0;
  std::size_t pos_ = 0;
  // Reads what the fast paths leave: strings with escapes, arrays, dictionaries.
  std::vector<cos::Object> operands_;
  // Where operands only located go, and its operand count before the
  // current operation's.
  OperationList* list_ = nullptr;
  std::size_t list_first_ = 0;
  // The kind of the operand a fast read last located.
  cos::Object::Kind kind_ = cos::Object::Kind::Null;
  // How far the last failed operand read scanned.
  std::size_t failed_reach_ = 0;
  std::optional<std::size_t> first_operand_;
  std::string_view keyword_;
  std::optional<InlineImage> inline_image_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::size_t dropped_ = 0;
  std::optional<std::size_t> unread_from_;
  std::size_t failed_scan_ = 0;
  bool finished_ = false;
};

}  // namespace vl::content
