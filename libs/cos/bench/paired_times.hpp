// Times of our side and a peer's, taken in turn per file over several
// passes: the median per file on each side, summed, and the median of the
// per-file ratios (below 1 means faster than the peer).
#pragma once

#include <algorithm>
#include <vector>

#include "process_run.hpp"

namespace vl::cos::bench {

struct PairedTotals {
  double ours = 0;
  double peer = 0;
  double median_ratio = 0;

  double ratio() const { return ours / std::max(peer, 1e-9); }
};

// ours[i] and peer[i] hold the times of file i.
inline PairedTotals paired_totals(const std::vector<std::vector<double>>& ours,
                                  const std::vector<std::vector<double>>& peer) {
  PairedTotals totals;
  std::vector<double> ratios;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const double o = median(ours[i]);
    const double p = median(peer[i]);
    totals.ours += o;
    totals.peer += p;
    ratios.push_back(o / std::max(p, 1e-9));
  }
  totals.median_ratio = median(ratios);
  return totals;
}

}  // namespace vl::cos::bench
