// The redaction content filter: page or form content interpreted operator
// by operator, with what lies under the areas cut out (glyphs one by one,
// paths clipped or dropped, inline images and covered XObjects removed,
// forms and partly covered images replaced by filtered copies) and
// everything else passed through unchanged.
//
// A run works on the caller's thread; the context belongs to one page and
// one pass, and is lent to the runs of the forms the page draws.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "content/matrix.hpp"
#include "content/operation.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "cos/rect.hpp"
#include "fonts/drawn_widths.hpp"
#include "fonts/pdf_font.hpp"
#include "redact/stats.hpp"

namespace vl::redact::interp {

// A font of the content with what the font layer does not tell: whether
// it writes vertically (WMode 1 through its CMap). Glyphs advance by the
// widths the page is drawn with, so kept glyphs stay where they were.
struct LoadedFont {
  std::shared_ptr<const fonts::PdfFont> font;
  std::shared_ptr<fonts::DrawnWidths> widths;
  bool vertical = false;
};

// The text of one text-showing operation; where its run starts and ends,
// in page space; and the height of its font there.
struct ReadRun {
  std::string text;
  double x = 0;
  double y = 0;
  double end_x = 0;
  double end_y = 0;
  double size = 0;
};

struct FilterContext {
  FilterContext(std::span<const cos::Rect> areas, bool verify, RedactionStats& stats)
      : areas(areas), stats(stats), verify(verify) {}

  // Text is judged against this box instead of the areas: outside it, or
  // invisible, counts as covered.
  std::optional<cos::Rect> keep_inside;
  // Optional-content groups that are off: content marked with them goes.
  std::vector<cos::ObjectId> hidden_groups;
  // Every XObject name made during the run, page and forms alike.
  std::vector<std::string> new_names;
  std::span<const cos::Rect> areas;
  RedactionStats& stats;
  // Fonts of the content being run, by resource name.
  std::map<std::string, LoadedFont, std::less<>> font_cache;
  std::uint64_t hidden_removed = 0;
  std::uint64_t form_depth = 0;
  // Some content run could not be read to its end (content::Content's
  // unread_from): what followed was passed through unread.
  bool content_unread = false;
  bool verify = false;
  // XObjects that the run replaced or removed somewhere: a resource entry
  // still naming one after applying is a trace verification counts.
  std::vector<cos::ObjectId> replaced;
  // Apply runs: the text of the glyphs cut, a space wherever kept text or
  // a move of the pen came between; and where the last cut glyph ended.
  std::string cut_text;
  std::optional<std::pair<double, double>> cut_end;
  // Verify runs: when set, receives the text of every text-showing
  // operation run, every form entered, read as written (run_text); an
  // operation repeating the one before it nearly where it stood is read once.
  std::vector<ReadRun>* runs = nullptr;

  // Some area overlaps rect with positive width and height.
  bool overlaps_any(const cos::Rect& rect) const;
  // rect lies inside some area grown by 0.01 on every side.
  bool inside_any(const cos::Rect& rect) const;
  // Forms are entered whatever their box: hidden text and layers can lie
  // anywhere, and a reading of the runs reads the whole page.
  bool inspects_all_forms() const { return keep_inside.has_value() || !hidden_groups.empty() || runs != nullptr; }
};

struct FilterOutput {
  // One entry per input stream: none when unchanged, else its new bytes.
  std::vector<std::optional<base::ByteVec>> streams;
  // XObjects made during the run, in creation order.
  std::vector<std::pair<std::string, cos::ObjectId>> added_xobjects;
  // Verify runs: glyphs and inline images found under the areas, those of
  // the forms entered included.
  std::uint64_t found = 0;
};

// The state q saves and Q restores.
struct GraphicsState {
  LoadedFont font;
  content::Matrix ctm;
  double font_size = 0;
  double char_spacing = 0;
  double word_spacing = 0;
  std::int64_t render_mode = 0;
  double horizontal_scaling = 1;
  double leading = 0;
  double rise = 0;
};

// Runs the filter over the decoded streams with their resources (read,
// never changed) from the initial matrix. Never fails: what it cannot read
// it passes through. New XObjects are added to the document as they are
// made; the caller puts added_xobjects into the resources it passed.
FilterOutput run(cos::Document& document, FilterContext& context, std::span<const base::ByteVec> streams,
                 const cos::Dictionary& resources, const content::Matrix& initial);

// The entry under key of resources (one reference followed) as a copy; empty
// when missing or not a dictionary.
cos::Dictionary resource_dict(const cos::Document& document, const cos::Dictionary& resources, std::string_view key);

// Whether an /OC value (a dictionary, a reference, an OCMD) is off.
bool is_hidden_group(const FilterContext& context, const cos::Document& document, const cos::Object& value);
bool is_hidden_group(std::span<const cos::ObjectId> hidden, const cos::Document& document, const cos::Object& value);

// The operations that keep what follows in the same q ... Q off every area
// overlapping box (page space): per area an even-odd clip of box grown by
// 10 minus the area, in the user space of ctm. None when ctm has no
// inverse; empty when no area overlaps box.
std::optional<std::vector<content::Operation>> exclusion_clip(std::span<const cos::Rect> areas,
                                                              const content::Matrix& ctm, const cos::Rect& box);

// Text-showing arrays: the array rebuilt without the covered glyphs, each
// replaced by an adjustment of its advance so the others keep their places,
// and how many were covered. The text matrix is advanced over the whole
// array. Apply runs note the text cut in the context.
struct CutText {
  cos::Object::Array array;
  std::uint64_t covered = 0;
};
CutText cut_text_run(FilterContext& context, const GraphicsState& state, content::Matrix& text_matrix,
                     const cos::Object::Array& array);
// The Unicode text (UTF-8) of a text-showing array in the state's font:
// glyphs without text are left out, and a glyph that repeats the one before
// it within a fifth of an em is read once.
// The text of the array and its advance along the line in text space
// (font size and spacing applied, horizontal scaling not).
struct RunText {
  std::string text;
  double advance = 0;
};
RunText run_text(const GraphicsState& state, const cos::Object::Array& array);
// The area test of one glyph: more than min(0.2 w, 1) and min(0.2 h, 1) of
// its box under an area; a box thinner than 0.01 by its origin.
bool glyph_is_covered(const FilterContext& context, const cos::Rect& box, double x, double y);
// Appends an adjustment, merged into a number that ends the array; 0 adds
// nothing.
void push_adjustment(cos::Object::Array& array, double x);

// Hidden optional content taken out whole, BDC and EMC included: the kept
// operations and the number of sections removed.
std::pair<std::vector<content::Operation>, std::uint64_t> remove_hidden_sections(
    const FilterContext& context, const cos::Document& document, std::vector<content::Operation> operations,
    const cos::Dictionary& properties);

}  // namespace vl::redact::interp
