// The annotation pass: each visible annotation's normal appearance drawn
// into its rectangle after the page content, and the highlight fallback.
#include <algorithm>
#include <cmath>

#include "cos/names.hpp"
#include "interp/draw.hpp"
#include "optional_content/optional_content.hpp"
#include "run/form.hpp"
#include "run/painter.hpp"
#include "run/run_state.hpp"

namespace vl::interp {

namespace names = cos::names;

namespace {

// Annotation flags that hide an annotation on screen: Hidden and NoView.
constexpr std::int64_t kHiddenFlags = 2 | 32;

// A missing entry arrives as nullptr and matches no name, so callers can test an absent /Subtype
// directly.
bool is_name(const cos::Object* o, std::string_view name) { return o && o->is_name(name); }

// The stream of the normal appearance, or nullptr.
const cos::Stream* normal_appearance(const cos::Document& doc, const cos::Dictionary& annotation,
                                     detail::Holder& holder) {
  // /N is either the appearance stream itself or a dictionary of streams keyed by state name, as
  // for a check box with /On and /Off. In the second form /AS picks the stream; without /AS there
  // is no appearance.
  detail::Holder ap_holder;
  const cos::Dictionary* ap = detail::dict_entry(doc, annotation, names::kAP, ap_holder);
  if (!ap) return nullptr;
  const cos::Object* normal = detail::entry(doc, *ap, names::kN, holder);
  if (!normal) return nullptr;
  if (const cos::Stream* stream = normal->as_stream()) return stream;
  if (normal->kind() != cos::Object::Kind::Dictionary) return nullptr;
  detail::Holder state_holder;
  const base::ByteVec* state = detail::name_entry(doc, annotation, names::kAS, state_holder);
  if (!state) return nullptr;
  return detail::stream_entry(doc, *normal->as_dict(), base::as_chars(*state), holder);
}

// Draws an appearance (content already decoded) scaled into the
// annotation's rectangle; nothing when the annotation has no rectangle or
// the appearance box is degenerate.
void draw_appearance(detail::RunState& state, Device& device, const cos::Dictionary& annotation,
                     const cos::Stream& appearance, const base::ByteVec& content, const detail::Holder& holder) {
  const cos::Document& doc = state.file;
  const auto rect = detail::numbers_entry(doc, annotation, names::kRect);
  if (!rect || rect->size() != 4) return;
  // /Rect may name any two opposite corners, so they are sorted first; otherwise a reversed pair
  // would give a negative scale and mirror the drawing.
  const double x0 = std::min((*rect)[0], (*rect)[2]);
  const double y0 = std::min((*rect)[1], (*rect)[3]);
  const double x1 = std::max((*rect)[0], (*rect)[2]);
  const double y1 = std::max((*rect)[1], (*rect)[3]);
  const auto bbox = detail::numbers_entry(doc, appearance.dict, names::kBBox);
  if (!bbox || bbox->size() != 4) return;
  content::Matrix matrix;
  if (const auto m = detail::numbers_entry(doc, appearance.dict, names::kMatrix); m && m->size() == 6) {
    matrix = content::Matrix{(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]};
  }
  // The fit is worked out against the box as the appearance's /Matrix leaves it, so a rotated
  // appearance is measured by its upright bounds.
  const cos::Rect box =
      matrix.transform_rect(cos::Rect{std::min((*bbox)[0], (*bbox)[2]), std::min((*bbox)[1], (*bbox)[3]),
                                      std::max((*bbox)[0], (*bbox)[2]), std::max((*bbox)[1], (*bbox)[3])});
  // Infinite or NaN edges are turned away before they reach the divisions below.
  for (const double v : {box.x0, box.y0, box.x1, box.y1}) {
    if (!std::isfinite(v)) return;
  }
  // Both sides are divisors next, so an empty box cannot be scaled to the rectangle.
  if (!(box.x1 - box.x0 > 0) || !(box.y1 - box.y0 > 0)) return;
  // Scale first, then shift so that the lower corners meet. With /Rect x from 100 to 150 and box x
  // from 10 to 110, sx is 0.5 and the offset is 100 - 0.5 * 10 = 95: 10 lands on 100 and 110 on
  // 150.
  const double sx = (x1 - x0) / (box.x1 - box.x0);
  const double sy = (y1 - y0) / (box.y1 - box.y0);
  const content::Matrix a{sx, 0, 0, sy, x0 - sx * box.x0, y0 - sy * box.y0};
  // The two skipped entries are the constant zeros; the others can still overflow or carry a NaN
  // from /Rect.
  for (const double v : {a.a, a.d, a.e, a.f}) {
    if (!std::isfinite(v)) return;
  }
  // Held until the function returns, so the nesting it counts covers the whole run_form call.
  detail::NestingGuard guard(state);
  if (!guard.ok()) return;
  detail::FormOptions options;
  // Only the fit goes in front of the current transform; the appearance's own /Matrix is not part
  // of it.
  options.ctm = a.multiply(state.gs().ctm);
  options.content = &content;
  run_form(state, device, appearance, holder, detail::Resources(), options);
}

}  // namespace

// Paints a Highlight that has no decodable appearance from its /QuadPoints, /C and /CA. Missing or
// malformed quads, or a colour that does not have 1, 3 or 4 components, draw nothing; that
// includes an empty /C.
void draw_highlight_fallback(const cos::Dictionary& annotation, Context& context, Device& device) {
  detail::RunState& state = context.state();
  const cos::Document& doc = state.file;
  const auto quads = detail::numbers_entry(doc, annotation, names::kQuadPoints);
  // Eight numbers make one quadrilateral, so 16 give two; a count such as 12 rejects the whole
  // list, which keeps the loop's q[7] in bounds.
  if (!quads || quads->empty() || quads->size() % 8 != 0) return;
  const auto colour = detail::numbers_entry(doc, annotation, names::kC);
  if (!colour) return;
  std::shared_ptr<const detail::ColourSpace> space;
  switch (colour->size()) {
    case 1: space = detail::device_gray(); break;
    case 3: space = detail::device_rgb(); break;
    case 4: space = detail::device_cmyk(); break;
    default: return;
  }
  // The quadrilaterals share one path and one fill, so where two with the same winding overlap the
  // colour is multiplied in once, not twice.
  Path path;
  for (std::size_t i = 0; i < quads->size(); i += 8) {
    const double* q = quads->data() + i;
    // Corners 1, 2, 4, 3: the usual order (upper left, upper right, lower
    // left, lower right) becomes a plain quadrilateral.
    path.move_to(q[0], q[1]);
    path.line_to(q[2], q[3]);
    // Taken in stored order, the edges would cross in a bow tie: upper right would run to lower
    // left instead of lower right.
    path.line_to(q[6], q[7]);
    path.line_to(q[4], q[5]);
    path.close();
  }
  detail::Painter painter(state, device, detail::Resources());
  detail::GraphicsState& gs = painter.gs();
  detail::Components components{};
  for (std::size_t i = 0; i < colour->size(); ++i) components[i] = static_cast<float>((*colour)[i]);
  gs.fill.space = space;
  gs.fill.components = components;
  // A pattern or soft mask still set in the state would change a plain colour fill, so both are
  // cleared.
  gs.fill.pattern.reset();
  // Converted at alpha 1 because the annotation's opacity travels separately, in fill_alpha.
  gs.fill.rgb = space->convert(std::span<const float>(components.data(), colour->size()), 1);
  const std::optional<double> ca = detail::number_entry(doc, annotation, names::kCA);
  // NaN is tested first since std::clamp would let it through. An absent /CA means opaque, and 1.5
  // becomes 1.
  gs.fill_alpha = ca && !std::isnan(*ca) ? static_cast<float>(std::clamp(*ca, 0.0, 1.0)) : 1.0f;
  gs.soft_mask.reset();
  // Multiply darkens what is beneath, so the marked text stays readable under the colour.
  gs.blend = BlendMode::Multiply;
  painter.fill_path(path, FillRule::NonZero);
}

// Draws the page, then its annotations in /Annots order, so later ones lie on top. Each passes the
// flag, kind and layer checks before its appearance is looked up and decoded.
void draw_page_annotations(const Page& page, Context& context, Device& device) {
  draw_page(page, context, device);
  detail::RunState& state = context.state();
  if (!state.settings.draw_annotations || state.stopped()) return;
  const cos::Document& doc = state.file;
  detail::Holder holder;
  const cos::Object::Array* annots = detail::array_entry(doc, page.dictionary, names::kAnnots, holder);
  if (!annots) return;
  LayerScope scope(device);
  for (const cos::Object& element : *annots) {
    // Checked again for each annotation, so a cancelled run does not go through the rest of a long
    // list.
    if (state.stopped()) return;
    detail::Holder annotation_holder;
    const cos::Object* value = detail::resolve(doc, &element, annotation_holder);
    // An entry that is not a dictionary is skipped; the ones after it still draw.
    if (!value || value->kind() != cos::Object::Kind::Dictionary) continue;
    const cos::Dictionary& annotation = *value->as_dict();
    const std::int64_t flags = detail::integer_entry(doc, annotation, names::kF).value_or(0);
    // Flags of 4 pass, while 6 has the bit of value 2 set and is skipped. An absent /F counts as
    // 0.
    if ((flags & kHiddenFlags) != 0) continue;
    detail::Holder subtype_holder;
    const cos::Object* subtype = detail::entry(doc, annotation, names::kSubtype, subtype_holder);
    if (state.settings.fields_and_links_only && !is_name(subtype, names::kWidget) && !is_name(subtype, names::kLink)) {
      continue;
    }
    if (annotation.contains_key(names::kOC) && !state.optional_content().visible(annotation.get(names::kOC))) continue;
    detail::Holder appearance_holder;
    const cos::Stream* appearance = normal_appearance(doc, annotation, appearance_holder);
    std::optional<base::ByteVec> content;
    // Without /BBox the appearance could not be placed, so it is not decoded, and content stays
    // empty as it does after a failed decode.
    if (appearance && appearance->dict.contains_key(names::kBBox)) content = state.decode(*appearance, "appearance");
    // The choice rests on decoding alone: a Highlight whose content decodes but whose rectangle or
    // box is unusable draws nothing and does not reach the fallback.
    if (content) {
      draw_appearance(state, device, annotation, *appearance, *content, appearance_holder);
    } else if (is_name(subtype, names::kHighlight)) {
      draw_highlight_fallback(annotation, context, device);
    }
  }
}

}  // namespace vl::interp
