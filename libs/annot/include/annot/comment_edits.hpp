// Changing the comments already on a page, each addressed by page index and
// position in the page's Annots (see addressing.hpp): deleting, locking and
// marking, moving and resizing, text, replies and review states, restyling,
// orienting picture stamps, erasing drawings, and Replace Text.
//
// Changes of an existing comment refuse a locked one with "the comment is
// locked" (text edits, locking, marking, replies and stamp orientation do
// not test the lock), date themselves with the stamp's M, and draw the
// comment anew when its drawing changed. Removed comments are unlisted
// from their page, their objects stay. Not transactional: see
// addressing.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "annot/edit_stamp.hpp"
#include "annot/error.hpp"
#include "annot/geometry.hpp"
#include "annot/kind.hpp"
#include "annot/line_ending.hpp"
#include "annot/point.hpp"
#include "annot/review_state.hpp"
#include "annot/rgb.hpp"
#include "annot/style.hpp"
#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"

namespace vl::annot {

// Removes the comment from its page's Annots with its pop-up and its
// replies at any depth (review and checkmark replies included) and their
// pop-ups; only entries of the same page are looked at.
base::Status<Error> delete_annotation(cos::Document& document, std::uint64_t page, std::uint64_t index);

// Sets or clears the Locked flag (128); no date, no new appearance.
base::Status<Error> set_locked(cos::Document& document, std::uint64_t page, std::uint64_t index, bool locked);
// Adds a hidden reply with the state model Marked whose State is "Marked"
// or "Unmarked" and whose text is "{state} set by {author}" ("unknown" for
// an empty author). The reply's index. Pop-ups can't be marked.
base::Result<std::uint64_t, Error> set_marked(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                              bool marked, std::string_view author, const EditStamp& stamp);

// Shifts the comment and its pop-up: Rect, QuadPoints, L, CL, Vertices
// and every InkList stroke, whether stored directly or as a reference to
// an array (the referenced array is written back shifted). The appearance
// follows Rect and is not drawn anew.
base::Status<Error> move_annotation(cos::Document& document, std::uint64_t page, std::uint64_t index, double dx,
                                    double dy, const EditStamp& stamp);
// Fits a drawing's strokes into a new normalised rectangle, keeping the
// margins its old Rect had around them. No lock test.
base::Status<Error> resize_drawing(cos::Document& document, cos::ObjectId annotation, const Rect& rect,
                                   const EditStamp& stamp);
// Gives a rectangle-shaped comment (rectangle, oval, text box) a new frame;
// a callout keeps its tip and knee and its line ends at the new box. No
// lock test.
base::Status<Error> resize_box(cos::Document& document, cos::ObjectId annotation, const Rect& rect,
                               const EditStamp& stamp);
// Grows the Rect of a line or polyline so that its drawn endings fit;
// never shrinks it, never fails.
void fit_rect_to_line_endings(const cos::Document& document, cos::Dictionary& annotation);

// Sets Contents (and rebuilds the rich text of a text box, which then keeps
// its left, top and width and takes the height of its wrapped text). No
// lock test.
base::Status<Error> set_contents(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                 std::string_view text, const EditStamp& stamp);
// The frame a text box needs for the text; none when its Rect or RD is
// unusable.
std::optional<Rect> fit_text_box(const cos::Document& document, cos::ObjectId annotation, std::string_view text);

// Adds a reply (a sticky note with IRT pointing at the comment and an empty
// appearance) after the page's other entries; with a state, a review reply
// (State, StateModel "Review", Subj "Status"). The reply's index. Pop-ups
// can't be replied to.
base::Result<std::uint64_t, Error> add_reply(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                             std::string_view text, std::string_view author, const EditStamp& stamp,
                                             std::optional<ReviewState> state);
base::Result<std::uint64_t, Error> reply(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                         std::string_view text, std::string_view author, const EditStamp& stamp);
// A review reply whose text is "{state} set by {author}" ("unknown" for an
// empty author).
base::Result<std::uint64_t, Error> set_review_state(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                                    ReviewState state, std::string_view author, const EditStamp& stamp);

// What a restyle changes; an absent part stays as it is.
struct StyleChange {
  std::optional<Rgb> colour;
  std::optional<double> opacity;
  std::optional<double> width;
  // One ending for a callout, two (start, end) for lines and polylines.
  std::optional<std::vector<LineEnding>> line_endings;
};
base::Status<Error> restyle(cos::Document& document, std::uint64_t page, std::uint64_t index, const StyleChange& change,
                            const EditStamp& stamp);
// The interior colour of rectangles, ovals and polygons; none removes it.
base::Status<Error> set_fill_colour(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                    std::optional<Rgb> fill, const EditStamp& stamp);

// Author, subject and (sticky notes only) icon; an absent part stays.
struct NoteProperties {
  std::optional<std::string> author;
  std::optional<std::string> subject;
  std::optional<NoteIcon> icon;
};
base::Status<Error> set_note_properties(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                        const NoteProperties& properties, const EditStamp& stamp);
// A new rectangle: stamps take it as it is (their appearance is fitted by
// viewers), drawings scale their strokes, rectangles, ovals and text boxes
// are framed anew; other kinds can't be resized.
base::Status<Error> resize(cos::Document& document, std::uint64_t page, std::uint64_t index, const Rect& rect,
                           const EditStamp& stamp);

// Turns a new image picture stamp by 90, 180 or 270 degrees counter-
// clockwise (the Matrix of its appearance); any other angle does nothing.
base::Status<Error> orient_image_stamp(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                       std::uint32_t degrees);

// Removes the parts of a drawing's strokes the eraser (a path of points
// with a reach of radius) touches: strokes are resampled at half the
// radius and cut where a sample is touched. True when something was
// erased; a drawing left without strokes is deleted. Refused with "invalid
// eraser path" for a bad path or radius and when the resampling would pass
// kMaxEraserSamples points.
base::Result<bool, Error> erase_ink(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                    std::span<const Point> path, double radius, const EditStamp& stamp);

// A strike-out over the selection and a caret at its end holding the
// replacement, grouped with it. The strike-out's index.
base::Result<std::uint64_t, Error> replace_text(cos::Document& document, std::uint64_t page,
                                                std::span<const Quad> quads, std::string_view replacement,
                                                std::string_view author, const AnnotStyle& strike_style,
                                                const AnnotStyle& caret_style, const EditStamp& stamp);

}  // namespace vl::annot
