// Parses arbitrary bytes as a direct object and as an indirect object; what
// parses must write and parse back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/read_only_bytes.hpp"
#include "cos/indirect_object.hpp"
#include "cos/object_parser.hpp"
#include "cos/writer.hpp"

namespace vl::cos {

namespace {

void check_fixed_point(const cos::Object& object) {
  base::ByteVec written;
  cos::writer::write_object(object, written);
  cos::ObjectParser parser(written);
  auto again = parser.parse_object();
  if (!again || !parser.at_end()) std::abort();
  base::ByteVec rewritten;
  cos::writer::write_object(*again, rewritten);
  if (rewritten != written) std::abort();
}

void check_indirect_fixed_point(const cos::IndirectObject& first) {
  base::ByteVec written;
  cos::writer::write_indirect(first.id.number, first.id.generation, first.object, written);
  auto again = cos::parse_indirect_object_copied(written, 0, nullptr);
  if (!again || again->id != first.id) std::abort();
  base::ByteVec rewritten;
  cos::writer::write_indirect(again->id.number, again->id.generation, again->object, rewritten);
  if (rewritten != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::ByteSpan bytes(data, size);
  cos::ObjectParser parser(bytes);
  // Read objects one after another, as the content reader does, stepping
  // over what fails.
  for (int i = 0; i < 64 && !parser.at_end(); ++i) {
    const std::size_t before = parser.pos();
    auto object = parser.parse_object();
    if (object) check_fixed_point(*object);
    if (parser.pos() < before || parser.pos() > size) std::abort();
    if (parser.pos() == before) parser.set_pos(before + 1);
  }
  auto buffer = std::make_shared<const base::ReadOnlyBytes>(bytes.begin(), bytes.end());
  auto indirect = cos::parse_indirect_object_shared(
      buffer, 0, [](cos::ObjectId id) -> std::optional<std::int64_t> { return id.number % 7; });
  if (indirect) check_indirect_fixed_point(*indirect);
  return 0;
}

}  // namespace vl::cos
