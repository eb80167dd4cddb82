// Reads arbitrary bytes as DER and as BER and walks every element: the
// children, explicit inners, and each value reader on every element.
#include <cstddef>
#include <cstdint>

#include "sign/der.hpp"

namespace vl::sign::der {
namespace {

// The walk stops after this many elements, however the input nests.
constexpr unsigned kMaxElements = 20000;

bool same_element(const Element& a, const Element& b) {
  return a.raw.data() == b.raw.data() && a.raw.size() == b.raw.size();
}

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
  const auto children = e.children();
  // Contents that are one element have it both as the inner element and
  // as the only child: walked twice, each level of such nesting would
  // double the work.
  if (auto inside = inner(e);
      inside.ok() && !(children.ok() && children->size() == 1 && same_element(*inside, children->front()))) {
    walk(*inside, depth + 1, budget);
  }
  if (children.ok())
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
