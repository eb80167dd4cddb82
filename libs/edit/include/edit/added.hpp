// Added items: text boxes and placed images that the program puts on a
// page and can list, change, move and remove again. Each item is a content
// stream of its own labelled Added whose dictionary holds the item's record
// under VLAdded; the drawing is regenerated from the record whenever the
// item changes. Coordinates are points of the page as displayed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "edit/error.hpp"
#include "edit/font_family.hpp"
#include "fonts/arabic.hpp"

namespace vl::edit::added {

// x0, y0, x1, y1; corners in any order.
using Rect = std::array<double, 4>;

enum class Align : std::uint8_t { Left = 0, Center = 1, Right = 2, Justify = 3 };

struct TextItem {
  // A line feed separates paragraphs.
  std::string text;
  // The upper edge anchors the box; the box grows down with its text.
  Rect rect{0, 0, 0, 0};
  double size = 12;
  std::array<double, 3> color{0, 0, 0};
  bool bold = false;
  bool italic = false;
  FontFamily family = FontFamily::Helvetica;
  Align align = Align::Left;
  bool operator==(const TextItem&) const = default;
};

struct ImageItem {
  Rect rect{0, 0, 0, 0};
  // Share of the width or height cut away: left, bottom, right, top.
  std::array<double, 4> crop{0, 0, 0, 0};
  // An image XObject already in the document.
  cos::ObjectId image;
  // Counter-clockwise quarter turns inside the box (modulo 4).
  std::uint8_t quarter_turns = 0;
  bool flip_h = false;
  bool flip_v = false;
  static ImageItem with_image(const Rect& rect, cos::ObjectId image) { return {rect, {0, 0, 0, 0}, image}; }
  bool operator==(const ImageItem&) const = default;
};

class AddedItem {
 public:
  using Variant = std::variant<TextItem, ImageItem>;
  AddedItem(TextItem item) : value_(std::move(item)) {}
  AddedItem(ImageItem item) : value_(std::move(item)) {}

  const Variant& value() const { return value_; }
  const TextItem* text() const { return std::get_if<TextItem>(&value_); }
  const ImageItem* image() const { return std::get_if<ImageItem>(&value_); }
  const Rect& rect() const;
  // The same item in another box.
  AddedItem with_rect(const Rect& rect) const;

  bool operator==(const AddedItem&) const = default;

 private:
  Variant value_;
};

// An item as listed: its 0-based page and the id of its content stream.
struct AddedEntry {
  AddedItem item;
  std::size_t page = 0;
  cos::ObjectId id;
  bool operator==(const AddedEntry&) const = default;
};

// ---- Records and listing ----
// The record of an item (without UserUnit, which the writer adds); a text
// item's Rect is the box its wrapped text needs.
cos::Dictionary record_dictionary(const AddedItem& item);
// The item a record describes; none when it is not an item.
std::optional<AddedItem> read_record(const cos::Document& document, const cos::Dictionary& record);
// Every item of the document, by page and within a page in Contents order.
// Never fails: what cannot be read is left out.
std::vector<AddedEntry> list_added_items(const cos::Document& document);
// The index-th item (0-based) of the page; "page {p} has no added item
// {i}" (both 1-based) otherwise.
base::Result<AddedEntry, Error> find_added_item(const cos::Document& document, std::size_t page, std::size_t index);
// Coordinates (and a text's size) times factor.
AddedItem scale_item(const AddedItem& item, double factor);

// ---- Layout ----
// U+0600 to U+06FF, U+0750 to U+077F, U+0870 to U+08FF, U+FB50 to U+FDFF
// and U+FE70 to U+FEFC.
bool is_arabic(char32_t c);
// The marks, embeddings, overrides and isolates of bidirectional text.
bool is_bidi_control(char32_t c);
// An Arabic character other than the Arabic letter mark: it needs a glyph
// of an Arabic face.
bool needs_arabic_glyph(char32_t c);
// Some character is_arabic.
bool holds_arabic(std::string_view text);
// ( ), < >, [ ], { } and « » swapped; any other character kept.
char32_t mirror_bracket(char32_t c);
// The width of the text in the family's standard metrics.
double standard_width(FontFamily family, std::string_view text, double size, bool bold);

// A wrapped line; rtl when its paragraph runs right to left.
struct Line {
  std::string text;
  bool rtl = false;
  bool operator==(const Line&) const = default;
};
// One piece of a laid-out line: text in the item's standard font (a
// right-to-left run already reversed and mirrored), or glyphs of the
// Arabic face, each a cluster of the shaper, in page order.
using Glyphs = std::vector<fonts::arabic::ShapedCluster>;
using Run = std::variant<std::string, Glyphs>;
struct LaidOutLine {
  std::vector<Run> runs;  // left to right
  double width = 0;
};

// The text split at line feeds and wrapped at the box's width (at least the
// size); a paragraph holding Arabic is measured shaped.
std::vector<Line> wrap_lines(const TextItem& item);
// The texts of wrap_lines.
std::vector<std::string> line_texts(const TextItem& item);
// The line's runs in visual order; the Arabic font error when a segment
// cannot be shaped.
base::Result<LaidOutLine, Error> layout_line(const TextItem& item, std::string_view text, bool rtl);
double run_width(const Run& run, const TextItem& item);
// The shaped width of a line, or its standard width when it cannot be
// laid out.
double measured_line_width(const TextItem& item, std::string_view text, bool rtl);
// The message of an Arabic font failure, naming the text concerned.
Error arabic_font_error(fonts::script::OutlineError kind, std::string_view text);
// Left, top minus the wrapped text's height, right, top.
Rect text_box(const TextItem& item);
// The matrix mapping the image's unit square into the box: crop, flips,
// quarter turns, then the box.
std::array<double, 6> image_matrix(const ImageItem& item);

// ---- Changes ----
// The first character of the text that cannot be drawn: one the Arabic
// face lacks, else one no standard font can encode.
std::optional<char32_t> first_undrawable_char(const TextItem& item);
// The first rule the item breaks, as its message.
base::Status<Error> validate_item(const AddedItem& item);
// The content that draws the item through the placement matrix, and the
// resources it names (one category: Font or XObject).
struct Drawing {
  std::string content;
  cos::Dictionary resources;
};
// page_fonts, the page's /Font, keeps the names of new Arabic glyph fonts
// apart from the page's own; those fonts are added to the document.
base::Result<Drawing, Error> item_content(cos::Document& document, const AddedItem& item,
                                          const std::array<double, 6>& placement, const cos::Dictionary& page_fonts,
                                          bool replacing);
// Draws the text of an item with Arabic: glyph runs through Type 3 fonts
// of at most 240 glyphs (3,840 an item) added to the document and named
// in item_fonts, text runs in the standard font base_font names. Nothing
// changes on failure.
base::Status<Error> write_arabic_text(cos::Document& document, const TextItem& item, std::string_view base_font,
                                      const cos::Dictionary& page_fonts, cos::Dictionary& item_fonts,
                                      std::string& content);
// The Arabic glyph font names ("VLAr...") the stream's content uses.
std::vector<std::string> arabic_font_names(const cos::Document& document, cos::ObjectId stream);
// Those names taken out of the resources' /Font.
void remove_fonts(const cos::Document& document, cos::Dictionary& resources, const std::vector<std::string>& names);
// Writes the item as a new stream over the page, or in place of `replace`
// (same id, same place in the page's painting order); its stream's id.
base::Result<cos::ObjectId, Error> write_item(cos::Document& document, std::size_t page, const AddedItem& item,
                                              std::optional<cos::ObjectId> replace);
// The new item's index among the page's items.
base::Result<std::size_t, Error> add_item(cos::Document& document, std::size_t page, const AddedItem& item);
// Refused between text and image: "an item can't change between text and
// image".
base::Status<Error> update_item(cos::Document& document, std::size_t page, std::size_t index, const AddedItem& item);
// Unlinks the item's stream from the page; the stream stays in the file.
base::Status<Error> delete_item(cos::Document& document, std::size_t page, std::size_t index);

}  // namespace vl::edit::added
