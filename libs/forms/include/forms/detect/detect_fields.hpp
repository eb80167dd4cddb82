// Field detection on flat pages: underscore runs, small squares, empty
// boxes and ruled lines become proposed text fields and check boxes, each
// named from the printed label beside or above it. Proposes only; nothing
// is written to the document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cos/rect.hpp"
#include "forms/detect/page_graphics.hpp"

namespace vl::forms::detect {

// A piece of the page's text (a word) with its box in page space.
struct TextItem {
  std::string text;
  cos::Rect box;
  bool operator==(const TextItem&) const = default;
};

struct FieldProposal {
  std::string name;
  cos::Rect rect;
  bool check_box = false;
  bool operator==(const FieldProposal&) const = default;
};

// The proposals in reading order (rows from the top, left to right), none
// over an existing widget or another proposal, named uniquely against
// names_in_use ("Text1", "Check Box1" without a label; "Name2" when Name is
// taken).
std::vector<FieldProposal> detect_fields(const std::vector<TextItem>& items, const PageGraphics& graphics,
                                         const std::vector<cos::Rect>& widgets,
                                         const std::vector<std::string>& names_in_use);

// The label of a field from the words around it: right of a check box, left
// of a text field, else the nearest line above a text field. Possibly empty.
std::string find_label(const std::vector<TextItem>& words, const cos::Rect& field, bool check_box);

// Letters, digits, blanks, "-" and "/" kept (everything else a blank), runs
// of white space made one blank, cut to 40 characters, trimmed.
std::string clean_label(std::string_view text);

}  // namespace vl::forms::detect
