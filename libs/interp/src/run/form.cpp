/*
 * Runs a form's content through a Painter of its own, after applying the form's matrix, its box as
 * a clip and, where needed, a transparency layer. The Painter's destructor closes the clip and
 * layer and drops the graphics state, so nothing here pops them.
 */
#include "run/form.hpp"

#include "cos/names.hpp"
#include "paint/soft_mask_group.hpp"
#include "run/painter.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

void run_form(RunState& state, Device& device, const cos::Stream& form, const Holder& holder, const Resources& fallback,
              const FormOptions& options) {
  const cos::Document& doc = state.file;
  const cos::Dictionary& dict = form.dict;
  std::optional<base::ByteVec> decoded;
  if (!options.content) {
    decoded = state.decode(form, "form");
    // Returning here is harmless to the caller's state, as nothing has been pushed yet.
    if (!decoded) return;
  }
  const base::ByteVec& content = options.content ? *options.content : *decoded;
  Resources own(doc, dict.get(names::kResources), holder);
  Painter painter(state, device, own.empty() ? fallback : own, options.fresh_state);
  GraphicsState& gs = painter.gs();
  if (options.ctm) gs.ctm = *options.ctm;
  if (const auto m = numbers_entry(doc, dict, names::kMatrix); m && m->size() == 6) {
    // The form's matrix acts before the current one: with a scale of 2 under a translation by (10,
    // 0), the point (1, 0) goes to (2, 0) and then to (12, 0).
    gs.ctm = content::Matrix{(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]}.multiply(gs.ctm);
  }
  if (const auto bbox = numbers_entry(doc, dict, names::kBBox); bbox && bbox->size() == 4) {
    Path box;
    // /BBox holds two corners while rect takes a size: [10 20 110 70] becomes 100 wide and 50
    // high.
    box.rect((*bbox)[0], (*bbox)[1], (*bbox)[2] - (*bbox)[0], (*bbox)[3] - (*bbox)[1]);
    device.push_clip_path(box.transformed(gs.ctm), FillRule::NonZero);
  }
  Holder group_holder;
  const cos::Dictionary* group = dict_entry(doc, dict, names::kGroup, group_holder);
  const bool was_in_knockout = state.in_knockout_group;
  const base::ByteVec* subtype = nullptr;
  Holder subtype_holder;
  if (group) subtype = name_entry(doc, *group, names::kS, subtype_holder);
  if (!options.mask && subtype && base::as_chars(*subtype) == names::kTransparency) {
    const GroupKind kind{bool_entry(doc, *group, names::kI).value_or(false),
                         bool_entry(doc, *group, names::kK).value_or(false)};
    // A group composited plainly (opaque, unmasked, Normal, neither
    // isolated nor knockout) draws the same without a layer of its own,
    // but for one that is an element of a knockout group.
    if (kind.isolated || kind.knockout || state.in_knockout_group || gs.fill_alpha < 1 || gs.soft_mask ||
        gs.blend != BlendMode::Normal) {
      state.in_knockout_group = kind.knockout;
      // This copy keeps the mask alive during the device call. That call may also grow the stack
      // of states, after which gs must no longer be used.
      const std::shared_ptr<const SoftMaskGroup> mask = gs.soft_mask;
      // Rendering the mask may run its group: the state is looked up anew.
      device.push_transparency_group(gs.fill_alpha, mask.get(), gs.blend, kind);
      GraphicsState& inner = painter.gs();
      // The layer already carries alpha, mask and blend mode. Left in place they would count
      // twice: an alpha of 0.5 would end up as 0.25.
      inner.fill_alpha = inner.stroke_alpha = 1;
      inner.soft_mask.reset();
      inner.blend = BlendMode::Normal;
    }
  }
  // Pushed after /Matrix is applied, so the base includes it, and popped once the content has run,
  // which brings back the enclosing base.
  state.pattern_bases.push_back(painter.gs().ctm);
  painter.run(content);
  state.pattern_bases.pop_back();
  state.in_knockout_group = was_in_knockout;
}

}  // namespace vl::interp::detail
