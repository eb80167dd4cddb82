// A small reader of the two XMP properties that promise tags. It looks for
// the property as an attribute (pdfaid:conformance="A") or as an element
// (<pdfaid:conformance>A</pdfaid:conformance>); anything more of XMP is not
// needed here.
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "cos/resolve.hpp"
#include "cos/stream.hpp"
#include "optimize/optimize.hpp"

namespace vl::optimize {
namespace {

// Metadata packets larger than this are not read for the claim.
constexpr std::uint64_t kMaxPacketBytes = std::uint64_t{16} << 20;

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Every value the packet gives the property, stopping at the first for which
// accept is true.
template <typename Accept>
bool any_property_value(std::string_view packet, std::string_view property, Accept accept) {
  for (std::size_t at = packet.find(property); at != std::string_view::npos; at = packet.find(property, at + 1)) {
    std::size_t after = at + property.size();
    const bool element = at > 0 && packet[at - 1] == '<';
    if (element) {
      const std::size_t open_end = packet.find('>', after);
      if (open_end == std::string_view::npos) return false;
      const std::size_t close = packet.find('<', open_end + 1);
      if (close == std::string_view::npos) return false;
      if (accept(trim(packet.substr(open_end + 1, close - open_end - 1)))) return true;
      continue;
    }
    while (after < packet.size() && std::isspace(static_cast<unsigned char>(packet[after]))) ++after;
    if (after >= packet.size() || packet[after] != '=') continue;
    ++after;
    while (after < packet.size() && std::isspace(static_cast<unsigned char>(packet[after]))) ++after;
    if (after >= packet.size() || (packet[after] != '"' && packet[after] != '\'')) continue;
    const std::size_t end = packet.find(packet[after], after + 1);
    if (end == std::string_view::npos) return false;
    if (accept(trim(packet.substr(after + 1, end - after - 1)))) return true;
  }
  return false;
}

}  // namespace

bool claims_tagged_conformance(const cos::Document& document) {
  const auto root = document.root_id();
  if (!root) return false;
  const cos::Resolved<cos::Dictionary> catalog =
      cos::dictionary(document, cos::Resolved<cos::Object>(document.object(root->number)));
  if (!catalog) return false;
  const cos::Resolved<cos::Stream> metadata = cos::stream(document, catalog, "Metadata");
  if (!metadata) return false;
  const auto decoded = metadata->decoded_content_limited(kMaxPacketBytes);
  if (!decoded) return false;
  const std::string_view packet = base::as_chars(*decoded);
  const bool ua = any_property_value(packet, "pdfuaid:part", [](std::string_view value) { return !value.empty(); });
  return ua || any_property_value(packet, "pdfaid:conformance",
                                  [](std::string_view value) { return value == "A" || value == "a"; });
}

}  // namespace vl::optimize
