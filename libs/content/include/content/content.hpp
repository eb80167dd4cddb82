// content::Content: a content stream read into operations, and the writer
// that turns operations back into bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.hpp"
#include "content/operation.hpp"
#include "content/operation_list.hpp"

namespace vl::content {

// Borrows the parsed bytes (see OperationList): they must outlive it.
struct Content {
  OperationList operations;  // in stream order
  // What the reader skipped: one per stray byte or byte of a broken operand
  // it resumed past, the tail swallowed by an unterminated literal string,
  // and the operands left without an operator at the end. 0 when clean.
  std::size_t dropped = 0;
  // Where reading stopped short of the end (OperationReader::unread_from):
  // what follows was never read as operations.
  std::optional<std::size_t> unread_from;
};

// Reads content bytes into operations. Never fails: what cannot be read is
// skipped and counted in dropped. Linear in the input.
Content parse(base::ByteSpan data);
// The list would outlive a temporary buffer.
Content parse(base::ByteVec&& data) = delete;

// Every operation written by Operation::write, in order. White space and
// comments of a parsed stream are not kept.
base::ByteVec serialize(std::span<const Operation> operations);
base::ByteVec serialize(const OperationList& operations);

}  // namespace vl::content
