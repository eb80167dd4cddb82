// Restyling comments: colour, opacity, width and line endings; fill;
// author, subject and icon; and the resize that picks the rule by kind.
#include <algorithm>
#include <cmath>

#include "annot/addressing.hpp"
#include "annot/appearance.hpp"
#include "annot/comment_edits.hpp"
#include "annot/refresh.hpp"
#include "annot/stored.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "creation/kind_entries.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// The comment an edit works on, after the address and lock checks.
struct Target {
  // Gives the object number and generation that updates need, besides the page.
  AnnotationAddress address;
  cos::Dictionary dict;  // a copy, before the change
  std::string subtype;   // empty without one
};

// The common start of the four edits below. The lock check comes before the copy, so a locked
// comment is refused before any check on its kind or on the new values.
base::Result<Target, Error> locate(cos::Document& document, std::uint64_t page, std::uint64_t index) {
  VL_TRY(const AnnotationAddress address, annotation_id(document, page, index));
  VL_CHECK(ensure_unlocked(document, address.annotation));
  cos::Dictionary dict = annotation_dict(document, address.annotation);
  const base::ByteVec* subtype = dict.get_name(names::kSubtype);
  // Names are raw bytes and needn't be valid UTF-8. An absent Subtype becomes an empty string,
  // which matches none of the kinds compared below.
  std::string text = subtype != nullptr ? base::utf8::lossy(*subtype) : std::string();
  return Target{address, std::move(dict), std::move(text)};
}

// Refuses components that aren't finite or are huge. Values merely outside 0 to 1 pass, and
// rgb_array clamps them later: 1.5 is stored as 1.
bool valid_colour(const Rgb& c) {
  const double components[] = {c.red, c.green, c.blue};
  return all_sane(components);
}

// Builds the appearance from the unchanged copy and throws it away, just to learn whether it can
// be done. Callers run this before their edit, so a comment that can't be redrawn keeps its old
// entries and look.
base::Status<Error> ensure_drawable(const Target& target) {
  if (!appearance::build_appearance(target.dict)) return base::err(Error(Error::CannotRestyle{target.subtype}));
  return base::ok_status<Error>();
}

// A callout, meaning a FreeText with a CL entry, has one ending; a Line or PolyLine has two. Any
// other pairing is refused, an empty list included, and restyle relies on that when it indexes the
// list.
base::Status<Error> check_line_endings(const Target& target, const std::vector<LineEnding>& endings) {
  const bool callout = target.subtype == names::kFreeText && target.dict.contains_key(names::kCL);
  const bool line = target.subtype == names::kLine || target.subtype == names::kPolyLine;
  if ((callout && endings.size() == 1) || (line && endings.size() == 2)) return base::ok_status<Error>();
  return base::err(Error::invalid("this comment has no line endings to change"));
}

// Applies the edit to the document's object. The target's own dictionary stays as it was before,
// so later code must not read new values from it.
base::Status<Error> change(cos::Document& document, const Target& target, const cos::Document::DictionaryEdit& edit) {
  VL_CHECK(document.update_dictionary(target.address.annotation.number, target.address.annotation.generation, edit));
  return base::ok_status<Error>();
}

}  // namespace

// Runs in three stages: every check, then one edit holding all the requested changes, then the
// redraw. Fields that aren't set in the change leave their entries alone.
base::Status<Error> restyle(cos::Document& document, std::uint64_t page, std::uint64_t index,
                            const StyleChange& change_to, const EditStamp& stamp) {
  VL_TRY(const Target target, locate(document, page, index));
  VL_CHECK(ensure_drawable(target));
  // Opacity and width need only be finite here, since the edit clamps them into range.
  if ((change_to.colour && !valid_colour(*change_to.colour)) ||
      (change_to.opacity && !std::isfinite(*change_to.opacity)) ||
      (change_to.width && !std::isfinite(*change_to.width))) {
    return base::err(Error::invalid("invalid style"));
  }
  if (change_to.line_endings) VL_CHECK(check_line_endings(target, *change_to.line_endings));
  const bool text_box = target.subtype == names::kFreeText;
  VL_CHECK(change(document, target, [&](cos::Dictionary& dict) {
    if (change_to.colour && text_box) {
      // A text box keeps its text colour and font size in the same DA string, so the current size
      // is read back and written again with the new colour. The C entry isn't touched for these.
      const double size = appearance::parse_default_appearance(dict).size;
      dict.set(names::kDA, cos::Object(cos::PdfString::literal(detail::text_box_appearance(*change_to.colour, size))));
      // Follows the DA update so that it works on a dictionary that already has the new colour.
      write_rich_text(dict);
    } else if (change_to.colour) {
      dict.set(names::kC, rgb_array(*change_to.colour));
    }
    if (change_to.opacity) {
      // An opacity of 1.4 becomes 1, and CA is removed because its absence means opaque; -0.2
      // becomes 0 and is written.
      const double opacity = std::clamp(*change_to.opacity, 0.0, 1.0);
      if (opacity < 1) {
        dict.set(names::kCA, cos::Object(opacity));
      } else {
        dict.remove(names::kCA);
      }
    }
    if (change_to.width) {
      // Starts from the border style already there, so entries other than W, such as a dash
      // pattern, survive a change of width.
      const cos::Dictionary* direct = dict.get_dict(names::kBS);
      cos::Dictionary border = direct != nullptr ? *direct : cos::Dictionary();
      border.set(names::kW, cos::Object(std::max(*change_to.width, 0.0)));
      dict.set(names::kBS, cos::Object(std::move(border)));
      // Border is the older way to give a width; leaving it would keep a second, outdated value
      // beside BS.
      dict.remove(names::kBorder);
    }
    if (change_to.line_endings) {
      const std::vector<LineEnding>& endings = *change_to.line_endings;
      // A callout stores a single name, a line an array of two. The earlier check leaves no other
      // sizes.
      dict.set(names::kLE, endings.size() == 1 ? cos::Object::name(endings[0].name())
                                               : LineEnding::le_array(endings[0], endings[1]));
    }
    // Comes after the width and endings are written, so the rectangle is fitted to their new
    // values.
    fit_rect_to_line_endings(document, dict);
    touch_modified(dict, stamp);
  }));
  // Must follow the edit, because it redraws from the document and not from the target's copy.
  return refresh_appearance(document, target.address.annotation);
}

// An empty fill removes IC, which leaves the shape's inside transparent; it doesn't mean "leave
// the fill as it is".
base::Status<Error> set_fill_colour(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                    std::optional<Rgb> fill, const EditStamp& stamp) {
  VL_TRY(const Target target, locate(document, page, index));
  if (!is_fillable_subtype(target.subtype)) {
    return base::err(Error::invalid("only rectangles, ovals and polygons can be filled"));
  }
  VL_CHECK(ensure_drawable(target));
  if (fill && !valid_colour(*fill)) return base::err(Error::invalid("invalid fill colour"));
  VL_CHECK(change(document, target, [&](cos::Dictionary& dict) {
    if (fill) {
      dict.set(names::kIC, rgb_array(*fill));
    } else {
      dict.remove(names::kIC);
    }
    touch_modified(dict, stamp);
  }));
  return refresh_appearance(document, target.address.annotation);
}

// Properties that aren't set stay unchanged. Author and subject can be set on a comment of any
// subtype, while an icon needs a Text annotation and is checked before anything is written.
base::Status<Error> set_note_properties(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                        const NoteProperties& properties, const EditStamp& stamp) {
  VL_TRY(const Target target, locate(document, page, index));
  if (properties.icon && target.subtype != names::kText) {
    return base::err(Error::invalid("only sticky notes have an icon"));
  }
  VL_CHECK(change(document, target, [&](cos::Dictionary& dict) {
    if (properties.author) dict.set(names::kT, cos::Object(cos::PdfString::from_text(*properties.author)));
    if (properties.subject) dict.set(names::kSubj, cos::Object(cos::PdfString::from_text(*properties.subject)));
    if (properties.icon) dict.set(names::kName, cos::Object::name(name(*properties.icon)));
    touch_modified(dict, stamp);
  }));
  // Author and subject aren't part of the drawing, so just a new icon calls for a redraw.
  if (!properties.icon) return base::ok_status<Error>();
  return refresh_appearance(document, target.address.annotation);
}

// Dispatches on the subtype: ink and box-shaped comments have their own resize functions, and a
// stamp is handled on the spot. Subtypes not listed are refused with their name in the message.
base::Status<Error> resize(cos::Document& document, std::uint64_t page, std::uint64_t index, const Rect& rect,
                           const EditStamp& stamp) {
  VL_TRY(const Target target, locate(document, page, index));
  const std::string_view subtype = target.subtype;
  if (subtype == names::kStamp) {
    const Rect r = normalize_rect(rect);
    const double numbers[] = {rect.x0, rect.y0, rect.x1, rect.y1};
    // The raw numbers are tested because NaN compares unequal to itself and would pass the size
    // test. Corners may come in any order: 50, 80, 10, 20 is stored as 10, 20, 50, 80.
    if (!all_sane(numbers) || r.x1 == r.x0 || r.y1 == r.y0) return base::err(invalid("rectangle (too small)"));
    // A new Rect is enough, with no redraw: viewers scale a stamp's appearance to fit its
    // rectangle.
    return change(document, target, [&](cos::Dictionary& dict) {
      dict.set(names::kRect, rect_array(r));
      touch_modified(dict, stamp);
    });
  }
  if (subtype == names::kInk) return resize_drawing(document, target.address.annotation, normalize_rect(rect), stamp);
  if (subtype == names::kSquare || subtype == names::kCircle || subtype == names::kFreeText) {
    return resize_box(document, target.address.annotation, rect, stamp);
  }
  return base::err(Error::invalid(target.subtype + " comments can't be resized"));
}

}  // namespace vl::annot
