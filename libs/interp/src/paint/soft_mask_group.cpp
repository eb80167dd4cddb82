/*
 * Turns a soft mask dictionary into an object a device can query and run on demand. Loading
 * resolves the group stream, precomputes the backdrop colour and a 256-entry transfer table, and
 * folds all that shapes the result into an identity. Running replays the group through run_form,
 * with the transform stored at load time.
 */
#include "paint/soft_mask_group.hpp"

#include <bit>
#include <cmath>
#include <cstring>

#include "colour/load_colour_space.hpp"
#include "cos/names.hpp"
#include "function/load_function.hpp"
#include "run/form.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {

// Order matters: each value is folded into the hash so far, so the same numbers in another order
// give another result.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdULL;
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

}  // namespace

// Only a missing group stream makes this return nullptr. A bad backdrop or transfer function is
// passed over, and the mask is still built without it.
std::shared_ptr<const SoftMaskGroup> SoftMaskGroup::load(RunState& state, const cos::Dictionary& mask, Holder holder,
                                                         const content::Matrix& ctm, const Resources& resources) {
  const cos::Document& doc = state.file;
  std::shared_ptr<SoftMaskGroup> out(new SoftMaskGroup(state));
  Holder kind_holder;
  const base::ByteVec* kind = name_entry(doc, mask, names::kS, kind_holder);
  // Any /S other than Luminosity, a missing one included, gives an alpha mask.
  out->kind = kind && base::as_chars(*kind) == names::kLuminosity ? Kind::Luminosity : Kind::Alpha;
  const cos::Object* group_value = mask.get(names::kG);
  out->holder_ = holder;
  const cos::Object* group = resolve(doc, group_value, out->holder_);
  out->group_ = group ? group->as_stream() : nullptr;
  if (!out->group_) {
    state.warn(Warning::Kind::DamagedContent, "a soft mask has no group; it is ignored");
    return nullptr;
  }
  out->ctm_ = ctm;
  out->fallback_ = resources;

  std::uint64_t h = mix(0, out->kind == Kind::Luminosity ? 1 : 2);
  // The transform is part of the identity because the same group set under another matrix covers
  // other pixels.
  for (const double v : {ctm.a, ctm.b, ctm.c, ctm.d, ctm.e, ctm.f}) h = mix(h, bits(v));

  // The backdrop, given in the group's colour space, counts for luminosity
  // masks only.
  const auto bc = out->kind == Kind::Luminosity ? numbers_entry(doc, mask, names::kBC) : std::nullopt;
  if (bc) {
    Holder group_holder;
    const cos::Dictionary* group_dict = dict_entry(doc, out->group_->dict, names::kGroup, group_holder);
    std::shared_ptr<const ColourSpace> space =
        group_dict ? load_colour_space(state, group_dict->get(names::kCS), &resources) : nullptr;
    // Without a usable group colour space the number of /BC values picks a device space: 1 gray, 4
    // CMYK, else RGB. Two values thus pick RGB and then fail the size check below, which leaves
    // the default backdrop.
    if (!space) space = bc->size() == 1 ? device_gray() : bc->size() == 4 ? device_cmyk() : device_rgb();
    if (bc->size() == space->components()) {
      Components c{};
      for (std::size_t i = 0; i < bc->size() && i < kMaxComponents; ++i) c[i] = static_cast<float>((*bc)[i]);
      out->backdrop = space->convert(std::span<const float>(c.data(), bc->size()), 1);
    }
  }
  for (const float v : {out->backdrop.r, out->backdrop.g, out->backdrop.b}) h = mix(h, std::bit_cast<std::uint32_t>(v));

  const cos::Object* transfer = mask.get(names::kTR);
  Holder transfer_holder;
  const cos::Object* resolved_transfer = resolve(doc, transfer, transfer_holder);
  // /Identity leaves the table unset, the same as having no /TR.
  if (resolved_transfer && !resolved_transfer->is_name(names::kIdentity)) {
    if (const auto f = load_function(state, transfer); f && f->inputs() == 1 && f->outputs() >= 1) {
      std::array<std::uint8_t, 256> table{};
      for (int v = 0; v < 256; ++v) {
        const double in[1] = {v / 255.0};
        std::vector<double> result(f->outputs());
        f->evaluate(in, result);
        // Only the first output is used, rounded to the nearest byte: a result of 0.5 gives 127.5
        // + 0.5 = 128, and 1.2 is clamped to 255.
        table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::clamp(result[0] * 255 + 0.5, 0.0, 255.0));
        h = mix(h, table[static_cast<std::size_t>(v)]);
      }
      out->transfer = table;
    }
  }
  const std::optional<cos::ObjectId> group_id = group_value ? group_value->as_reference() : std::nullopt;
  // A referenced group is known by number and generation, so object 12 generation 0 gives 12 *
  // 65536 = 786432. One without a reference is known by the address of its stream. The second half
  // holds the kind, transform, backdrop and transfer.
  out->identity = {group_id ? (std::uint64_t{group_id->number} << 16 | group_id->generation)
                            : reinterpret_cast<std::uintptr_t>(out->group_),
                   h};
  return out;
}

// Draws nothing when the nesting guard refuses or the run has stopped. The fresh state keeps the
// caller's alpha, blend mode and own soft mask out of the group, and ctm_ replaces whatever
// transform is current now.
void SoftMaskGroup::run(Device& device) const {
  NestingGuard guard(state_);
  if (!guard.ok() || state_.stopped()) return;
  FormOptions options;
  options.fresh_state = true;
  options.ctm = ctm_;
  options.mask = true;
  run_form(state_, device, *group_, holder_, fallback_, options);
}

}  // namespace vl::interp::detail
