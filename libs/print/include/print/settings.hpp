// print::Settings and the sheets laid out from them: what the print dialog
// chooses, and the paper, placements, borders and cut marks that result.
// All lengths are points; sheet space has its origin at the sheet's
// lower-left corner, y upward. A page's display space is the page as shown
// (crop box times UserUnit, turned by its rotation), origin lower left.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "content/matrix.hpp"
#include "cos/rect.hpp"

namespace vl::print {

enum class Orientation : std::uint8_t { Auto = 0, Portrait = 1, Landscape = 2 };

// What is drawn besides, or instead of, the page content.
enum class Content : std::uint8_t { Document = 0, DocumentAndMarkups = 1, DocumentAndStamps = 2, FormFieldsOnly = 3 };

// One page per sheet: fitted to the printable area, at 100%, shrunk only
// when larger than the printable area, or at a chosen percentage.
struct ScaleMode {
  enum class Kind : std::uint8_t { Fit = 0, Actual = 1, Shrink = 2, Custom = 3 };
  Kind kind = Kind::Fit;
  double percent = 100;  // read for Custom only
  bool operator==(const ScaleMode&) const = default;
};

enum class PageOrder : std::uint8_t {
  Horizontal = 0,
  HorizontalReversed = 1,
  Vertical = 2,
  VerticalReversed = 3,
  // Sheets printed single-sided, cut along the ticks and stacked pile by
  // pile give the pages in order.
  CutAndStack = 4,
};

// Several pages per sheet in a grid, given as laid on portrait paper.
struct NUp {
  std::uint64_t columns = 1;
  std::uint64_t rows = 2;
  PageOrder order = PageOrder::Horizontal;
  bool border = false;
  bool auto_rotate = true;

  // 2 → 1×2, 4 → 2×2, 6 → 2×3, 9 → 3×3, 16 → 4×4; otherwise columns
  // ceil(√n) and rows ceil(n / columns), each at least 1.
  static NUp for_pages(std::uint64_t n);
  bool operator==(const NUp&) const = default;
};

enum class BookletSides : std::uint8_t { Both = 0, FrontOnly = 1, BackOnly = 2 };
enum class Binding : std::uint8_t { Left = 0, Right = 1 };

// A saddle-stitched booklet: two pages on each side of a landscape sheet.
struct Booklet {
  BookletSides sides = BookletSides::Both;
  Binding binding = Binding::Left;
  bool operator==(const Booklet&) const = default;
};

// One page enlarged over several sheets.
struct Poster {
  double tile_scale = 200;  // percent
  double overlap = 18;      // points
  bool cut_marks = true;
  bool operator==(const Poster&) const = default;
};

using Layout = std::variant<ScaleMode, NUp, Booklet, Poster>;

struct Paper {
  double width = 612;
  double height = 792;
  bool operator==(const Paper&) const = default;
};

struct Settings {
  std::vector<std::uint64_t> pages;  // 0-based, in print order; repeats allowed
  Layout layout = ScaleMode{};
  Paper paper;  // either orientation
  Orientation orientation = Orientation::Auto;
  Content content = Content::DocumentAndMarkups;
};

// One page drawn on a sheet: only clip (display space) is drawn, mapped to
// sheet space by matrix.
struct Placement {
  cos::Rect clip;
  content::Matrix matrix;
  std::uint64_t page = 0;
  bool operator==(const Placement&) const = default;
};

struct Segment {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  bool operator==(const Segment&) const = default;
};

struct Sheet {
  std::vector<Placement> placements;  // in drawing order
  std::vector<cos::Rect> borders;     // page outlines to stroke
  std::vector<Segment> marks;         // cut marks to stroke
  double width = 0;
  double height = 0;
};

}  // namespace vl::print
