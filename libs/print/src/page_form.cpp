/*
 * Turns one page into a form XObject that a sheet can draw with a single Do. import_page joins the
 * page's decoded content, bracketed by q and Q, with one drawing per printable annotation, and
 * stores the result as a new stream in the document it is given. An annotation passes through
 * annotation_printed, /Rect, appearance_stream and appearance_matrix in that order, and a miss at
 * one of these steps drops that annotation alone. Content past the size limit, or an object that
 * can't be added, fails the whole import instead.
 */
#include "page_form.hpp"

#include <string>

#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "filters/decode.hpp"
#include "model/page_geometry.hpp"
#include "print/limits.hpp"

namespace vl::print::detail {
namespace {

namespace cn = cos::names;

// Values of the Hidden and Print bits in an annotation's /F entry, which the PDF standard numbers
// 2 and 3 counting from 1.
constexpr std::int64_t kHiddenFlag = 2;
constexpr std::int64_t kPrintFlag = 4;
// Appearances are named with this prefix and a counter, VLPrA0, VLPrA1 and so on. They share a
// dictionary with the page's own XObjects, where an equal name would be replaced, so the prefix
// has to be one that pages are unlikely to use.
constexpr std::string_view kAppearancePrefix = "VLPrA";

void append_matrix(std::string& out, const content::Matrix& m) {
  for (const double x : {m.a, m.b, m.c, m.d, m.e, m.f}) {
    content::append_number(out, x, 4);
    out += ' ';
  }
  out += "cm ";
}

cos::Object rect_object(const cos::Rect& r) {
  return cos::Object::Array{cos::Object::real(r.x0), cos::Object::real(r.y0), cos::Object::real(r.x1),
                            cos::Object::real(r.y1)};
}

// The annotations' appearances drawn over the page, each filling its
// rectangle; their names enter xobjects.
std::string appearance_draws(const cos::Document& document, const cos::Dictionary& page, Content content,
                             cos::Dictionary& xobjects) {
  std::string out;
  const cos::Resolved<cos::Object::Array> annots =
      cos::array(document, cos::Resolved<cos::Dictionary>(page), cn::kAnnots);
  if (!annots) return out;
  // Goes up only when an annotation is really drawn, so the names have no gaps whatever is
  // skipped.
  std::uint64_t drawn = 0;
  for (const cos::Object& entry : *annots) {
    const cos::Resolved<cos::Dictionary> annot = cos::dictionary(document, cos::Resolved<cos::Object>(annots, &entry));
    if (!annot || !annotation_printed(document, *annot, content)) continue;
    const std::optional<cos::Rect> rect = cos::rect(document, annot, cn::kRect);
    if (!rect) continue;
    const std::optional<cos::ObjectId> appearance = appearance_stream(document, *annot);
    if (!appearance) continue;
    const cos::Object reference(*appearance);
    // appearance_stream doesn't check that a state picked through /AS leads to a stream, so that
    // is settled here. The stream's dictionary is also needed for /BBox and /Matrix.
    const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(reference));
    if (!stream) continue;
    const std::optional<content::Matrix> matrix = appearance_matrix(document, stream->dict, *rect);
    if (!matrix) continue;
    const std::string name = std::string(kAppearancePrefix) + std::to_string(drawn++);
    // cm multiplies onto the current matrix, so without q and Q around each drawing the next
    // appearance would be placed relative to this one.
    out += "q ";
    append_matrix(out, *matrix);
    out += '/' + name + " Do Q\n";
    xobjects.set(name, cos::Object(*appearance));
  }
  return out;
}

}  // namespace

base::Result<base::ByteVec, Error> page_content(const cos::Document& document, const cos::Dictionary& page,
                                                std::uint64_t index) {
  base::ByteVec out;
  const cos::Resolved<cos::Object> contents =
      cos::resolve(document, cos::Resolved<cos::Dictionary>(page), cn::kContents);
  // /Contents may be one stream or an array of streams; both become a list here, so the loop below
  // handles a single case.
  std::vector<cos::Resolved<cos::Object>> parts;
  if (const cos::Object::Array* array = contents->as_array()) {
    for (const cos::Object& element : *array)
      parts.push_back(cos::resolve(document, cos::Resolved<cos::Object>(contents, &element)));
  } else {
    parts.push_back(contents);
  }
  const auto too_large = [&] {
    return base::err(Error::invalid("page " + std::to_string(index + 1) + " is too large to print"));
  };
  for (const cos::Resolved<cos::Object>& part : parts) {
    const cos::Stream* stream = part->as_stream();
    if (stream == nullptr) continue;
    // What is left of the limit, counting the line feed still to come. With a limit of 100 and 40
    // bytes in out the budget is 60: a stream of 59 bytes fits, one of 60 doesn't. The min keeps
    // the unsigned subtraction from wrapping.
    const std::uint64_t budget = kMaxPageContentBytes - std::min<std::uint64_t>(out.size(), kMaxPageContentBytes);
    const filters::Chain chain = stream->filter_chain();
    if (chain.empty()) {
      // Unfiltered content goes straight in, without a decoded copy.
      const base::ByteSpan raw = stream->data.bytes();
      if (raw.size() + 1 > budget) return too_large();
      out.insert(out.end(), raw.begin(), raw.end());
      // Separates the streams, so that the last token of one and the first of the next can't run
      // together into another token.
      out.push_back('\n');
      continue;
    }
    auto decoded = filters::decode_tolerant(chain, stream->data.bytes(), budget);
    if (!decoded) {
      // Only running over the limit rejects the page; another decoding failure costs just this
      // stream.
      if (decoded.error().kind == filters::FilterError::Kind::LimitExceeded) return too_large();
      continue;
    }
    // Decoded data that fills the budget exactly has no room left for its line feed, so it is
    // refused here.
    if (decoded->size() + 1 > budget) return too_large();
    out.insert(out.end(), decoded->begin(), decoded->end());
    out.push_back('\n');
  }
  return out;
}

bool annotation_printed(const cos::Document& document, const cos::Dictionary& annotation, Content content) {
  const cos::Resolved<cos::Dictionary> annot(annotation);
  // A missing /F counts as 0, which has no Print bit, so such an annotation isn't printed.
  const std::int64_t flags = cos::integer(document, annot, cn::kF).value_or(0);
  if ((flags & kPrintFlag) == 0 || (flags & kHiddenFlag) != 0) return false;
  const cos::Resolved<base::ByteVec> subtype = cos::name(document, annot, cn::kSubtype);
  // Without a /Subtype the kind is empty, matches none of the names below and falls to the last
  // rule, the one for other markup.
  const std::string_view kind =
      subtype ? std::string_view(reinterpret_cast<const char*>(subtype->data()), subtype->size()) : std::string_view();
  // Form fields pass in each content mode. Under FormFieldsOnly they are the only annotations that
  // do, since the rules below ask for one of the document modes.
  if (kind == cn::kWidget) return true;
  if (kind == cn::kLink || kind == cn::kPopup) return false;
  if (kind == cn::kStamp) return content == Content::DocumentAndMarkups || content == Content::DocumentAndStamps;
  return content == Content::DocumentAndMarkups;
}

std::optional<cos::ObjectId> appearance_stream(const cos::Document& document, const cos::Dictionary& annotation) {
  const cos::Resolved<cos::Dictionary> ap =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(annotation), cn::kAP);
  if (!ap) return std::nullopt;
  // Keeps the entry as it is stored, because the caller needs the object id; the resolved target
  // shows what kind of object it is but no longer which reference led there.
  const cos::Object* normal = ap->get(cn::kN);
  if (normal == nullptr) return std::nullopt;
  const cos::Resolved<cos::Object> target = cos::resolve(document, cos::Resolved<cos::Object>(ap, normal));
  if (target->as_stream() != nullptr) return normal->as_reference();
  const cos::Dictionary* states = target->as_dict();
  if (states == nullptr) return std::nullopt;
  // With /N << /On 5 0 R /Off 6 0 R >> and /AS /On the result is object 5. A missing /AS, or a
  // state that /N doesn't list, means that nothing is drawn.
  const cos::Resolved<base::ByteVec> state = cos::name(document, cos::Resolved<cos::Dictionary>(annotation), cn::kAS);
  if (!state) return std::nullopt;
  const cos::Object* chosen = states->get(*state);
  if (chosen == nullptr) return std::nullopt;
  return chosen->as_reference();
}

std::optional<content::Matrix> appearance_matrix(const cos::Document& document, const cos::Dictionary& appearance,
                                                 const cos::Rect& rect) {
  const cos::Resolved<cos::Dictionary> dict(appearance);
  const std::optional<std::vector<double>> bbox = cos::numbers(document, dict, cn::kBBox);
  if (!bbox || bbox->size() != 4) return std::nullopt;
  content::Matrix form;
  if (const std::optional<std::vector<double>> m = cos::numbers(document, dict, cn::kMatrix); m && m->size() == 6) {
    form = {(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]};
  }
  // The box is measured after the form's own /Matrix has been applied, so a turned appearance is
  // fitted by the extent it has once turned.
  const cos::Rect box = form.transform_rect(cos::Rect::from_numbers(*bbox));
  const double w = box.x1 - box.x0;
  const double h = box.y1 - box.y0;
  // Written as negated comparisons so that a NaN is turned away together with zero and negative
  // sizes, before the divisions below.
  if (!(w > 0) || !(h > 0)) return std::nullopt;
  const double sx = (rect.x1 - rect.x0) / w;
  const double sy = (rect.y1 - rect.y0) / h;
  // Scales first, then moves the box's corner onto the rectangle's. A box from (10, 20) to (110,
  // 70) and a rect from (200, 300) to (250, 400) give sx 0.5, sy 2 and the offsets 195 and 260, so
  // (10, 20) lands on (200, 300). /Matrix is left out of the result because Do applies it itself.
  return content::Matrix{sx, 0, 0, sy, rect.x0 - box.x0 * sx, rect.y0 - box.y0 * sy};
}

// References in the page's dictionary are looked up in document, so page must belong to it or to
// the document it was cloned from, where the object ids mean the same.
base::Result<cos::ObjectId, Error> import_page(cos::Document& document, const model::Page& page, std::uint64_t index,
                                               Content content) {
  const cos::Dictionary& dict = page.dictionary;
  const cos::Rect crop = model::crop_box(dict, document);
  const cos::Resolved<cos::Dictionary> found =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(dict), cn::kResources);
  cos::Dictionary resources = found ? *found : cos::Dictionary();

  base::ByteVec body;
  if (content != Content::FormFieldsOnly) {
    VL_TRY(const base::ByteVec own, page_content(document, dict, index));
    if (!own.empty()) {
      body.reserve(own.size() + 6);
      // Brackets the page's content so that a matrix, clip or colour set at its outer level
      // doesn't carry over to the appearances drawn after it.
      body.insert(body.end(), {'q', '\n'});
      body.insert(body.end(), own.begin(), own.end());
      body.insert(body.end(), {'\n', 'Q', '\n'});
    }
  }
  const cos::Resolved<cos::Dictionary> old_xobjects =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(resources), cn::kXObject);
  // Starts from the page's own XObjects, so that names used in its content still resolve once the
  // appearances are added. The merged dictionary has to be set back into resources below to take
  // effect.
  cos::Dictionary xobjects = old_xobjects ? *old_xobjects : cos::Dictionary();
  const std::string draws = appearance_draws(document, dict, content, xobjects);
  body.insert(body.end(), draws.begin(), draws.end());
  if (!xobjects.is_empty()) resources.set(cn::kXObject, cos::Object(std::move(xobjects)));

  cos::Dictionary form;
  form.set(cn::kType, cos::Object::name(cn::kXObject));
  form.set(cn::kSubtype, cos::Object::name(cn::kForm));
  // A form is clipped to its /BBox, so content outside the crop box doesn't show on the sheet.
  form.set(cn::kBBox, rect_object(crop));
  form.set(cn::kResources, cos::Object(std::move(resources)));
  // Carries over the page's transparency group, so that the form is composited with the group
  // attributes the page had.
  if (const cos::Object* group = dict.get(cn::kGroup)) form.set(cn::kGroup, *group);
  VL_TRY(const cos::ObjectId id, document.add_object(cos::Object(cos::Stream::new_compressed(std::move(form), body))));
  return id;
}

}  // namespace vl::print::detail
