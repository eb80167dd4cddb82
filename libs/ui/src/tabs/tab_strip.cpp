/*
 * Shares the width of a strip among its tabs. Desired widths are used when they fit; otherwise the
 * widest tabs are cut to a common cap, and when even the smallest widths are too much, some tabs
 * go to the hidden list and room is kept for an overflow button. Widths are cleaned on entry, so
 * the inner functions count on finite values from 0 to kUnbounded.
 */
#include "ui/tabs.hpp"

#include <algorithm>
#include <cmath>

#include "ui/layout/geometry.hpp"

namespace vl::ui {
namespace {

// Infinity becomes 0 like NaN, not the upper bound.
float sane(float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, kUnbounded) : 0.0f; }

std::vector<float> sane_all(std::span<const float> widths) {
  std::vector<float> out;
  out.reserve(widths.size());
  for (float w : widths) out.push_back(sane(w));
  return out;
}

float width_at(std::span<const float> desired, std::size_t i) { return i < desired.size() ? desired[i] : 0.0f; }

// A tab narrower than min_tab keeps its own width: with min_tab 50, 30 stays 30, while 200 under a
// cap of 20 gets 50.
float capped(float w, float cap, float min_tab) { return std::min(w, std::max(min_tab, std::min(w, cap))); }

std::vector<std::pair<std::size_t, float>> fit_sane(std::span<const float> desired,
                                                    std::span<const std::size_t> visible, float available,
                                                    float min_tab) {
  auto total_under = [&](float cap) {
    double sum = 0;
    for (std::size_t i : visible) sum += capped(width_at(desired, i), cap, min_tab);
    return sum;
  };
  float hi = min_tab;
  for (std::size_t i : visible) hi = std::max(hi, width_at(desired, i));
  float cap = hi;
  if (total_under(hi) > available) {
    float lo = min_tab;
    // Searches for the largest cap that fits: widths 100, 300 and 200 in 450 with a small min_tab
    // end near 175. If nothing fits, lo stays at min_tab.
    for (int step = 0; step < 32; ++step) {
      const float mid = lo + (hi - lo) * 0.5f;
      if (total_under(mid) <= available)
        lo = mid;
      else
        hi = mid;
    }
    cap = lo;
  }
  std::vector<std::pair<std::size_t, float>> out;
  float left = available;
  for (std::size_t i : visible) {
    // When even min_tab is too wide, earlier tabs use up the space and later ones get the rest,
    // down to 0.
    const float w = std::min(capped(width_at(desired, i), cap, min_tab), left);
    out.emplace_back(i, w);
    left = std::max(left - w, 0.0f);
  }
  return out;
}

}  // namespace

std::vector<std::pair<std::size_t, float>> fit_tab_widths(std::span<const float> desired,
                                                          std::span<const std::size_t> visible, float available,
                                                          float min_tab) {
  const std::vector<float> widths = sane_all(desired);
  return fit_sane(widths, visible, sane(available), sane(min_tab));
}

TabStripLayout tab_strip_layout(std::span<const float> desired_in, std::size_t active, float available_in,
                                float min_tab_in, float overflow_in) {
  const std::vector<float> desired = sane_all(desired_in);
  const float available = sane(available_in);
  const float min_tab = sane(min_tab_in);
  const float overflow = sane(overflow_in);
  const std::size_t n = desired.size();
  TabStripLayout out;
  if (n == 0) return out;
  double sum = 0, sum_of_costs = 0;
  for (float w : desired) {
    sum += w;
    sum_of_costs += std::min(w, min_tab);
  }
  std::vector<std::size_t> all(n);
  for (std::size_t i = 0; i < n; ++i) all[i] = i;
  if (sum <= available) {
    for (std::size_t i = 0; i < n; ++i) out.tabs.emplace_back(i, desired[i]);
    return out;
  }
  // A lone tab is squeezed, even below min_tab, rather than hidden.
  if (n == 1) {
    out.tabs.emplace_back(0, available);
    return out;
  }
  if (available >= sum_of_costs) {
    out.tabs = fit_sane(desired, all, available, min_tab);
    return out;
  }
  const float button = std::min(overflow, available);
  const std::size_t a = std::min(active, n - 1);
  std::vector<bool> visible(n, false);
  // The active tab is taken before the others, so it is shown even when it doesn't fit; an index
  // past the end means the last tab.
  visible[a] = true;
  double used = std::min(desired[a], min_tab);
  for (std::size_t i = 0; i < n; ++i) {
    if (i == a) continue;
    const double cost = std::min(desired[i], min_tab);
    // The scan goes on after a miss, so a later, narrower tab may still be shown. With 200
    // available, a button of 30 and min_tab 80, three tabs of 100 share 170: two cost 160, the
    // third is hidden, and the two are then widened to 85 each.
    if (available - button >= cost + used) {
      visible[i] = true;
      used += cost;
    }
  }
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < n; ++i) (visible[i] ? shown : out.hidden).push_back(i);
  out.tabs = fit_sane(desired, shown, available - button, min_tab);
  out.overflow_width = button;
  return out;
}

}  // namespace vl::ui
