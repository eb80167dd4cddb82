// The five page boxes: reading them as a viewer uses them, and setting,
// replacing or removing one kind on chosen pages. Rectangles are in the
// page's default user space (points), x0 <= x1 and y0 <= y1; /Rotate and
// /UserUnit are not applied.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/rect.hpp"
#include "organize/error.hpp"

namespace vl::organize::boxes {

// The PDF key of each is its name. Media and crop boxes are inherited from
// /Pages nodes; the other three are read from the page only.
enum class BoxKind : std::uint8_t { MediaBox, CropBox, BleedBox, TrimBox, ArtBox };

std::string_view box_name(BoxKind kind);

class BoxChange {
 public:
  struct Remove {
    bool operator==(const Remove&) const = default;
  };
  // Two opposite corners (x0, y0) and (x1, y1) in any order, as given; the
  // change orders them.
  using Rect = cos::Rect;
  // The media box shrunk by these distances.
  struct Margins {
    double left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const Margins&) const = default;
  };

  BoxChange(Remove v) : value_(v) {}
  BoxChange(Rect v) : value_(v) {}
  BoxChange(Margins v) : value_(v) {}
  const std::variant<Remove, Rect, Margins>& value() const { return value_; }
  bool operator==(const BoxChange&) const = default;

 private:
  std::variant<Remove, Rect, Margins> value_;
};

// The effective boxes of one page: media from the page or its ancestors
// ([0 0 612 792] when unreadable); crop likewise, cut to the media box
// (media when unreadable); bleed, trim and art from the page itself, cut to
// the media box (crop when unreadable). Cuts are not checked.
struct PageBoxes {
  cos::Rect media, crop, bleed, trim, art;
  bool operator==(const PageBoxes&) const = default;
};

// In page-list order.
base::Result<std::vector<PageBoxes>, Error> page_boxes(const cos::Document& document);

// Changes one kind of box on the listed pages. A rectangle is cut to the
// media box (unless it is the media box); removing a crop box the page has
// or inherits sets it to the media box so an ancestor's cannot show
// through. Every check runs before anything is written: InvalidBox "the
// media box can't be removed", "the rectangle is not a number", "margins
// must be zero or more", "page {n} would be smaller than a point" (n counted
// from 1) for a result under 1 point wide or high.
base::Status<Error> set_page_boxes(cos::Document& document, std::span<const std::uint64_t> indices, BoxKind kind,
                                   const BoxChange& change);

}  // namespace vl::organize::boxes
