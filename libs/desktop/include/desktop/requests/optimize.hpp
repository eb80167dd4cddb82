// What the optimise workflow answers.
#pragma once

#include <string_view>
#include <vector>

#include "optimize/options.hpp"
#include "redact/sanitize.hpp"

namespace vl::desktop {

// A smaller copy of the active document made on the optimisation worker
// with these settings, then offered for saving; from_dialog: the PDF
// Optimizer's run (its copy is always offered, named "optimized").
struct StartOptimize {
  static constexpr std::string_view kName = "StartOptimize";
  bool from_dialog = false;
  optimize::OptimizeOptions options = optimize::OptimizeOptions::defaults();
  std::vector<redact::SanitizeCategory> discard;
};

}  // namespace vl::desktop
