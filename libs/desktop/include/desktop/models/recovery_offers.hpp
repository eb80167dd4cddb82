// The crash-recovery copies an earlier run left, as the recovery workflow
// found them at start-up and the Recovery dialog lists them.
#pragma once

#include <vector>

#include "desktop/recovery.hpp"

namespace vl::desktop {

struct RecoveryOffers {
  std::vector<RecoveryMeta> offered;
};

}  // namespace vl::desktop
