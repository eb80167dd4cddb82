/*
 * Fills in the dictionary entries that depend on the kind of a new annotation, on top of the
 * common ones already written by the caller. One visitor picks the branch for the kind, and the
 * branches share small helpers for colours, points, borders and text. Most branches touch only the
 * dictionary, but a file attachment also adds objects to the document, so its status can carry an
 * error. The geometry is expected to have been validated, and the rectangle passed in must be the
 * one that validation returned.
 */
#include "creation/kind_entries.hpp"

#include <algorithm>
#include <cmath>

#include "annot/addressing.hpp"
#include "annot/format_number.hpp"
#include "annot/refresh.hpp"
#include "base/overloaded.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "cos/pdf_string.hpp"
#include "cos/stream.hpp"
#include "detail/text.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"

namespace vl::annot::detail {

namespace names = cos::names;

namespace {

using K = AnnotKind;

// Notes and file attachments: Print, NoZoom and NoRotate.
constexpr std::int64_t kIconFlags = 28;
// Used when the requested size is not a positive finite number; other sizes are clamped to the two
// limits below.
constexpr double kDefaultFontSize = 12;
constexpr double kMinFontSize = 1;
constexpr double kMaxFontSize = 400;

cos::Object text_string(std::string_view text) { return cos::Object(cos::PdfString::from_text(text)); }

cos::Object flat_points(std::span<const Point> points) {
  std::vector<double> numbers;
  numbers.reserve(points.size() * 2);
  for (const Point p : points) {
    numbers.push_back(p.x);
    numbers.push_back(p.y);
  }
  return numbers_array(numbers);
}

// Writes the eight numbers of each quad in the order given, without sorting the corners.
cos::Object quad_points(std::span<const Quad> quads) {
  std::vector<double> numbers;
  numbers.reserve(quads.size() * 8);
  for (const Quad& q : quads) numbers.insert(numbers.end(), q.begin(), q.end());
  return numbers_array(numbers);
}

// One array per stroke with at least min_points points.
cos::Object stroke_arrays(const Strokes& strokes, std::size_t min_points) {
  // Shorter strokes are dropped, so the result can hold fewer arrays than there are strokes, or
  // none.
  cos::Object::Array arrays;
  for (const std::vector<Point>& stroke : strokes) {
    if (stroke.size() >= min_points) arrays.push_back(flat_points(stroke));
  }
  return cos::Object(std::move(arrays));
}

void set_color(cos::Dictionary& dict, const AnnotStyle& style) { dict.set(names::kC, rgb_array(style.color)); }

void set_fill(cos::Dictionary& dict, const AnnotStyle& style) {
  // Without a fill no IC entry is written, which a reader can tell apart from a white fill.
  if (style.fill) dict.set(names::kIC, rgb_array(*style.fill));
}

void set_line_endings(cos::Dictionary& dict, LineEnding start, LineEnding end) {
  // The entry always describes both ends, so it is written as soon as one of them is drawn and
  // left out when neither is.
  if (start.is_drawn() || end.is_drawn()) dict.set(names::kLE, LineEnding::le_array(start, end));
}

double clamped(double c) { return std::clamp(c, 0.0, 1.0); }

// Writes the entries shared by text boxes, typewriter text and callouts. The style colour goes
// into the default appearance as the text colour, and C gets the fill as background, so these
// kinds must not call set_color as well.
void set_text_entries(cos::Dictionary& dict, const AnnotStyle& style, double font_size) {
  // A size of 0.5 becomes 1 and 900 becomes 400, but 0, -3 and NaN become 12. The finite test
  // comes first, so infinity also gives 12 and not 400.
  const double size =
      std::isfinite(font_size) && font_size > 0 ? std::clamp(font_size, kMinFontSize, kMaxFontSize) : kDefaultFontSize;
  dict.set(names::kDA, cos::Object(cos::PdfString::literal(text_box_appearance(style.color, size))));
  // Quadding 0 aligns the text to the left.
  dict.set(names::kQ, cos::Object(0));
  if (style.fill) dict.set(names::kC, rgb_array(*style.fill));
  write_border(dict, style.width);
  // Gets nothing but the dictionary, so it runs after the text, colour and border entries are in
  // place.
  write_rich_text(dict);
}

void set_redact_overlay(cos::Dictionary& dict, const K::Redact& k) {
  // Without overlay text there is nothing to format, so the font, alignment and repeat entries are
  // left out too.
  if (k.overlay_text.empty()) return;
  const RedactStyle& style = k.style;
  dict.set(names::kOverlayText, text_string(k.overlay_text));
  // Unlike the text boxes, a size that is not positive stays 0 here and is not replaced by the
  // default. There is no lower limit either: 0.3 stays 0.3, and 500 becomes 400.
  const double size = style.font_size > 0 ? std::min(style.font_size, kMaxFontSize) : 0;
  const Rgb& c = style.text_color;
  const std::string da = format_number(clamped(c.red)) + " " + format_number(clamped(c.green)) + " " +
                         format_number(clamped(c.blue)) + " rg /" + std::string(resource_name(style.font)) + " " +
                         format_number(size) + " Tf";
  dict.set(names::kDA, cos::Object(cos::PdfString::literal(da)));
  // Quadding knows only 0, 1 and 2, for left, centred and right, so a larger value is lowered to
  // 2.
  dict.set(names::kQ, cos::Object(static_cast<std::int64_t>(std::min<std::uint8_t>(style.align, 2))));
  if (style.repeat) dict.set(names::kRepeat, cos::Object(true));
}

// "VLCustom" and the picture's ASCII letters and digits.
std::string picture_name(std::string_view name) {
  // Spaces, punctuation and the bytes of non-ASCII letters are dropped, so "My pic-1" ends up as
  // VLCustomMypic1. Different names can therefore give the same result, and a name with no usable
  // character leaves just the prefix.
  std::string result(names::kVLCustom);
  for (const char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) result += c;
  }
  return result;
}

// Searches the pages for the id and gives 0 when it is not among them, which the caller treats
// like an unrotated page.
int page_rotation(const cos::Document& document, cos::ObjectId page) {
  for (const model::Page& p : model::pages(document)) {
    if (p.id == page) return model::rotation(p.dictionary, document);
  }
  return 0;
}

void set_picture_entries(const cos::Document& document, cos::Dictionary& dict, const K::PictureStamp& k,
                         cos::ObjectId page) {
  const std::string name = picture_name(k.name);
  dict.set(names::kName, cos::Object::name(name));
  dict.set(names::kVLPicture, cos::Object(k.picture));
  dict.set(names::kVLPictureImage, cos::Object(k.is_image));
  const double size[] = {k.picture_width, k.picture_height};
  dict.set(names::kVLPictureSize, numbers_array(size));
  // Compares the finished name, prefix included, so the name in the request alone decides whether
  // the picture counts as a signature or initials.
  const bool placed = name == names::kVLCustomSignature || name == names::kVLCustomInitials;
  if (k.is_image && placed) {
    // The rotation is stored only for image signatures and initials on a rotated page. Other
    // pictures skip the page search entirely, and a missing entry stands for 0.
    if (const int rotation = page_rotation(document, page); rotation != 0) {
      dict.set(names::kVLPictureRotate, cos::Object(rotation));
    }
  }
}

// Embeds the file and links it in three steps: a compressed stream, a file specification that
// refers to it, and the FS entry of the annotation. Each step needs the object id from the one
// before, so the order is fixed.
base::Status<Error> set_file_entries(cos::Document& document, cos::Dictionary& dict, const K::FileAttachment& k,
                                     const NewAnnotation& request, const EditStamp& stamp) {
  const std::string file_name = trim_white_space(k.file_name);
  // Tested on the trimmed name and before any object is added, so a name of only white space
  // leaves the document unchanged.
  if (file_name.empty()) return base::err(Error::invalid("the attached file needs a name"));
  dict.set(names::kC, rgb_array(request.style.color));
  dict.set(names::kName, cos::Object::name(name(k.icon)));
  dict.set(names::kF, cos::Object(kIconFlags));

  // A request without data still embeds a file, one of 0 bytes.
  const base::ByteSpan data = k.data ? k.data->span() : base::ByteSpan();
  cos::Dictionary params;
  // The byte count before compression, not the length of the stored stream.
  params.set(names::kSize, cos::Object(static_cast<std::int64_t>(data.size())));
  if (stamp.date) params.set(names::kModDate, cos::Object(cos::PdfString::literal(*stamp.date)));
  cos::Dictionary file_dict;
  file_dict.set(names::kType, cos::Object::name(names::kEmbeddedFile));
  file_dict.set(names::kParams, cos::Object(std::move(params)));
  VL_TRY(const cos::ObjectId file, document.add_object(cos::Object(cos::Stream::new_compressed(
                                       std::move(file_dict), base::ByteSpan(data.data(), data.size())))));
  cos::Dictionary embedded;
  // Both keys point to the same stream, so a reader finds the file whichever of them it looks up.
  embedded.set(names::kF, cos::Object(file));
  embedded.set(names::kUF, cos::Object(file));
  cos::Dictionary spec;
  spec.set(names::kType, cos::Object::name(names::kFilespec));
  spec.set(names::kF, text_string(file_name));
  spec.set(names::kUF, text_string(file_name));
  spec.set(names::kEF, cos::Object(std::move(embedded)));
  VL_TRY(const cos::ObjectId spec_id, document.add_object(cos::Object(std::move(spec))));
  dict.set(names::kFS, cos::Object(spec_id));
  // An attachment without a comment text shows its file name instead. Text given in the request is
  // left as the caller wrote it.
  if (request.contents.empty()) dict.set(names::kContents, text_string(file_name));
  return base::ok_status<Error>();
}

}  // namespace

// Builds a default appearance string from a fill colour and a font: pure red at size 12 gives 1 0
// 0 rg followed by /Helv 12 Tf. Components outside 0 to 1 are clamped, but the size is written as
// given, so limits on it are up to the caller.
std::string text_box_appearance(const Rgb& color, double size) {
  return format_number(clamped(color.red)) + " " + format_number(clamped(color.green)) + " " +
         format_number(clamped(color.blue)) + " rg /" + std::string(names::kHelv) + " " + format_number(size) + " Tf";
}

// Must run before the annotation is stored and drawn, because the caller moves the dictionary into
// the document afterwards. Every kind needs a branch here, or std::visit does not compile.
base::Status<Error> write_kind_entries(cos::Document& document, cos::Dictionary& dict, const NewAnnotation& request,
                                       const Rect& rect, cos::ObjectId page, const EditStamp& stamp) {
  const AnnotStyle& style = request.style;
  return std::visit(
      base::Overloaded{
          [&](const K::Note& k) {
            set_color(dict, style);
            dict.set(names::kName, cos::Object::name(name(k.icon)));
            dict.set(names::kF, cos::Object(kIconFlags));
            dict.set(names::kOpen, cos::Object(false));
            return base::ok_status<Error>();
          },
          [&](const K::TextMarkup& k) {
            set_color(dict, style);
            dict.set(names::kQuadPoints, quad_points(k.quads));
            return base::ok_status<Error>();
          },
          [&](const K::Rectangle&) {
            set_color(dict, style);
            set_fill(dict, style);
            write_border(dict, style.width);
            return base::ok_status<Error>();
          },
          [&](const K::Oval&) {
            set_color(dict, style);
            set_fill(dict, style);
            write_border(dict, style.width);
            return base::ok_status<Error>();
          },
          [&](const K::Line& k) {
            set_color(dict, style);
            // Start point first, so that the start and end passed to set_line_endings below belong
            // to the matching ends.
            const double line[] = {k.from.x, k.from.y, k.to.x, k.to.y};
            dict.set(names::kL, numbers_array(line));
            set_line_endings(dict, k.start, k.end);
            write_border(dict, style.width);
            return base::ok_status<Error>();
          },
          [&](const K::Pencil& k) {
            set_color(dict, style);
            // A minimum of one point keeps single dots and drops only empty strokes.
            dict.set(names::kInkList, stroke_arrays(k.strokes, 1));
            write_border(dict, style.width);
            return base::ok_status<Error>();
          },
          [&](const K::Signature& k) {
            set_color(dict, style);
            dict.set(names::kInkList, stroke_arrays(k.strokes, 1));
            write_border(dict, style.width);
            return base::ok_status<Error>();
          },
          [&](const K::TextBox& k) {
            set_text_entries(dict, style, k.font_size);
            return base::ok_status<Error>();
          },
          [&](const K::Typewriter& k) {
            // Apart from this intent the entries are the same as those of a text box, so it is
            // what tells the two apart.
            dict.set(names::kIT, cos::Object::name(names::kFreeTextTypeWriter));
            set_text_entries(dict, style, k.font_size);
            return base::ok_status<Error>();
          },
          [&](const K::Mark& k) {
            set_color(dict, style);
            dict.set(names::kName, cos::Object::name(name(k.mark)));
            write_border(dict, style.width);
            return base::ok_status<Error>();
          },
          [&](const K::DynamicStamp& k) {
            set_color(dict, style);
            dict.set(names::kName, cos::Object::name(k.stamp.name()));
            dict.set(names::kVLStamp, cos::Object(true));
            // The by-line is optional, and an absent one leaves no entry at all rather than an
            // empty string.
            if (k.by_line) dict.set(names::kVLByLine, text_string(*k.by_line));
            return base::ok_status<Error>();
          },
          [&](const K::TypedSignature& k) {
            set_color(dict, style);
            dict.set(names::kName, cos::Object::name(names::kVLTypedSignature));
            // Fewer than three points enclose no area, so such contours are left out of the
            // outline.
            dict.set(names::kVLOutline, stroke_arrays(k.outline, 3));
            return base::ok_status<Error>();
          },
          [&](const K::PictureStamp& k) {
            // Neither a colour nor a border is written, since the look comes from the stored
            // picture.
            set_picture_entries(document, dict, k, page);
            return base::ok_status<Error>();
          },
          [&](const K::Redact& k) {
            set_color(dict, style);
            // Redaction always gets an interior colour, black if none was chosen, while shapes
            // leave IC out when they have no fill.
            dict.set(names::kIC, rgb_array(style.fill.value_or(Rgb{0, 0, 0})));
            dict.set(names::kQuadPoints, quad_points(k.quads));
            set_redact_overlay(dict, k);
            // The search terms are recorded only if there are some, so a redaction without terms
            // has no empty array.
            if (!k.terms.empty()) {
              cos::Object::Array terms;
              for (const std::string& term : k.terms) terms.push_back(text_string(term));
              dict.set(kRedactTermsKey, cos::Object(std::move(terms)));
            }
            return base::ok_status<Error>();
          },
          [&](const K::Polygon& k) {
            set_color(dict, style);
            set_fill(dict, style);
            dict.set(names::kVertices, flat_points(k.vertices));
            if (k.cloud) {
              dict.set(names::kIT, cos::Object::name(names::kPolygonCloud));
              cos::Dictionary effect;
              // The name C is a value here and means the cloudy border effect; it has nothing to
              // do with the colour entry of the same name.
              effect.set(names::kS, cos::Object::name(names::kC));
              effect.set(names::kI, cos::Object(1));
              dict.set(names::kBE, cos::Object(std::move(effect)));
            }
            write_border(dict, style.width);
            return base::ok_status<Error>();
          },
          [&](const K::PolyLine& k) {
            set_color(dict, style);
            dict.set(names::kVertices, flat_points(k.vertices));
            set_line_endings(dict, k.start, k.end);
            write_border(dict, style.width);
            return base::ok_status<Error>();
          },
          [&](const K::Callout& k) {
            // Normalized in the same way as in validate_geometry, so the box matches the one that
            // went into rect.
            const Rect box = normalize_rect(k.box);
            const Point end = callout_end_point(box, k.knee);
            dict.set(names::kIT, cos::Object::name(names::kFreeTextCallout));
            // The line runs from the tip over the knee to the box. The tip has to come first
            // because the single LE name applies to the first point.
            const double line[] = {k.tip.x, k.tip.y, k.knee.x, k.knee.y, end.x, end.y};
            dict.set(names::kCL, numbers_array(line));
            dict.set(names::kLE, cos::Object::name(k.ending.name()));
            // Distances from rect in to the text box, in the order left, bottom, right, top. They
            // are not negative because rect encloses the box. For the box 100, 100, 200, 150 with
            // the knee at 80, 125, the tip at 40, 125 and stroke width 1, rect starts at x 29.5,
            // which gives 70.5, 0, 0, 0.
            const double margins[] = {box.x0 - rect.x0, box.y0 - rect.y0, rect.x1 - box.x1, rect.y1 - box.y1};
            dict.set(names::kRD, numbers_array(margins));
            set_text_entries(dict, style, k.font_size);
            return base::ok_status<Error>();
          },
          [&](const K::InsertedText&) {
            set_color(dict, style);
            // Marks a plain caret, with no paragraph symbol attached to it.
            dict.set(names::kSy, cos::Object::name(names::kNone));
            return base::ok_status<Error>();
          },
          [&](const K::FileAttachment& k) { return set_file_entries(document, dict, k, request, stamp); },
      },
      request.kind.value());
}

}  // namespace vl::annot::detail

namespace vl::annot {

// Stores a solid border; the name S serves both as the key for the style and as its value. A
// negative or zero width is written as an explicit 0, because comment_style reads a missing W as
// 1.
void write_border(cos::Dictionary& annotation, double width) {
  cos::Dictionary border;
  border.set(cos::names::kW, cos::Object(width > 0 ? width : 0.0));
  border.set(cos::names::kS, cos::Object::name(cos::names::kS));
  annotation.set(cos::names::kBS, cos::Object(std::move(border)));
}

}  // namespace vl::annot
