// The small enumerations the application state names its open dialog,
// workspace mode, side-panel tab and theme with. The variant order is each
// value's stored number; the variant name is its text form, which the
// automation channel's state report shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl::desktop {

enum class DialogKind : std::uint8_t {
  CreateImages,
  Properties,
  About,
  Shortcuts,
  Split,
  NumberPages,
  Protect,
  PageBoxes,
  Marks,
  Export,
  Signature,
  CommentProps,
  ReplacePages,
  FieldProps,
  BulkFieldProps,
  RedactPages,
  RedactSearch,
  RedactProps,
  RedactApply,
  Print,
  Revert,
  LinkProps,
  Extract,
  RotatePages,
  RemoveHidden,
  Sanitize,
  Recovery,
  SummarizeComments,
  Sign,
  Optimize,
  DuplicateField,
  AccessibilityOptions,
  RecognizeText,
  JsConsole,
  DocumentJs,
  Preferences,
  CompareFiles,
  ActionWizard,
  PdfA,
  CreateStamp,
  AltText,
  AuditSpace,
  CertificateViewer,
  Updates,
};
enum class PropertiesPage : std::uint8_t { Description, InitialView, Security, Fonts, Advanced };
enum class MarkKind : std::uint8_t { HeaderFooter, Watermark, Background };
enum class ExportKind : std::uint8_t { Image, Text, AllImages };

// One open dialog. The payload counts only for Properties (a
// PropertiesPage), Marks (a MarkKind) and Export (an ExportKind).
struct Dialog {
  DialogKind kind = DialogKind::About;
  std::uint8_t payload = 0;

  bool operator==(const Dialog& other) const;
  // "Recovery", "Properties(Security)", "Marks(Watermark)".
  std::string name() const;
};

enum class Mode : std::uint8_t { AllTools, Read, Edit, Convert, Sign };
enum class RightPanel : std::uint8_t {
  Comments,
  Bookmarks,
  Pages,
  Fields,
  Layers,
  Attachments,
  Signatures,
  Accessibility,
  Search,
  Compare,
};
enum class ThemePreference : std::uint8_t { System, Light, Dark };

std::string_view mode_name(Mode mode);  // "AllTools"
// The setting words "all", "read", "edit", "convert", "sign".
std::string_view mode_word(Mode mode);
std::optional<Mode> parse_mode_word(std::string_view word);

std::string_view panel_name(RightPanel panel);  // "Bookmarks"
// Exact variant names.
std::optional<RightPanel> parse_panel_name(std::string_view name);

std::string_view theme_name(ThemePreference theme);  // "Light"
std::optional<ThemePreference> parse_theme_name(std::string_view name);

}  // namespace vl::desktop
