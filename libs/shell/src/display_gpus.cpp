/*
 * Surveys the DRM directory in two passes. The first walks the entries, whose order is
 * unspecified, and notes in a map which cards have a connected connector. The second takes those
 * cards by name, reads their PCI id files and merges them into the list. A file that cannot be
 * opened reads as empty text, so a card without ids is left out and one without boot_vga counts as
 * not primary.
 */
#include "display_gpus.hpp"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

#include "base/log.hpp"

namespace vl::shell::detail {
namespace {

std::optional<std::uint32_t> parse_hex(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // from_chars accepts no "0x" in base 16, so the prefix goes first: "0x10de\n" is cut to "10de"
  // and gives 4318.
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be digits that fit: "10g" stops at the g and "100000000" overflows 32
  // bits, so both give none.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string read_small(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// card0, card1, …: not their connectors (card0-HDMI-A-1) nor render nodes.
bool is_card(const std::string& name) {
  return name.starts_with("card") && name.size() > 4 && name.find('-') == std::string::npos;
}

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_pci_ids(std::string_view vendor, std::string_view device) {
  const std::optional<std::uint32_t> v = parse_hex(vendor);
  const std::optional<std::uint32_t> d = parse_hex(device);
  if (!v || !d) return std::nullopt;
  return std::pair{*v, *d};
}

void add_display_gpu(std::vector<DisplayGpu>& list, std::uint32_t vendor, std::uint32_t device, bool primary) {
  for (DisplayGpu& known : list) {
    if (known.vendor == vendor && known.device == device) {
      // Or-ed, so a later card of the same kind cannot clear the flag.
      known.primary = known.primary || primary;
      return;
    }
  }
  list.push_back({vendor, device, primary});
}

std::vector<DisplayGpu> list_display_gpus(const std::filesystem::path& root) {
  std::vector<DisplayGpu> list;
  std::error_code error;
  std::filesystem::directory_iterator entries(root, error);
  if (error) {
    VL_LOG(Debug, "vellarin", "display devices: " << error.message());
    return list;
  }
  // By name, so that card0 comes before card1 and the survey is stable.
  std::map<std::string, bool> cards;  // card: a connector of it is connected
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    const std::size_t dash = name.find('-');
    if (is_card(name)) {
      // Leaves an existing entry alone: card0-HDMI-A-1 may have come first and set card0 to true.
      cards.try_emplace(name, false);
    } else if (name.starts_with("card") && dash != std::string::npos &&
               read_small(entry.path() / "status").starts_with("connected")) {
      // Creates the card's entry if its own directory has not come up yet. A status of
      // "disconnected" does not start with "connected" and so never gets here.
      cards[name.substr(0, dash)] = true;
    }
  }
  for (const auto& [card, connected] : cards) {
    if (!connected) continue;
    const std::filesystem::path device = root / card / "device";
    const auto ids = parse_pci_ids(read_small(device / "vendor"), read_small(device / "device"));
    if (!ids) continue;
    add_display_gpu(list, ids->first, ids->second, read_small(device / "boot_vga").starts_with("1"));
  }
  return list;
}

}  // namespace vl::shell::detail
