/*
 * Turns facts about the document into the short texts its rows show, and picks the saved revisions
 * that get a button.
 */
#include "property_texts.hpp"

#include <algorithm>
#include <cstdio>

#include "desktop/format_bytes.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::dialogs {
namespace {

// The latest revision is the document itself: it gets no button.
constexpr std::size_t kMaxRevisionButtons = 12;

// A point is 1/72 inch: 612 points become "8.50" and 595 become "8.26".
std::string inches(double points) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.2f", points / 72);
  return buffer;
}

}  // namespace

std::string allowed_text(bool allowed) { return std::string(i18n::tr(allowed ? "Allowed" : "Not allowed")); }

std::string printing_text(const crypt::Permissions& permissions) {
  // Quality matters only once printing is allowed at all, so this test comes first.
  if (!permissions.can_print()) return std::string(i18n::tr("Not allowed"));
  return std::string(i18n::tr(permissions.can_print_high_quality() ? "High resolution" : "Low resolution"));
}

std::string opened_with_text(const engine::SecurityInfo& security) {
  // A pending change hides which password opened the file.
  if (security.security_changed) return std::string(i18n::tr("\u2014 (protection is applied when you save)"));
  return std::string(i18n::tr(security.opened_as_owner ? "Owner password (no restrictions apply)" : "User password"));
}

std::string page_size_text(double width, double height) { return inches(width) + " \u00d7 " + inches(height) + " in"; }

std::string file_size_text(std::uint64_t bytes) {
  return format_bytes(bytes) + " (" + std::to_string(bytes) + " bytes)";
}

std::string font_text(const render::inspect::FontInfo& font) {
  std::string text = font.subtype;
  if (font.encoding) text += " \u00b7 " + *font.encoding;
  // A subset is reported as such before the embedded flag is looked at.
  const char* embedding = font.subset ? "Embedded subset" : font.embedded ? "Embedded" : "Not embedded (substituted)";
  return text + " \u00b7 " + std::string(i18n::tr(embedding));
}

std::vector<std::uint64_t> revision_buttons(std::size_t revisions) {
  std::vector<std::uint64_t> buttons;
  // The test for 0 keeps the unsigned subtraction from wrapping. One revision gives no buttons, 4
  // give 1 to 3, and 20 give 1 to 12, the earliest ones.
  const std::size_t count = std::min(revisions > 0 ? revisions - 1 : 0, kMaxRevisionButtons);
  for (std::size_t n = 1; n <= count; ++n) buttons.push_back(n);
  return buttons;
}

}  // namespace vl::desktop::dialogs
