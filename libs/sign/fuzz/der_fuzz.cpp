// Reads arbitrary bytes as DER and as BER and walks every element: the
// children, explicit inners, and each value reader on every element.
#include <cstddef>
#include <cstdint>

#include "sign/der.hpp"

namespace vl::sign::der {
namespace {

// An element whose contents are one element has it both as its inner and
// as its child, so walking both doubles the work at every level of such
// nesting: the walk stops after this many elements.
constexpr unsigned kMaxElements = 20000;

void walk(const Element& e, unsigned depth, unsigned& budget) {
  if (budget == 0) return;
  --budget;
  (void)e.oid_text();
  (void)e.small_uint();
  (void)e.octet_string("fuzz");
  (void)e.bit_string();
  (void)e.text();
  (void)e.time();
  if (depth > 64) return;
  if (auto inside = inner(e); inside.ok()) walk(*inside, depth + 1, budget);
  if (auto children = e.children(); children.ok())
    for (const Element& c : *children) walk(c, depth + 1, budget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::ByteSpan bytes(data, size);
  if (auto e = parse(bytes); e.ok()) {
    unsigned budget = kMaxElements;
    walk(*e, 0, budget);
  }
  if (auto e = parse_lenient(bytes); e.ok()) {
    unsigned budget = kMaxElements;
    walk(*e, 0, budget);
  }
  return 0;
}

}  // namespace vl::sign::der
