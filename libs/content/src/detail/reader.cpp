#include "detail/reader.hpp"

#include <algorithm>

#include "content/operation_reader.hpp"

namespace vl::content::detail {

namespace {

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
  OperationReader reader(data);
  while (reader.next()) {
    make_room(content.operations, reader.position(), data.size());
    Operation& operation = content.operations.emplace_back();
    operation.op = reader.keyword();
    operation.start = reader.start();
    operation.end = reader.end();
    operation.inline_image = reader.take_inline_image();
    operation.operands = reader.take_operands();
  }
  content.dropped = reader.dropped();
  out.failed_scan = reader.failed_scan();
  // A prediction that overshot keeps no more spare room than doubling would.
  if (content.operations.capacity() / 2 > content.operations.size()) content.operations.shrink_to_fit();
  return out;
}

}  // namespace vl::content::detail
