// The text of a page as text editing sees it: lines (the runs of one text
// object on one baseline) and paragraphs (lines that belong together),
// found afresh from the page content on every call and never stored. A
// line is named by its position in the page's line list, a paragraph by
// its position in the paragraph list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "content/matrix.hpp"
#include "content/operation.hpp"
#include "content/rgb.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "cos/rect.hpp"
#include "edit/error.hpp"

namespace vl::edit::text {

// What a line keeps of the graphics state at one point: enough to write
// text again in the same state.
struct TextState {
  // The fill-colour operations in force, in order.
  std::vector<content::Operation> fill;
  // The font resource name and the Tf size, when a font is set.
  std::optional<std::pair<std::string, double>> font;
  double char_spacing = 0;
  double word_spacing = 0;
  // Tz as a fraction.
  double horizontal_scale = 1;
  double leading = 0;
  double rise = 0;

  // Tf (with a font only), Tc, Tw, Tz, TL, Ts, then the colour operations.
  std::vector<content::Operation> operations() const;
  bool operator==(const TextState&) const = default;
};

// The state at a line's first run.
struct LineStart {
  TextState state;
  // The state at the line's BT.
  TextState text_object_state;
  content::Matrix text_matrix;
  content::Matrix line_matrix;
  // Page-space length of one text-space unit upwards.
  double scale = 1;
  content::Matrix ctm;
  double baseline_y = 0;
  double start_x = 0;
  // Index of the line's BT operation.
  std::size_t text_object_start = 0;
  bool operator==(const LineStart&) const = default;
};

struct TextLine {
  std::string text;
  // The font resource name of the first run, and its base font.
  std::string font;
  std::string base_font;
  // The text-showing operations, in order.
  std::vector<std::size_t> operations;
  LineStart start;
  cos::Rect box;
  // Page-space size of the first run.
  double size = 0;
  content::Rgb colour;
  // The content stream (or form) the line was read from.
  std::size_t source = 0;
  bool bold = false;
  bool italic = false;
  // Every code of every run had Unicode text.
  bool decoded = true;
  bool operator==(const TextLine&) const = default;
};

struct Paragraph {
  std::string text;
  // The base font of the first line.
  std::string font;
  // Positions in the page's line list.
  std::vector<std::size_t> lines;
  cos::Rect box;
  double size = 0;
  content::Rgb colour;
  bool bold = false;
  bool italic = false;
  bool operator==(const Paragraph&) const = default;
};

// RGB of the last g, k or rg operation (black without one).
content::Rgb fill_rgb(const std::vector<content::Operation>& fill);
// The stroke twin of a fill-colour operation (g → G, k → K, rg → RG, cs →
// CS, sc → SC, else SCN), same operands.
content::Operation stroke_colour_operation(const content::Operation& fill);

// The lines of the page's own content streams joined, in content order,
// without those of only white space. A page past the end gives NoSuchPage;
// a page over the content bounds of edit/objects.hpp gives no lines.
base::Result<std::vector<TextLine>, Error> find_lines(const cos::Document& document, std::size_t page);
// Lines joined into paragraphs, in the order of their first lines.
std::vector<Paragraph> group_paragraphs(const std::vector<TextLine>& lines);
base::Result<std::vector<Paragraph>, Error> page_paragraphs(const cos::Document& document, std::size_t page);

// As find_lines, entering the form XObjects the content draws (12 levels
// deep, 4,096 forms a page, every form counted in the page's bounds);
// operation indices count within each line's own source: the page's
// content items first, then the forms in the order they were entered.
base::Result<std::vector<TextLine>, Error> find_lines_with_forms(const cos::Document& document, std::size_t page);
base::Result<std::vector<Paragraph>, Error> page_paragraphs_with_forms(const cos::Document& document, std::size_t page);

// The paragraphs object selection offers, each with its position in
// page_paragraphs: all but those with a line in a content item that refers
// to one of the given streams.
base::Result<std::vector<std::pair<std::size_t, Paragraph>>, Error> page_text_objects(
    const cos::Document& document, std::size_t page, const std::set<cos::ObjectId>& skipped_streams);

}  // namespace vl::edit::text
