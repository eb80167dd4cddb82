// interp::Page: one page of a parsed document with its geometry.
#pragma once

#include <cstddef>

#include "content/matrix.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "cos/rect.hpp"

namespace vl::interp {

// Where a page is and how it shows, without its content: what a page
// table lists.
struct PageFrame {
  cos::Rect media_box;
  // The crop box intersected with the media box (the media box when they
  // do not overlap): what is shown.
  cos::Rect visible_box;
  int rotation = 0;        // 0, 90, 180 or 270, clockwise
  double user_unit = 1.0;  // points per default user-space unit
  // Display size in points: the visible box times the user unit, width and
  // height exchanged for rotations 90 and 270.
  double width = 0;
  double height = 0;
};

// A plain value; the dictionary is the page's own with the inheritable
// attributes (Resources, MediaBox, CropBox, Rotate) filled in.
struct Page {
  std::size_t index = 0;  // from 0, in page-tree order
  cos::ObjectId id;
  cos::Dictionary dictionary;
  // As in PageFrame.
  cos::Rect media_box;
  cos::Rect visible_box;
  int rotation = 0;
  double user_unit = 1.0;
  double width = 0;
  double height = 0;

  // Page space to display space: points at scale 1, origin at the top-left
  // corner of the displayed (rotated) page, y downward.
  content::Matrix initial_transform() const;
};

}  // namespace vl::interp
