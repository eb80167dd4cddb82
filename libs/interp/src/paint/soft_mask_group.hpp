// A graphics state's soft mask: its group form, captured with the
// transform current when the mask was set.
#pragma once

#include <memory>

#include "content/matrix.hpp"
#include "interp/soft_mask.hpp"
#include "resources/resources.hpp"

namespace vl::interp::detail {

struct RunState;

class SoftMaskGroup final : public SoftMask {
 public:
  // The mask of an /SMask dictionary; nullptr (with a warning) when it is
  // unusable, which leaves the content unmasked.
  static std::shared_ptr<const SoftMaskGroup> load(RunState& state, const cos::Dictionary& mask, Holder holder,
                                                   const content::Matrix& ctm, const Resources& resources);

  void run(Device& device) const override;

 private:
  SoftMaskGroup(RunState& state) : state_(state) {}

  RunState& state_;
  Holder holder_;  // keeps the group form loaded
  const cos::Stream* group_ = nullptr;
  content::Matrix ctm_;
  Resources fallback_;
};

}  // namespace vl::interp::detail
