/*
 * Parses by keeping only the content of a detail read, without its scan cost, and serializes by
 * letting each operation append itself to one buffer in order.
 */
#include "content/content.hpp"

#include "detail/reader.hpp"

namespace vl::content {

Content parse(base::ByteSpan data) { return detail::read(data).content; }

base::ByteVec serialize(std::span<const Operation> operations) {
  base::ByteVec out;
  for (const Operation& operation : operations) operation.write(out);
  return out;
}

base::ByteVec serialize(const OperationList& operations) {
  base::ByteVec out;
  for (const OperationView operation : operations) operation.write(out);
  return out;
}

}  // namespace vl::content
