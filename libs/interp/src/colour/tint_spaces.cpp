#include "colour/tint_spaces.hpp"

#include <algorithm>
#include <cmath>

namespace vl::interp::detail {

namespace {

class Indexed final : public ColourSpace {
 public:
  Indexed(std::shared_ptr<const ColourSpace> base, int hival, const std::vector<std::uint8_t>& lookup)
      : ColourSpace(Family::Indexed, 1), base_(std::move(base)), hival_(hival) {
    // Every entry converted once: indexed images convert by table.
    const std::size_t n = base_->components();
    table_.resize(static_cast<std::size_t>(hival_) + 1);
    Components c{};
    for (std::size_t i = 0; i < table_.size(); ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        const std::size_t at = i * n + j;
        const float byte = at < lookup.size() ? lookup[at] : 0;
        const auto [low, high] = base_->range(j);
        c[j] = low + byte / 255.0f * (high - low);
      }
      const Colour colour = base_->convert(std::span<const float>(c.data(), n), 1);
      table_[i] = Rgb{colour.r, colour.g, colour.b};
    }
  }
  std::pair<float, float> range(std::size_t) const override { return {0.0f, static_cast<float>(hival_)}; }
  Rgb to_rgb(std::span<const float> in) const override {
    const long index = std::lround(in[0]);
    return table_[static_cast<std::size_t>(std::clamp<long>(index, 0, hival_))];
  }

 private:
  std::shared_ptr<const ColourSpace> base_;
  int hival_;
  std::vector<Rgb> table_;
};

class TintSpace final : public ColourSpace {
 public:
  TintSpace(std::size_t n, bool none, bool all, std::shared_ptr<const ColourSpace> alternate,
            std::shared_ptr<const Function> tint)
      : ColourSpace(n == 1 ? Family::Separation : Family::DeviceN, n),
        none_(none),
        all_(all),
        alternate_(std::move(alternate)),
        tint_(std::move(tint)) {}

  void initial_colour(std::span<float> out) const override {
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(components()), 1.0f);
  }
  bool paints() const override { return !none_; }

  Rgb to_rgb(std::span<const float> in) const override {
    if (all_) {
      const float g = 1.0f - in[0];
      return {g, g, g};
    }
    // None paints nothing; its colour is never seen.
    if (!tint_ || !alternate_) return {0, 0, 0};
    std::array<double, kMaxComponents> x{};
    for (std::size_t i = 0; i < components(); ++i) x[i] = in[i];
    std::array<double, kMaxComponents> y{};
    const std::size_t m = std::min(tint_->outputs(), kMaxComponents);
    tint_->evaluate(std::span<const double>(x.data(), components()), std::span<double>(y.data(), m));
    Components c{};
    for (std::size_t j = 0; j < alternate_->components(); ++j) c[j] = static_cast<float>(y[j]);
    const Colour colour = alternate_->convert(std::span<const float>(c.data(), alternate_->components()), 1);
    return {colour.r, colour.g, colour.b};
  }

 private:
  bool none_;
  bool all_;
  std::shared_ptr<const ColourSpace> alternate_;
  std::shared_ptr<const Function> tint_;
};

class PatternSpace final : public ColourSpace {
 public:
  explicit PatternSpace(std::shared_ptr<const ColourSpace> base)
      : ColourSpace(Family::Pattern, base ? base->components() : 0), base_(std::move(base)) {}
  Rgb to_rgb(std::span<const float> in) const override { return base_ ? to(in) : Rgb{}; }
  const ColourSpace* base() const override { return base_.get(); }

 private:
  Rgb to(std::span<const float> in) const {
    const Colour c = base_->convert(in, 1);
    return {c.r, c.g, c.b};
  }
  std::shared_ptr<const ColourSpace> base_;
};

}  // namespace

std::shared_ptr<const ColourSpace> make_indexed(std::shared_ptr<const ColourSpace> base, int hival,
                                                const std::vector<std::uint8_t>& lookup) {
  return std::make_shared<Indexed>(std::move(base), std::clamp(hival, 0, 255), lookup);
}

std::shared_ptr<const ColourSpace> make_tint_space(std::size_t components, bool none, bool all,
                                                   std::shared_ptr<const ColourSpace> alternate,
                                                   std::shared_ptr<const Function> tint) {
  return std::make_shared<TintSpace>(components, none, all, std::move(alternate), std::move(tint));
}

std::shared_ptr<const ColourSpace> make_pattern_space(std::shared_ptr<const ColourSpace> base) {
  return std::make_shared<PatternSpace>(std::move(base));
}

}  // namespace vl::interp::detail
