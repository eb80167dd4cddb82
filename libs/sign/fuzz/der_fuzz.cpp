// Reads arbitrary bytes as DER and as BER and walks every element: the
// children, explicit inners, and each value reader on every element.
#include <cstddef>
#include <cstdint>

#include "sign/der.hpp"

namespace vl::sign::der {
namespace {

void walk(const Element& e, unsigned depth) {
  (void)e.oid_text();
  (void)e.small_uint();
  (void)e.octet_string("fuzz");
  (void)e.bit_string();
  (void)e.text();
  (void)e.time();
  if (depth > 64) return;
  if (auto inside = inner(e); inside.ok()) walk(*inside, depth + 1);
  if (auto children = e.children(); children.ok())
    for (const Element& c : *children) walk(c, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::ByteSpan bytes(data, size);
  if (auto e = parse(bytes); e.ok()) walk(*e, 0);
  if (auto e = parse_lenient(bytes); e.ok()) walk(*e, 0);
  return 0;
}

}  // namespace vl::sign::der
