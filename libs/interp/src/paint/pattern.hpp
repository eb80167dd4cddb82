// Pattern resources (tiling and shading patterns) and the paints made from
// them when a fill or stroke uses one.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/bytes.hpp"
#include "interp/paint.hpp"
#include "paint/shading.hpp"
#include "resources/resources.hpp"

namespace vl::interp::detail {

class Painter;
struct RunState;

class PatternResource {
 public:
  virtual ~PatternResource() = default;

  // The named pattern of the resources, read once per run; nullptr (with a
  // warning) when it cannot be used.
  static std::shared_ptr<const PatternResource> load(RunState& state, const Resources& resources, base::ByteSpan name);

  // A paint for the painter's current state; colour is the colour an
  // uncoloured pattern paints with. Objects the paint points to are put in
  // keep, which the caller holds for as long as the paint is used.
  virtual std::optional<Paint> make_paint(Painter& painter, float alpha, std::optional<Colour> colour,
                                          std::vector<std::shared_ptr<const void>>& keep) const = 0;
};

// A shading used as paint, placed by matrix (shading space to device). A
// shading pattern fills what the shading does not reach with its
// /Background; the sh operator leaves it unpainted.
class ShadingPaint final : public ShadingPattern {
 public:
  ShadingPaint(RunState& state, std::shared_ptr<const Shading> shading, const content::Matrix& to_device,
               bool use_background);
  Colour flat_colour() const override { return shading_->flat_colour(); }
  std::unique_ptr<ShadingSampler> prepare(const cos::Rect& area) const override;
  const Shading& shading() const { return *shading_; }

 private:
  RunState& state_;
  std::shared_ptr<const Shading> shading_;
  bool use_background_;
};

}  // namespace vl::interp::detail
