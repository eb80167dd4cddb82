// How a viewer should open the document: side panel, page layout, opening
// page and zoom, window options and the text language, read from the
// catalog into one record and written back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "organize/error.hpp"

namespace vl::organize::view {

// The zoom of the opening destination.
struct Magnification {
  enum class Kind : std::uint8_t { Default, ActualSize, FitPage, FitWidth, FitHeight, FitVisible, Percent };
  Kind kind = Kind::Default;
  double percent = 100;  // Percent only; 100 is actual size

  bool operator==(const Magnification&) const = default;
};

// Each named by its PDF name; full screen is the flag InitialView::full_screen.
enum class PageMode : std::uint8_t { UseNone, UseOutlines, UseThumbs, UseAttachments, UseOC };
enum class PageLayout : std::uint8_t {
  Default,  // no /PageLayout
  SinglePage,
  OneColumn,
  TwoPageLeft,
  TwoColumnLeft,
  TwoPageRight,
  TwoColumnRight,
};

struct InitialView {
  Magnification magnification;
  std::optional<std::string> language;  // /Lang
  std::uint64_t page = 0;               // the opening page (0-based)
  // /ViewerPreferences flags.
  bool fit_window = false;
  bool center_window = false;
  bool full_screen = false;  // /PageMode /FullScreen
  bool display_title = false;
  bool hide_menubar = false;
  bool hide_toolbar = false;
  bool hide_window_ui = false;
  bool right_to_left = false;  // /Direction /R2L
  PageMode page_mode = PageMode::UseNone;
  PageLayout page_layout = PageLayout::Default;

  bool operator==(const InitialView&) const = default;
};

// Never fails: unexpected values read as their defaults, a document without
// a catalog as the default record.
InitialView read_initial_view(const cos::Document& document);

// Rewrites the catalog entries the record covers and keeps every other one
// (other viewer preferences included; /ViewerPreferences is written into
// the catalog directly). An opening action other than a go-to stays unless
// the record asks for a destination. PageOutOfRange when the page does not
// exist; every check runs before the catalog is changed.
base::Status<Error> apply_initial_view(cos::Document& document, const InitialView& view);

// Whether /ViewerPreferences /DisplayDocTitle is true, through references.
bool display_doc_title(const cos::Document& document);

}  // namespace vl::organize::view
