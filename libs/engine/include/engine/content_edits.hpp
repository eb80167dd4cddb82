// The edits of what pages draw: headers and footers, watermarks,
// backgrounds and their removal, and the text and images the program adds. They join engine::Edit (engine/edit.hpp)
// with their handlers, undo labels, scopes and permission rows; the page
// editing library does the work.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "edit/added.hpp"
#include "edit/decorations.hpp"
#include "edit/flatten.hpp"
#include "edit/header_footer.hpp"
#include "edit/images.hpp"
#include "edit/objects.hpp"
#include "edit/text/edits.hpp"
#include "edit/watermark.hpp"
#include "engine/page_edits.hpp"
#include "engine/picture.hpp"
#include "ocr/text_layer.hpp"

namespace vl::engine {

// "Add header & footer", or with update (the pages' old ones replaced)
// "Update header & footer". Date tokens show the context's day.
struct HeaderFooter {
  PageList pages;
  edit::HeaderFooterOptions options;
  bool update = false;
  bool operator==(const HeaderFooter&) const = default;
};

// "Add watermark" or "Update watermark"; a picture, when given, is drawn
// instead of the text.
struct Watermark {
  PageList pages;
  edit::WatermarkOptions options;
  std::optional<PictureSource> picture;
  bool update = false;
  bool operator==(const Watermark&) const = default;
};

// "Add background" or "Update background".
struct Background {
  PageList pages;
  edit::BackgroundOptions options;
  std::optional<PictureSource> picture;
  bool update = false;
  bool operator==(const Background&) const = default;
};

// "Remove header & footer", "Remove watermark" or "Remove background", on
// every page; refused with "there is nothing to remove" when no page
// carries one.
struct RemovePageDecoration {
  edit::DecorationKind kind = edit::DecorationKind::HeaderFooter;
  bool operator==(const RemovePageDecoration&) const = default;
};

// "Add text": a new text item on page `page`.
struct AddText {
  edit::added::AddedItem item{edit::added::TextItem{}};
  std::uint64_t page = 0;
  bool operator==(const AddText&) const = default;
};

// "Add image": the picture as a new image item on page `page`, in rect
// (the page as displayed, y up) or, without one, centred at its natural
// size shrunk to at most 80 % of the page either way.
struct AddImage {
  std::optional<edit::added::Rect> rect;
  std::string picture_name;
  FileBytes picture;
  std::uint64_t page = 0;
  bool operator==(const AddImage& o) const {
    return rect == o.rect && picture_name == o.picture_name && same_bytes(picture, o.picture) && page == o.page;
  }
};

// "Recognize text": the words as page `page`'s invisible text layer, a
// content stream of its own labelled "OCR".
struct RecognizeText {
  std::vector<vl::ocr::PlacedWord> words;
  std::uint64_t page = 0;
  bool operator==(const RecognizeText&) const = default;
};

// "Edit content": the item at `index` among the page's added items takes
// the new one's place (same kind only).
struct EditAddedItem {
  edit::added::AddedItem item{edit::added::TextItem{}};
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  bool operator==(const EditAddedItem&) const = default;
};

// "Delete content".
struct DeleteAddedItem {
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  bool operator==(const DeleteAddedItem&) const = default;
};

// "Replace image": the image item at `index` shows the new picture in its
// box, crop, turns and flips; "that item is not an image" otherwise.
struct ReplaceAddedImage {
  std::string picture_name;
  FileBytes picture;
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  bool operator==(const ReplaceAddedImage& o) const {
    return picture_name == o.picture_name && same_bytes(picture, o.picture) && page == o.page && index == o.index;
  }
};

// What to do with one of a page's images.
struct ImageAction {
  // Onto a new box (page space).
  struct Move {
    edit::images::Rect rect{};
    bool operator==(const Move&) const = default;
  };
  // Quarter turns clockwise about its box.
  struct Rotate {
    std::int32_t quarter_turns = 1;
    bool operator==(const Rotate&) const = default;
  };
  struct Flip {
    bool horizontal = true;
    bool operator==(const Flip&) const = default;
  };
  // A picture file drawn in the old one's place.
  struct Replace {
    std::string picture_name;
    FileBytes picture;
    bool operator==(const Replace& o) const { return picture_name == o.picture_name && same_bytes(picture, o.picture); }
  };
  struct Delete {
    bool operator==(const Delete&) const = default;
  };
  std::variant<Move, Rotate, Flip, Replace, Delete> value{Delete{}};
  bool operator==(const ImageAction&) const = default;
};

// "Move image", "Rotate image", "Flip image", "Replace image" or "Delete
// image": image `image` of page `page` as the page image listing counts
// them.
struct EditImage {
  ImageAction action;
  std::uint64_t page = 0;
  std::uint64_t image = 0;
  bool operator==(const EditImage&) const = default;
};

// "Move object" (counted): the objects of page `page`, as the page's
// object listing counts them, moved together by (dx, dy) page points.
struct MoveObjects {
  std::vector<edit::objects::ObjectRef> objects;
  std::uint64_t page = 0;
  double dx = 0;
  double dy = 0;
  bool operator==(const MoveObjects&) const = default;
};

// "Edit text": the text of line `line` of page `page` as the page's line
// listing counts them, in its own font or a standard one.
struct EditTextLine {
  std::string text;
  std::uint64_t page = 0;
  std::uint64_t line = 0;
  bool operator==(const EditTextLine&) const = default;
};

// "Edit text": paragraph `paragraph` of page `page` as the page's
// paragraph listing counts them, rewritten with `text` (its own text when
// absent) and restyled by `change`.
struct EditParagraph {
  edit::text::ParagraphChange change;
  std::optional<std::string> text;
  std::uint64_t page = 0;
  std::uint64_t paragraph = 0;
  bool operator==(const EditParagraph&) const = default;
};

// "Flatten comments", "Flatten form fields" or, with both or neither,
// "Flatten": every page's chosen annotations drawn into its content. What
// cannot be drawn stays and is named in the document's warnings.
struct Flatten {
  bool comments = false;
  bool fields = false;
  bool operator==(const Flatten&) const = default;
};

// "Flatten Fill & Sign": the fill-and-sign marks of every page.
struct FlattenFillSign {
  bool operator==(const FlattenFillSign&) const = default;
};

}  // namespace vl::engine
