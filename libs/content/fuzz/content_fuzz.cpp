// Content reading on arbitrary bytes: no crash, work linear in the input,
// spans in order, and a written form that reads back as itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "content/content.hpp"
#include "content/limits.hpp"
#include "content/source_map.hpp"
#include "cos/writer.hpp"
#include "detail/reader.hpp"
#include "fuzz/checks.hpp"

namespace vl::content {

namespace {

using vl::fuzz::check;

bool is_unsigned_integer(const cos::Object& o) {
  base::ByteVec text;
  cos::writer::write_object(o, text);
  return std::all_of(text.begin(), text.end(), [](std::uint8_t b) { return b >= '0' && b <= '9'; });
}

// "1 2 R" written back is a reference operand: a (non-standard) operator R
// after two operands written as unsigned integers cannot survive a round
// trip.
bool reads_back_as_reference(const content::OperationView op) {
  const content::OperandRange operands = op.operands();
  const std::size_t n = operands.size();
  return op.is("R") && n >= 2 && is_unsigned_integer(operands[n - 2].object()) &&
         is_unsigned_integer(operands[n - 1].object());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::ByteSpan input(data, size);
  const content::detail::ReadOutcome outcome = content::detail::read(input);
  const content::Content& first = outcome.content;
  check(outcome.failed_scan <= content::kRetryScanPerByte * size + content::kRetryScanSlack + 2 * size);

  std::size_t previous_end = 0;
  for (const content::OperationView op : first.operations) {
    check(op.start() >= previous_end && op.start() <= op.end() && op.end() <= size);
    previous_end = op.end();
  }

  const base::ByteVec written = content::serialize(first.operations);
  if (std::none_of(first.operations.begin(), first.operations.end(), reads_back_as_reference)) {
    const content::Content second = content::parse(written);
    check(second.dropped == 0);
    check(second.operations.size() == first.operations.size());
    check(content::serialize(second.operations) == written);
  }

  // Split in two streams: splicing nothing gives them back.
  const std::size_t half = size / 2;
  const std::vector<base::ByteSpan> streams = {input.first(half), input.subspan(half)};
  const content::SourceMap map(streams);
  const std::vector<base::ByteVec> back = map.splice({});
  check(back.size() == 2 && std::equal(back[0].begin(), back[0].end(), streams[0].begin(), streams[0].end()) &&
        std::equal(back[1].begin(), back[1].end(), streams[1].begin(), streams[1].end()));
  return 0;
}

}  // namespace vl::content
