// cos::ObjectParser: reads direct objects, over a byte cursor with a public
// position whose primitives (tokens, keywords, white space) the
// cross-reference readers and the content-stream reader share; all rely on
// pos being left just after what a call consumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/error.hpp"
#include "cos/object.hpp"

namespace vl::cos {

// A plain value over borrowed bytes (a file, a decoded object stream, a
// content stream); one thread at a time. Error offsets are absolute
// indices into data.
class ObjectParser {
 public:
  // A start beyond the end is clamped to the end.
  ObjectParser(base::ByteSpan data, std::size_t start = 0);

  base::ByteSpan data() const { return data_; }
  std::size_t pos() const { return pos_; }
  // Callers skip bytes they handle themselves (inline image data); clamped
  // to the end.
  void set_pos(std::size_t pos);
  bool at_end() const { return pos_ >= data_.size(); }

  // The byte at pos, or none at the end.
  std::optional<std::uint8_t> peek() const;
  // Past white space and %-comments (a comment ends before CR or LF).
  void skip_space_and_comments();
  // The run of regular bytes at pos (possibly empty); pos moves past it.
  base::ByteSpan read_token();
  // Skips white space and comments; when keyword follows and is not glued
  // to a further regular byte, consumes it and answers true.
  bool eat_keyword(std::string_view keyword);
  // Error::Syntax with message at the current pos.
  Error error(std::string message) const;

  // One direct object at depth 0. A keyword other than null/true/false
  // fails with "unexpected keyword ..." after moving past it.
  base::Result<Object, Error> parse_object();
  // Depth above kMaxNestingDepth fails with "nesting too deep".
  base::Result<Object, Error> parse_object_at_depth(std::uint32_t depth);

 private:
  Error error_at(std::string message, std::size_t offset) const;
  base::Result<Object, Error> parse_number();
  base::Result<Object, Error> parse_number_or_reference();
  base::Result<Object, Error> parse_literal_string();
  base::Result<Object, Error> parse_hex_string();
  // The name's bytes: a view of data when it has no #xx escape, else of
  // scratch, which holds the decoded bytes.
  base::ByteSpan parse_name(base::ByteVec& scratch);
  base::Result<Object, Error> parse_array(std::uint32_t depth);
  base::Result<Object, Error> parse_dictionary(std::uint32_t depth);

  base::ByteSpan data_;
  std::size_t pos_ = 0;
  // Items of the arrays being read, innermost last: each array is built
  // once at its exact size instead of growing step by step.
  Object::Array array_items_;
};

}  // namespace vl::cos
