/*
 * Carries out the operators of one content stream, which interpret() reports to this object.
 * Graphics states live on a stack in RunState shared with nested painters; this painter owns the
 * entries from level_ up. Operators change the top entry, while blend mode and soft mask reach the
 * device later, through sync_device(). The destructor takes both the stack and the device's layers
 * back to where the constructor found them.
 */
#include "run/painter.hpp"

#include <algorithm>
#include <cmath>

#include "colour/load_colour_space.hpp"
#include "cos/names.hpp"
#include "optional_content/optional_content.hpp"
#include "paint/pattern.hpp"
#include "paint/soft_mask_group.hpp"
#include "text/font.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {

float finite_or(double v, float fallback) { return std::isfinite(v) ? static_cast<float>(v) : fallback; }

// Limits an alpha to 0..1: 1.7 gives 1 and -0.2 gives 0, while NaN or infinity gives 1, fully
// opaque.
float unit(double v) { return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 1.0f; }

}  // namespace

// Pushes the painter's base entry, either a copy of the current state or, when fresh, the defaults
// with only the transform taken over. level_ is the index of that entry.
Painter::Painter(RunState& state, Device& device, Resources resources, bool fresh)
    : state_(state), device_(device), resources_(std::move(resources)) {
  GraphicsState next;
  if (fresh) {
    next.ctm = state_.gs().ctm;
  } else {
    next = state_.gs();
  }
  next.device_depth = device_.depth();
  state_.gstates.push_back(std::move(next));
  level_ = state_.gstates.size() - 1;
  device_depth_ = device_.depth();
  state_.attach(device_);
}

// Cleans up after content that ended early: open marked content is ended on the device, clips and
// layers are closed, and the resize drops states saved but not restored along with the base entry.
Painter::~Painter() {
  if (in_text_) flush_text_clip();
  for (std::size_t i = 0; i < marked_.size(); ++i) device_.end_marked_content();
  LayerScope::unwind(device_, device_depth_);
  state_.gstates.resize(level_);
  state_.detach(device_);
}

void Painter::run(base::ByteSpan content) {
  const InterpretOutcome outcome = interpret(content, *this);
  if (outcome.unread) {
    state_.warn(Warning::Kind::UnreadContent, "the content could not be read to its end");
  } else if (outcome.dropped > 0 || outcome.malformed > 0) {
    state_.warn(Warning::Kind::DamagedContent, "damaged content was skipped");
  }
}

bool Painter::proceed() { return state_.charge_operator(); }

void Painter::malformed(std::string_view keyword) {
  state_.warn(Warning::Kind::DamagedContent, "the operator " + std::string(keyword) + " was skipped");
}

// Brings the device's blend mode and mask in line with the graphics state, sending only what
// differs from the record for this device. A change to Multiply and back to Normal between two
// calls therefore sends nothing.
void Painter::sync_device() {
  // The record is looked up again after each device call: setting a mask
  // may run the mask's group, whose painters add records of their own.
  const BlendMode blend = gs().blend;
  if (state_.sync_of(device_).blend != blend) {
    device_.set_blend_mode(blend);
    state_.sync_of(device_).blend = blend;
  }
  // Held by value because the device call can move the stack entry it came from.
  const std::shared_ptr<const SoftMaskGroup> mask = gs().soft_mask;
  if (state_.sync_of(device_).mask != mask.get()) {
    device_.set_soft_mask(mask.get());
    state_.sync_of(device_).mask = mask.get();
  }
}

// The paint for fills or strokes; nullopt means there is nothing to paint.
std::optional<Paint> Painter::paint(bool stroke) {
  const ColourState& c = stroke ? gs().stroke : gs().fill;
  const float alpha = stroke ? gs().stroke_alpha : gs().fill_alpha;
  if (c.space->family() == ColourSpace::Family::Pattern) {
    if (!c.pattern) return std::nullopt;
    // Drops what an earlier pattern paint stored here, so finish with one pattern paint before
    // asking for the next.
    paint_keep_.clear();
    std::optional<Colour> colour;
    // Only a Pattern space with a base space has a colour to hand to the pattern.
    if (c.space->base()) colour = c.rgb;
    return c.pattern->make_paint(*this, alpha, colour, paint_keep_);
  }
  if (!c.space->paints()) return std::nullopt;
  Colour colour = c.rgb;
  // The stored colour has alpha 1; the state's fill or stroke alpha replaces it here.
  colour.alpha = alpha;
  return Paint::colour(colour);
}

void Painter::save() {
  // The difference counts the base entry too, so exactly save_depth saves fit: with a limit of 2
  // it is 1, then 2, and at 3 the save is refused.
  if (state_.gstates.size() - level_ > state_.settings.limits.save_depth) {
    state_.limit("too many graphics states saved at once");
    ++ignored_saves_;
    return;
  }
  GraphicsState copy = gs();
  copy.device_depth = device_.depth();
  state_.gstates.push_back(std::move(copy));
}

void Painter::restore() {
  // Refused saves are the innermost ones, so their restores come first and must not pop a real
  // entry.
  if (ignored_saves_ > 0) {
    --ignored_saves_;
    return;
  }
  // A restore without its save in this stream is ignored.
  if (state_.gstates.size() - 1 <= level_) return;
  // Must come before the pop, as the depth to return to is stored in the entry being dropped.
  LayerScope::unwind(device_, gs().device_depth);
  state_.gstates.pop_back();
}

// The new matrix acts first: a translation by (5, 0) under a scale of 2 moves the origin to (10,
// 0).
void Painter::concat(const content::Matrix& m) { gs().ctm = m.multiply(gs().ctm); }

void Painter::line_width(double w) { gs().line.width = finite_or(w, 1.0f); }

// A value outside 0..2 leaves the cap as it was.
void Painter::line_cap(int cap) {
  if (cap >= 0 && cap <= 2) gs().line.cap = static_cast<LineCap>(cap);
}

void Painter::line_join(int join) {
  if (join >= 0 && join <= 2) gs().line.join = static_cast<LineJoin>(join);
}

void Painter::miter_limit(double limit) { gs().line.miter_limit = finite_or(limit, 10.0f); }

void Painter::dash(std::span<const double> array, double phase) {
  gs().line.dash.clear();
  for (const double d : array) gs().line.dash.push_back(finite_or(d, 0.0f));
  gs().line.dash_phase = finite_or(phase, 0.0f);
}

// Applies the entries present in the named dictionary to the current state; absent ones leave
// their parameter unchanged.
void Painter::graphics_state(base::ByteSpan name) {
  Holder holder;
  const cos::Object* value = resources_.find(Resources::Category::ExtGState, name, holder);
  const cos::Dictionary* d = value && value->kind() == cos::Object::Kind::Dictionary ? value->as_dict() : nullptr;
  if (!d) {
    state_.warn(Warning::Kind::DamagedContent, "a graphics state resource is missing");
    return;
  }
  const cos::Document& doc = state_.file;
  GraphicsState& g = gs();
  if (const auto w = number_entry(doc, *d, names::kLW)) line_width(*w);
  // Clamping before the cast keeps large numbers from wrapping into the valid range: 4294967297
  // would turn into 1, but is clamped to 3, which line_cap refuses.
  if (const auto cap = integer_entry(doc, *d, names::kLC))
    line_cap(static_cast<int>(std::clamp<std::int64_t>(*cap, -1, 3)));
  if (const auto join = integer_entry(doc, *d, names::kLJ))
    line_join(static_cast<int>(std::clamp<std::int64_t>(*join, -1, 3)));
  if (const auto limit = number_entry(doc, *d, names::kML)) miter_limit(*limit);
  {
    Holder dash_holder;
    const cos::Object::Array* pattern = array_entry(doc, *d, names::kD, dash_holder);
    if (pattern && pattern->size() == 2) {
      const auto array = numbers(doc, &(*pattern)[0]);
      const auto phase = number(doc, &(*pattern)[1]);
      // Applied only if both parts can be read; otherwise the old dash stays.
      if (array && phase) dash(*array, *phase);
    }
  }
  // The two keys differ only in case: CA is for strokes, ca for fills.
  if (const auto ca = number_entry(doc, *d, names::kCA)) g.stroke_alpha = unit(*ca);
  if (const auto ca = number_entry(doc, *d, names::kca)) g.fill_alpha = unit(*ca);
  {
    Holder bm_holder;
    const cos::Object* bm = entry(doc, *d, names::kBM, bm_holder);
    if (bm) {
      // A name, or an array of names of which the first known one counts.
      std::optional<BlendMode> mode;
      if (const base::ByteVec* n = bm->as_name()) mode = blend_mode_from_name(base::as_chars(*n));
      if (const cos::Object::Array* list = bm->as_array()) {
        for (const cos::Object& e : *list) {
          // The assignment inside the condition is intended: [/Unknown /Multiply] fails on the
          // first name and stops at the second. With no known name, mode stays empty and Normal is
          // set below.
          if (const base::ByteVec* n = e.as_name(); n && (mode = blend_mode_from_name(base::as_chars(*n)))) break;
        }
      }
      g.blend = mode.value_or(BlendMode::Normal);
    }
  }
  // An absent key keeps the current mask, while a value that is no dictionary, such as /None,
  // clears it. The mask takes the transform as it is now, so a later concat does not move it.
  if (d->contains_key(names::kSMask)) {
    Holder mask_holder;
    const cos::Object* mask = entry(doc, *d, names::kSMask, mask_holder);
    g.soft_mask = mask && mask->kind() == cos::Object::Kind::Dictionary
                      ? SoftMaskGroup::load(state_, *mask->as_dict(), mask_holder, g.ctm, resources_)
                      : nullptr;
  }
  {
    Holder font_holder;
    const cos::Object::Array* font_entry = array_entry(doc, *d, names::kFont, font_holder);
    if (font_entry && font_entry->size() == 2) {
      const auto size = number(doc, &(*font_entry)[1]);
      Holder ref_holder;
      const cos::Object* dict = resolve(doc, &(*font_entry)[0], ref_holder);
      // Font and size are set together or not at all.
      if (size && dict) {
        g.text.font = load_font(state_, dict, ref_holder, (*font_entry)[0].as_reference());
        g.text.size = *size;
      }
    }
  }
}

bool Painter::visible(const cos::Object* oc) { return !oc || state_.optional_content().visible(oc); }

void Painter::marked_point(base::ByteSpan, const MarkedProperties&) {}

// Starts a marked section and, for the OC tag, works out whether it is hidden. The device is told
// of it either way, so that begin and end calls stay paired.
void Painter::begin_marked(base::ByteSpan tag, const MarkedProperties& properties) {
  const cos::Dictionary* dict = properties.dictionary;
  Holder holder;
  if (properties.name) {
    const cos::Object* value = resources_.find(Resources::Category::Properties, *properties.name, holder);
    if (value && value->kind() == cos::Object::Kind::Dictionary) dict = value->as_dict();
  }
  bool hides = false;
  if (base::as_chars(tag) == names::kOC) {
    // The properties are the OCG or OCMD itself.
    const cos::Object* oc =
        properties.name ? resources_.find(Resources::Category::Properties, *properties.name, holder) : nullptr;
    if (properties.name) {
      if (const auto id = resources_.id_of(Resources::Category::Properties, *properties.name)) {
        // The visibility check gets the reference itself, since the resolved dictionary would not
        // tell which object it is.
        const cos::Object reference(*id);
        hides = !visible(&reference);
      } else {
        hides = !visible(oc);
      }
    } else if (properties.dictionary) {
      const cos::Object inline_dict(*properties.dictionary);
      hides = !visible(&inline_dict);
    }
  }
  // Each section gets an entry, hiding or not, so end_marked() knows whether to lower hidden_.
  // With hiding sections nested, the count returns to zero only when the outermost one ends.
  marked_.push_back(hides);
  if (hides) ++hidden_;
  device_.begin_marked_content(base::as_chars(tag), dict);
}

void Painter::end_marked() {
  if (marked_.empty()) return;  // an EMC without its BMC
  if (marked_.back()) --hidden_;
  marked_.pop_back();
  device_.end_marked_content();
}

}  // namespace vl::interp::detail
