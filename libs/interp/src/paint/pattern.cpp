#include "paint/pattern.hpp"

#include <cmath>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "paint/shading_sampler.hpp"
#include "run/painter.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {

std::optional<content::Matrix> matrix_entry(const cos::Document& doc, const cos::Dictionary& d) {
  const auto m = numbers_entry(doc, d, names::kMatrix);
  if (!m || m->size() != 6) return std::nullopt;
  return content::Matrix{(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]};
}

// A tiling pattern's cell ready to run.
class TilingCell final : public TilingPattern {
 public:
  TilingCell(RunState& state, base::SharedBytes content, const Resources& resources, std::optional<Colour> colour)
      : state_(state), content_(std::move(content)), resources_(resources), colour_(colour) {}

  void run(Device& device, const content::Matrix& transform) const override {
    NestingGuard guard(state_);
    if (!guard.ok() || state_.stopped()) return;
    Painter painter(state_, device, resources_, true);
    painter.gs().ctm = transform;
    if (colour_) {
      // An uncoloured cell paints in the colour the pattern was used with.
      painter.gs().fill.rgb = painter.gs().stroke.rgb = *colour_;
      painter.gs().fill.space = painter.gs().stroke.space = device_rgb();
      painter.set_uncoloured(true);
    }
    state_.pattern_bases.push_back(transform);
    painter.run(*content_);
    state_.pattern_bases.pop_back();
  }

 private:
  RunState& state_;
  base::SharedBytes content_;
  Resources resources_;
  std::optional<Colour> colour_;
};

class TilingResource final : public PatternResource {
 public:
  std::uint64_t identity = 0;  // unique within the run
  cos::Rect bbox;
  content::Matrix matrix;
  double x_step = 0;
  double y_step = 0;
  bool coloured = true;
  base::SharedBytes content;
  Resources resources;

  std::optional<Paint> make_paint(Painter& painter, float alpha, std::optional<Colour> colour,
                                  std::vector<std::shared_ptr<const void>>& keep) const override {
    if (!coloured && !colour) return std::nullopt;
    auto cell =
        std::make_shared<TilingCell>(painter.state(), content, resources.empty() ? painter.resources() : resources,
                                     coloured ? std::nullopt : colour);
    cell->bbox = bbox;
    cell->matrix = matrix.multiply(painter.state().pattern_bases.back());
    cell->x_step = x_step;
    cell->y_step = y_step;
    cell->coloured = coloured;
    // A cell drawn with its user's resources may differ from use to use.
    cell->identity = resources.empty() ? 0 : identity;
    Paint paint{cell.get()};
    if (!coloured) paint.pattern_colour = colour;
    paint.opacity = alpha;
    keep.push_back(std::move(cell));
    return paint;
  }
};

class ShadingResource final : public PatternResource {
 public:
  std::shared_ptr<const Shading> shading;
  content::Matrix matrix;

  std::optional<Paint> make_paint(Painter& painter, float alpha, std::optional<Colour>,
                                  std::vector<std::shared_ptr<const void>>& keep) const override {
    auto paint_object = std::make_shared<ShadingPaint>(painter.state(), shading,
                                                       matrix.multiply(painter.state().pattern_bases.back()), true);
    Paint paint{paint_object.get()};
    paint.opacity = alpha;
    keep.push_back(std::move(paint_object));
    return paint;
  }
};

std::shared_ptr<const PatternResource> read(RunState& state, const cos::Object& object, const Holder& holder,
                                            const Resources& outer) {
  const cos::Document& doc = state.file;
  const cos::Dictionary* d = object.as_dict();
  if (!d) return nullptr;
  const std::int64_t type = integer_entry(doc, *d, names::kPatternType).value_or(0);
  const content::Matrix matrix = matrix_entry(doc, *d).value_or(content::Matrix::identity());
  if (type == 1) {
    const cos::Stream* stream = object.as_stream();
    const auto bbox = numbers_entry(doc, *d, names::kBBox);
    const auto x_step = number_entry(doc, *d, names::kXStep);
    const auto y_step = number_entry(doc, *d, names::kYStep);
    if (!stream || !bbox || bbox->size() != 4 || !x_step || !y_step) return nullptr;
    auto pattern = std::make_shared<TilingResource>();
    pattern->identity = ++state.patterns_read;
    pattern->bbox = cos::Rect{std::min((*bbox)[0], (*bbox)[2]), std::min((*bbox)[1], (*bbox)[3]),
                              std::max((*bbox)[0], (*bbox)[2]), std::max((*bbox)[1], (*bbox)[3])};
    pattern->matrix = matrix;
    pattern->x_step = *x_step;
    pattern->y_step = *y_step;
    pattern->coloured = integer_entry(doc, *d, names::kPaintType).value_or(1) != 2;
    std::optional<base::ByteVec> content = state.decode(*stream, "tiling pattern");
    if (!content) return nullptr;
    pattern->content = std::make_shared<const base::ReadOnlyBytes>(std::move(*content));
    pattern->resources = Resources(doc, d->get(names::kResources), holder);
    return pattern;
  }
  if (type == 2) {
    auto pattern = std::make_shared<ShadingResource>();
    pattern->shading = Shading::load(state, d->get(names::kShading), &outer);
    if (!pattern->shading) return nullptr;
    pattern->matrix = matrix;
    return pattern;
  }
  return nullptr;
}

}  // namespace

ShadingPaint::ShadingPaint(RunState& state, std::shared_ptr<const Shading> shading, const content::Matrix& to_device,
                           bool use_background)
    : state_(state), shading_(std::move(shading)), use_background_(use_background) {
  matrix = to_device;
  if (shading_->bbox) {
    Path box;
    box.rect(shading_->bbox->x0, shading_->bbox->y0, shading_->bbox->x1 - shading_->bbox->x0,
             shading_->bbox->y1 - shading_->bbox->y0);
    clip = box.transformed(to_device);
  }
}

std::unique_ptr<ShadingSampler> ShadingPaint::prepare(const cos::Rect& area) const {
  return make_shading_sampler(state_, shading_, matrix, area, use_background_);
}

std::shared_ptr<const PatternResource> PatternResource::load(RunState& state, const Resources& resources,
                                                             base::ByteSpan name) {
  const std::optional<cos::ObjectId> id = resources.id_of(Resources::Category::Pattern, name);
  if (id) {
    if (const auto found = state.patterns.find(*id); found != state.patterns.end()) return found->second;
  }
  Holder holder;
  const cos::Object* value = resources.find(Resources::Category::Pattern, name, holder);
  std::shared_ptr<const PatternResource> pattern = value ? read(state, *value, holder, resources) : nullptr;
  if (id) state.patterns.emplace(*id, pattern);
  return pattern;
}

}  // namespace vl::interp::detail
