// Dialogs over the active document opened by what is not their command: a
// tool, a panel, another dialog or workflow.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cos/rect.hpp"
#include "desktop/file_choice.hpp"

namespace vl::desktop {

// The link dialog for a new link over `area` of the active document's
// page, or for its link `existing` (the index in the page's Annots).
struct OpenLinkDialog {
  static constexpr std::string_view kName = "OpenLinkDialog";
  std::uint64_t page = 0;
  std::optional<cos::Rect> area;
  std::optional<std::uint64_t> existing;
};

// The Comment Properties dialog for that comment (page, index in the
// page's Annots) of the active document.
struct OpenCommentProperties {
  static constexpr std::string_view kName = "OpenCommentProperties";
  std::uint64_t page = 0;
  std::uint64_t index = 0;
};

// Set Page Boxes over the active document (the crop tool's double-click).
struct OpenPageBoxes {
  static constexpr std::string_view kName = "OpenPageBoxes";
};

// Set Alternate Text over the active document's tagged figures (its
// command, and the accessibility results' fix for figures without it).
struct OpenAltText {
  static constexpr std::string_view kName = "OpenAltText";
};

// The Duplicate field dialog for that field of the active document (the
// form tool's field menu).
struct OpenDuplicateField {
  static constexpr std::string_view kName = "OpenDuplicateField";
  std::string field;
};

// The Replace pages dialog over the active document's acted-on pages, with
// the chosen file's pages ("Couldn't use {name}: {e}" when it has none).
struct OpenReplacePages {
  static constexpr std::string_view kName = "OpenReplacePages";
  PreparedFile file;
};

// The properties dialog of that field of the active document, for one of
// its widgets (the form tool's double click or field menu).
struct OpenFieldProperties {
  static constexpr std::string_view kName = "OpenFieldProperties";
  std::string name;
  std::uint64_t widget = 0;
};

// Shared Field Properties for these fields of the active document (the
// form tool's field menu with several picked).
struct OpenSharedFieldProperties {
  static constexpr std::string_view kName = "OpenSharedFieldProperties";
  std::vector<std::string> names;
};

// The signature dialog for the signature or the initials, with a new mark
// from the author name, or with the saved value when asked and there is one.
struct OpenSignatureDialog {
  static constexpr std::string_view kName = "OpenSignatureDialog";
  bool initials = false;
  bool from_saved = false;
};

// The Sign dialog over the active document: a visible signature at the
// placement (page, PDF rectangle x0 y0 x1 y1), into the named unsigned
// signature field, or an invisible one; a certification at that DocMDP
// level when one is given.
struct OpenDigitalSign {
  static constexpr std::string_view kName = "OpenDigitalSign";
  std::optional<std::uint64_t> page;
  std::array<double, 4> rect{};
  std::optional<std::string> field;
  std::optional<std::uint8_t> certify;
};

// A file chosen for a new custom stamp: refused with its notice when it is
// too large or there is no room left, else the Create Custom Stamp dialog
// opens for it.
struct StartCustomStamp {
  static constexpr std::string_view kName = "StartCustomStamp";
  std::string file;
  engine::FileBytes data;
};

// The Create PDF from images dialog for these image files, in the order
// chosen; an empty list opens nothing.
struct OpenCreateImages {
  static constexpr std::string_view kName = "OpenCreateImages";
  std::vector<std::filesystem::path> files;
};

}  // namespace vl::desktop
