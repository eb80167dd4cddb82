// The link dialog: "Create Link" over a rectangle dragged with the link
// tool, "Link Properties" for a link double-clicked with it. It edits a
// working record in place (the appearance of the link and where it goes:
// a web page or a page of the document) and on OK turns the record into
// one engine edit, "Add link" or "Change link properties".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "annot/links.hpp"
#include "cos/rect.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"

namespace vl::desktop::link_ui {

// What a new link's address starts as; an address that is only this is
// not yet typed.
inline constexpr std::string_view kWebPrefix = "https://";

struct LinkDialogState {
  engine::DocumentId document = 0;        // the edit goes to this document
  std::optional<std::uint64_t> existing;  // the link's place in its page's Annots; none for a new link
  std::string address;
  annot::links::LinkStyle appearance;
  std::uint64_t page = 0;         // 0-based, holding the link
  cos::Rect area;                 // user space; a new link's only
  std::uint64_t target_page = 1;  // 1-based
  bool goes_to_web = true;        // else to a page view
  bool operator==(const LinkDialogState&) const = default;
};

// The record for the link at (page, existing) of links, or for a new
// link over area (all zeros without one) when no index is given or the
// link is not (or no longer) in the list.
LinkDialogState opened_record(std::span<const annot::links::LinkInfo> links, std::uint64_t page,
                              const std::optional<cos::Rect>& area, std::optional<std::uint64_t> existing);

// The line style as one choice: 0 solid, 1 dashed (also when both flags
// are set), 2 underline; setting it sets both flags.
std::size_t line_style_index(const annot::links::LinkStyle& style);
void set_line_style(annot::links::LinkStyle& style, std::size_t index);
// The line thickness as one choice: 0 thin (up to 1 point), 1 medium (up
// to 2), 2 thick; choice i sets i + 1 points.
std::size_t thickness_index(double width);

// Whether OK may be pressed: a page link always; a web link once its
// trimmed address is longer than 3 bytes and not just kWebPrefix.
bool ready(const LinkDialogState& state);

// The dialog's content for one frame inside the host's modal frame; the
// page field is held to 1..max(page_count, 1).
Widgets::ClosingButtons link_dialog(Widgets& widgets, LinkDialogState& state, std::uint64_t page_count,
                                    const theme::Palette& palette);

// "Change link properties" of the existing link (its area kept), else
// "Add link" over the area.
engine::Edit link_edit(const LinkDialogState& state);

}  // namespace vl::desktop::link_ui
