/*
 * Turns dialogs, modes, panels and themes into fixed text and, except for dialogs, back again. The
 * tables are indexed by the enumerator's numeric value, so their order has to match the
 * enumerations. The parsers search the same tables that mode_word, panel_name and theme_name read,
 * which keeps both directions in agreement. A dialog also carries a payload, which counts in its
 * name and in comparisons for certain kinds only.
 */
#include "desktop/enumerations.hpp"

#include <array>

namespace vl::desktop {
namespace {

// Read by position: an entry inserted, removed or moved here without the same change to DialogKind
// shifts the names of the dialogs after it.
constexpr std::array<std::string_view, 44> kDialogNames = {
    "CreateImages",
    "Properties",
    "About",
    "Shortcuts",
    "Split",
    "NumberPages",
    "Protect",
    "PageBoxes",
    "Marks",
    "Export",
    "Signature",
    "CommentProps",
    "ReplacePages",
    "FieldProps",
    "BulkFieldProps",
    "RedactPages",
    "RedactSearch",
    "RedactProps",
    "RedactApply",
    "Print",
    "Revert",
    "LinkProps",
    "Extract",
    "RotatePages",
    "RemoveHidden",
    "Sanitize",
    "Recovery",
    "SummarizeComments",
    "Sign",
    "Optimize",
    "DuplicateField",
    "AccessibilityOptions",
    "RecognizeText",
    "JsConsole",
    "DocumentJs",
    "Preferences",
    "CompareFiles",
    "ActionWizard",
    "PdfA",
    "CreateStamp",
    "AltText",
    "AuditSpace",
    "CertificateViewer",
    "Updates",
};
constexpr std::array<std::string_view, 5> kPropertiesPages = {"Description", "InitialView", "Security", "Fonts",
                                                              "Advanced"};
constexpr std::array<std::string_view, 3> kMarkKinds = {"HeaderFooter", "Watermark", "Background"};
constexpr std::array<std::string_view, 3> kExportKinds = {"Image", "Text", "AllImages"};
constexpr std::array<std::string_view, 5> kModeNames = {"AllTools", "Read", "Edit", "Convert", "Sign"};
// parse_mode_word matches these and not kModeNames, so "read" parses while "Read" does not.
constexpr std::array<std::string_view, 5> kModeWords = {"all", "read", "edit", "convert", "sign"};
constexpr std::array<std::string_view, 10> kPanelNames = {"Comments", "Bookmarks",   "Pages",      "Fields",
                                                          "Layers",   "Attachments", "Signatures", "Accessibility",
                                                          "Search",   "Compare"};
constexpr std::array<std::string_view, 3> kThemeNames = {"System", "Light", "Dark"};

// The match is exact, letter case included, and the index found becomes the enumerator: "Dark"
// sits at index 2 of kThemeNames and gives the theme whose value is 2. Unknown text gives nullopt.
template <typename T, std::size_t N>
std::optional<T> find_name(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<T>(i);
  }
  return std::nullopt;
}

// These are the kinds that Dialog::name() writes with brackets. A new kind with a payload has to
// be added in both places, or two dialogs that differ only in payload compare equal.
bool has_payload(DialogKind kind) {
  return kind == DialogKind::Properties || kind == DialogKind::Marks || kind == DialogKind::Export;
}

}  // namespace

bool Dialog::operator==(const Dialog& other) const {
  if (kind != other.kind) return false;
  return !has_payload(kind) || payload == other.payload;
}

std::string Dialog::name() const {
  std::string text(kDialogNames[static_cast<std::size_t>(kind)]);
  // A payload past the end of its table is written as a number instead of being looked up: for
  // Properties, 1 gives "Properties(InitialView)" and 7 gives "Properties(7)".
  const auto part = [this](const auto& names) {
    return payload < names.size() ? std::string(names[payload]) : std::to_string(payload);
  };
  if (kind == DialogKind::Properties) return text + "(" + part(kPropertiesPages) + ")";
  if (kind == DialogKind::Marks) return text + "(" + part(kMarkKinds) + ")";
  if (kind == DialogKind::Export) return text + "(" + part(kExportKinds) + ")";
  return text;
}

std::string_view mode_name(Mode mode) { return kModeNames[static_cast<std::size_t>(mode)]; }
std::string_view mode_word(Mode mode) { return kModeWords[static_cast<std::size_t>(mode)]; }
std::optional<Mode> parse_mode_word(std::string_view word) { return find_name<Mode>(kModeWords, word); }

std::string_view panel_name(RightPanel panel) { return kPanelNames[static_cast<std::size_t>(panel)]; }
std::optional<RightPanel> parse_panel_name(std::string_view name) { return find_name<RightPanel>(kPanelNames, name); }

std::string_view theme_name(ThemePreference theme) { return kThemeNames[static_cast<std::size_t>(theme)]; }
std::optional<ThemePreference> parse_theme_name(std::string_view name) {
  return find_name<ThemePreference>(kThemeNames, name);
}

}  // namespace vl::desktop
