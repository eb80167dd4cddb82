// Reading comments (markup annotations) as the file states them, for the
// inspection and for the comment editor alike, so that both list the same
// comments with the same values. Display formatting (dates) is the
// caller's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cos/object.hpp"
#include "model/object_lookup.hpp"

namespace vl::model {

struct Comment {
  std::uint64_t page = 0;
  std::uint64_t index = 0;  // position in the page's Annots, every entry counted
  std::string subtype;
  std::array<float, 4> rect{};  // min x, min y, max x, max y; zeros when Rect is unusable
  // C with three entries; for a text box the colour its DA sets with rg.
  std::optional<std::array<float, 3>> colour;
  std::vector<std::array<float, 8>> quads;  // QuadPoints in groups of eight
  std::optional<std::string> author;        // T
  std::optional<std::string> contents;      // Contents
  std::optional<std::string> modified;      // M as written
  std::optional<std::string> name;          // NM
  std::optional<std::string> in_reply_to;   // NM of the annotation IRT leads to
  std::optional<std::string> state;         // State
  std::optional<std::string> intent;        // IT
  bool locked = false;
  bool fill_sign = false;

  bool operator==(const Comment&) const = default;
};

// False for Link, Widget, Popup, Screen, Movie, RichMedia, 3D,
// PrinterMark, TrapNet and Watermark; true for any other subtype, an
// unknown or empty one included.
bool is_comment_subtype(std::string_view subtype);

// The /Subtype of an annotation that is a comment; none for links, widgets,
// pop-ups, screens, movies, rich media, 3D, printer's marks, trap networks
// and watermarks, and for an annotation without a subtype.
std::optional<std::string> comment_subtype(const cos::Dictionary& annotation, const ObjectLookup& lookup);

// The comment of subtype (as comment_subtype gave it) at (page, index).
// Numbers inside arrays are followed through references; anything else
// where a number belongs reads as 0.
Comment read_comment(const cos::Dictionary& annotation, std::string subtype, std::uint64_t page, std::uint64_t index,
                     const ObjectLookup& lookup);

// By page, then from the top edge down (NaN-safe), Annots order kept for
// equal tops.
void sort_comments(std::vector<Comment>& comments);

// A text string decoded or a name as UTF-8, trimmed of NUL characters and
// then white space at both ends; none when nothing is left or the value is
// of another kind. How comment texts (and other texts shown) are read.
std::optional<std::string> shown_text(const cos::Object* value, const ObjectLookup& lookup);

}  // namespace vl::model
