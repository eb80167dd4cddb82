// The edits of comments, marks and links: what each carries. They join
// engine::Edit (engine/edit.hpp) with their handlers, undo labels, scopes
// and permission rows; the annotation library does the work.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "annot/create.hpp"
#include "annot/geometry.hpp"
#include "annot/kind.hpp"
#include "annot/line_ending.hpp"
#include "annot/links.hpp"
#include "annot/point.hpp"
#include "annot/review_state.hpp"
#include "annot/rgb.hpp"
#include "annot/style.hpp"
#include "engine/picture.hpp"

namespace vl::engine {

// A comment by 0-based page index and position in that page's Annots.
struct CommentAddress {
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  bool operator==(const CommentAddress&) const = default;
};

// "Add {kind}"; a file attachment changes the whole document, the others
// its comments.
struct AddComment {
  annot::NewAnnotation comment;
  bool operator==(const AddComment&) const = default;
};

// "Add stamp": a custom stamp showing a picture file or a PDF page. A rect
// of no extent (x0 = x1 and y0 = y1) is a point: the stamp is centred
// there at the picture's natural size, its longer side at most 200 points.
struct AddPictureStamp {
  std::string name;
  PictureSource picture;
  std::string category;
  std::uint64_t page = 0;
  annot::Rect rect;
  std::string author;  // written as T when not empty
  bool operator==(const AddPictureStamp&) const = default;
};

// "Delete comment": with its pop-up and its replies.
struct DeleteComment {
  CommentAddress comment;
  bool operator==(const DeleteComment&) const = default;
};

// "Edit comment".
struct EditComment {
  std::string text;
  CommentAddress comment;
  bool operator==(const EditComment&) const = default;
};

// "Reply".
struct Reply {
  std::string text;
  std::string author;
  CommentAddress comment;
  bool operator==(const Reply&) const = default;
};

// "Set status {state}": a reply whose text is "{state} set by {author}".
struct SetReviewStatus {
  std::string author;
  CommentAddress comment;
  annot::ReviewState state = annot::ReviewState::None;
  bool operator==(const SetReviewStatus&) const = default;
};

// "Erase": the eraser's path over a drawing; width is its reach.
struct Erase {
  std::vector<annot::Point> path;
  CommentAddress comment;
  double width = 0;
  bool operator==(const Erase&) const = default;
};

// "Replace text": a strike-out over the quadrilaterals and an inserted-text
// comment holding new_text.
struct ReplaceText {
  annot::AnnotStyle strike;
  annot::AnnotStyle insert;
  std::vector<annot::Quad> quads;
  std::string new_text;
  std::string author;
  std::uint64_t page = 0;
  bool operator==(const ReplaceText&) const = default;
};

// "Mark with checkmark" or "Remove checkmark".
struct SetCheckmark {
  std::string author;
  CommentAddress comment;
  bool marked = true;
  bool operator==(const SetCheckmark&) const = default;
};

// "Lock comment" or "Unlock comment".
struct LockComment {
  CommentAddress comment;
  bool locked = true;
  bool operator==(const LockComment&) const = default;
};

// "Move comment", in points of page space.
struct MoveComment {
  CommentAddress comment;
  double dx = 0;
  double dy = 0;
  bool operator==(const MoveComment&) const = default;
};

// "Resize comment".
struct ResizeComment {
  annot::Rect rect;
  CommentAddress comment;
  bool operator==(const ResizeComment&) const = default;
};

// GCC 12 at -O2 and above takes moving the optional parts for reading the
// absent ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// "Change comment properties": an absent part stays. Line endings are one
// for a callout, two (start, end) for lines and polylines.
struct StyleComment {
  std::optional<annot::Rgb> colour;
  std::optional<double> opacity;
  std::optional<double> width;
  std::optional<std::vector<annot::LineEnding>> line_endings;
  CommentAddress comment;
  bool operator==(const StyleComment&) const = default;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// "Change comment properties": an absent fill removes it.
struct FillComment {
  std::optional<annot::Rgb> fill;
  CommentAddress comment;
  bool operator==(const FillComment&) const = default;
};

// "Change comment properties": an absent part stays.
struct SetCommentInfo {
  std::optional<std::string> author;
  std::optional<std::string> subject;
  CommentAddress comment;
  std::optional<annot::NoteIcon> icon;
  bool operator==(const SetCommentInfo&) const = default;
};

// "Add link".
struct AddLink {
  annot::links::LinkTarget target;
  annot::links::LinkStyle look;
  std::uint64_t page = 0;
  annot::Rect rect;
  bool operator==(const AddLink&) const = default;
};

// "Change link properties": an absent part stays.
struct EditLink {
  std::optional<annot::Rect> rect;
  std::optional<annot::links::LinkTarget> target;
  std::optional<annot::links::LinkStyle> look;
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  bool operator==(const EditLink&) const = default;
};

// "Delete link".
struct DeleteLink {
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  bool operator==(const DeleteLink&) const = default;
};

// "Remove all links" of the pages (none: every page); refused when there
// is none to remove.
struct RemoveAllLinks {
  std::optional<std::vector<std::uint64_t>> pages;
  bool operator==(const RemoveAllLinks&) const = default;
};

// "Create link" or "Create links": one link per rectangle of each web
// address found in page text; refused when none is made.
struct CreateLinks {
  std::vector<annot::links::AddressLinks> links;
  annot::links::LinkStyle look;
  bool operator==(const CreateLinks&) const = default;
};

}  // namespace vl::engine
