// Feeds arbitrary bytes to the object grammar, the indirect-object rule and
// the cross-reference stream decoder.
#include <cstddef>
#include <cstdint>

#include "fuzz/checks.hpp"
#include "parser.hpp"
#include "parser_aux.hpp"

namespace vl::murrelet {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vl::fuzz::quiet_log();
  const base::ByteSpan bytes(data, size);
  (void)murrelet::parser::direct_object(bytes);
  murrelet::parser::StreamContext context{nullptr, size / 2, true};
  auto object = murrelet::parser::indirect_object(bytes, 0, std::nullopt, context);
  if (object.ok()) {
    if (auto* stream = object.value().second.get_if<murrelet::Stream>()) {
      (void)murrelet::parser::xref_stream(*stream, std::uint64_t{1} << 20);
    }
  }
  (void)murrelet::parser::header(bytes);
  (void)murrelet::parser::xref_start(bytes);
  return 0;
}

}  // namespace vl::murrelet
