// The XML reader on any text: it reads or refuses, and every element it
// reads spans a tag of the source.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "xfa/limits.hpp"
#include "xfa/xml.hpp"

namespace {

void check(const vl::xfa::xml::Node& node, std::string_view source) {
  if (!node.is_element()) return;
  if (node.begin >= node.end || node.end > source.size() || source[node.begin] != '<') std::abort();
  if (source[node.end - 1] != '>') std::abort();
  for (const vl::xfa::xml::Node& c : node.children) check(c, source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = vl::xfa::xml::read(text, 100'000);
  if (doc.ok()) check(doc->root(), text);
  return 0;
}
