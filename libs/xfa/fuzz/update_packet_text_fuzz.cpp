// The datasets editor on any packet text (the first byte chooses a whole
// XDP document or a datasets packet): values set, created and removed; the
// result, when there is one, reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "xfa/limits.hpp"
#include "xfa/write.hpp"
#include "xfa/xml.hpp"

using namespace vl::xfa::data;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool whole_xdp = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const Path a = {{"form1", 0}, {"a", 0}};
  const Path b = {{"form1", 0}, {"b", 2}, {"c", 1}};
  const std::vector<WriteGroup> groups = {
      std::vector<WriteItem>{{"a", a, "x & <y>\r", false}, {"b", b, "", true}},
      RemoveNode{{{"form1", 0}, {"b", 0}}},
  };
  WriteOutcome outcome;
  const auto updated = update_packet_text(text, whole_xdp, groups, outcome);
  // An edit of readable text keeps it readable.
  if (updated && vl::xfa::xml::read(text, vl::xfa::kMaxDataNodes).ok() &&
      !vl::xfa::xml::read(*updated, vl::xfa::kMaxDataNodes + 100).ok()) {
    std::abort();
  }
  return 0;
}
