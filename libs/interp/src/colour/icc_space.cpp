#include "colour/icc_space.hpp"

#include <lcms2.h>

#include <algorithm>

namespace vl::interp::detail {

namespace {

struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
struct TransformDeleter {
  void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

class IccSpace final : public ColourSpace {
 public:
  IccSpace(std::size_t n, Transform transform, bool cmyk, bool lab, std::vector<std::pair<float, float>> ranges)
      : ColourSpace(Family::ICCBased, n), transform_(std::move(transform)), cmyk_(cmyk), lab_(lab),
        ranges_(std::move(ranges)) {}

  void initial_colour(std::span<float> out) const override {
    for (std::size_t i = 0; i < components(); ++i) {
      out[i] = std::clamp(0.0f, std::min(ranges_[i].first, ranges_[i].second),
                          std::max(ranges_[i].first, ranges_[i].second));
    }
    if (cmyk_) out[3] = 1;
  }
  std::pair<float, float> range(std::size_t i) const override { return ranges_[i]; }

  Rgb to_rgb(std::span<const float> in) const override {
    float input[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < components(); ++i) input[i] = in[i];
    // lcms2 reads float CMYK as ink percentages.
    if (cmyk_) {
      for (float& v : input) v *= 100.0f;
    }
    (void)lab_;  // Lab values are taken as they stand (L 0..100, a, b)
    float output[3] = {0, 0, 0};
    cmsDoTransform(transform_.get(), input, output, 1);
    return {output[0], output[1], output[2]};
  }

 private:
  Transform transform_;
  bool cmyk_;
  bool lab_;
  std::vector<std::pair<float, float>> ranges_;
};

}  // namespace

std::shared_ptr<const ColourSpace> make_icc_space(base::ByteSpan data, std::size_t n,
                                                  std::vector<std::pair<float, float>> ranges) {
  if (data.empty() || data.size() > 0x7fffffff) return nullptr;
  Profile profile(cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size())));
  if (!profile) return nullptr;
  const cmsColorSpaceSignature signature = cmsGetColorSpace(profile.get());
  cmsUInt32Number format = 0;
  bool cmyk = false;
  bool lab = false;
  switch (signature) {
    case cmsSigGrayData:
      if (n != 1) return nullptr;
      format = TYPE_GRAY_FLT;
      break;
    case cmsSigRgbData:
      if (n != 3) return nullptr;
      format = TYPE_RGB_FLT;
      break;
    case cmsSigCmykData:
      if (n != 4) return nullptr;
      format = TYPE_CMYK_FLT;
      cmyk = true;
      break;
    case cmsSigLabData:
      if (n != 3) return nullptr;
      format = TYPE_Lab_FLT;
      lab = true;
      break;
    default:
      return nullptr;
  }
  Profile srgb(cmsCreate_sRGBProfile());
  if (!srgb) return nullptr;
  Transform transform(cmsCreateTransform(profile.get(), format, srgb.get(), TYPE_RGB_FLT,
                                         INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE));
  if (!transform) return nullptr;
  ranges.resize(n, {0.0f, 1.0f});
  return std::make_shared<IccSpace>(n, std::move(transform), cmyk, lab, std::move(ranges));
}

}  // namespace vl::interp::detail
