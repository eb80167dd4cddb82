// The read-only views of a document's comments: the comment list the
// comments panel, the canvas and the engine's session show, the properties
// of one comment, and two document-wide passes (visible fill-and-sign items,
// appearances still missing). None of these changes the document it reads;
// safe on any thread for a document nobody changes meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "annot/kind.hpp"
#include "annot/line_ending.hpp"
#include "annot/rgb.hpp"
#include "cos/document.hpp"
#include "model/comment.hpp"
#include "model/page_index.hpp"

namespace vl::annot {

// One comment of the list, read by the rules the inspection shares. Replies
// are entries of their own whose in_reply_to holds their parent's name.
using CommentEntry = model::Comment;

// The look and identity of one comment.
struct CommentProperties {
  std::string subtype;
  // A text box's DA colour (black when it sets none); else C when it
  // holds exactly three numbers.
  std::optional<Rgb> colour;
  // BS W (1 without one) of rectangles, ovals, lines, drawings, polygons
  // and polylines; none for other kinds.
  std::optional<double> width;
  std::optional<Rgb> interior;  // IC as RGB, from grey, RGB or CMYK
  std::optional<std::string> author;
  std::optional<std::string> subject;
  std::optional<std::string> modified;
  std::optional<std::vector<LineEnding>> line_endings;
  double opacity = 1;            // CA as written, not clamped
  std::optional<NoteIcon> icon;  // sticky notes only; Note when unknown
  bool can_restyle = false;      // the program can draw it anew
  bool locked = false;
  bool fillable = false;  // Square, Circle or Polygon

  bool operator==(const CommentProperties&) const = default;
};

// Every comment of every page (links, widgets, pop-ups and the like left
// out), by page and then from the top edge down, Annots order kept for
// equal tops. One walk of the pages; never fails (no page tree: empty).
std::vector<CommentEntry> list_comments(const cos::Document& document);

// None for an address without a dictionary that has a Subtype, or any
// other problem. Never moves an annotation into an object of its own.
std::optional<CommentProperties> comment_style(const cos::Document& document, std::uint64_t page, std::uint64_t index);

// Whether a fill-and-sign item that is neither Hidden nor NoView exists.
bool has_visible_fill_sign_items(const cos::Document& document);

// A copy of the document in which every annotation held by reference that
// has no normal appearance but can be drawn gets one; none when nothing was
// missing (and then no copy is made).
std::optional<cos::Document> with_missing_appearances(const cos::Document& document);
// The same over the given pages (ids in page order), for a caller that has
// walked the page tree already.
std::optional<cos::Document> with_missing_appearances(const cos::Document& document,
                                                      std::span<const cos::ObjectId> pages);
// The same over the pages' /Annots entries a page walk took on its way
// (model::PageIndex::annotations): no page object is read again.
std::optional<cos::Document> with_missing_appearances_walked(const cos::Document& document,
                                                             std::span<const model::PageAnnotations> annotations);

}  // namespace vl::annot
