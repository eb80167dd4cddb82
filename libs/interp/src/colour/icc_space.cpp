#include "colour/icc_space.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "colour/lcms2_calls.hpp"

namespace vl::interp::detail {

namespace {

struct ProfileCloser {
  void operator()(void* p) const { lcms2()->cmsCloseProfile(p); }
};
struct TransformDeleter {
  void operator()(void* t) const { lcms2()->cmsDeleteTransform(t); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

class IccSpace final : public ColourSpace {
 public:
  IccSpace(std::size_t n, Profile profile, Profile srgb, Transform transform, bool cmyk, bool lab, bool srgb_already,
           std::vector<std::pair<float, float>> ranges)
      : ColourSpace(Family::ICCBased, n),
        profile_(std::move(profile)),
        srgb_(std::move(srgb)),
        transform_(std::move(transform)),
        cmyk_(cmyk),
        lab_(lab),
        srgb_already_(srgb_already),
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
    lcms2()->cmsDoTransform(transform_.get(), input, output, 1);
    return {output[0], output[1], output[2]};
  }

  bool convert_bytes(std::span<const std::uint8_t> in, std::span<std::uint8_t> rgb) const override {
    // Bytes span 0..1 of each component, which is what the profile reads
    // only for the usual ranges; Lab's are not.
    if (lab_) return false;
    for (const auto& [low, high] : ranges_) {
      if (low != 0.0f || high != 1.0f) return false;
    }
    // An sRGB profile (most embedded RGB ones): the bytes are sRGB already.
    if (srgb_already_) {
      if (in.data() != rgb.data()) std::copy_n(in.begin(), std::min(in.size(), rgb.size()), rgb.begin());
      return true;
    }
    // The 8-bit transform (lcms2 precomputes a table for it) is made on the
    // first image, once.
    std::call_once(bytes_once_, [this] {
      const cmsUInt32Number format = components() == 1 ? TYPE_GRAY_8 : components() == 3 ? TYPE_RGB_8 : TYPE_CMYK_8;
      bytes_transform_.reset(lcms2()->cmsCreateTransform(profile_.get(), format, srgb_.get(), TYPE_RGB_8,
                                                         INTENT_RELATIVE_COLORIMETRIC,
                                                         cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE));
    });
    if (!bytes_transform_) return false;
    const std::size_t n = components();
    const std::size_t count = std::min(in.size() / n, rgb.size() / 3);
    switch (n) {
      case 1: convert_runs<1>(in.data(), rgb.data(), count); break;
      case 3: convert_runs<3>(in.data(), rgb.data(), count); break;
      default: convert_runs<4>(in.data(), rgb.data(), count); break;
    }
    return true;
  }

 private:
  // Neighbouring pixels repeat often (flat areas, scans, drawings): each
  // run of one colour is converted once, a slice's runs in one call. N
  // bytes a pixel, fixed so that comparing and copying pixels are a load
  // and a store.
  template <std::size_t N>
  void convert_runs(const std::uint8_t* in, std::uint8_t* rgb, std::size_t count) const {
    constexpr std::size_t kSlice = 4096;
    std::vector<std::uint8_t> firsts(kSlice * N);
    std::vector<std::uint8_t> converted(kSlice * 3);
    std::vector<std::uint32_t> lengths(kSlice);
    const auto key = [](const std::uint8_t* p) {
      std::uint32_t k = 0;
      for (std::size_t c = 0; c < N; ++c) k |= std::uint32_t{p[c]} << (8 * c);
      return k;
    };
    for (std::size_t done = 0; done < count; done += kSlice) {
      const std::size_t m = std::min(kSlice, count - done);
      const std::uint8_t* src = in + done * N;
      std::size_t runs = 0;
      std::uint32_t last = ~key(src);
      for (std::size_t i = 0; i < m; ++i) {
        const std::uint32_t k = key(src + i * N);
        if (k != last) {
          std::copy_n(src + i * N, N, firsts.data() + runs * N);
          lengths[runs++] = 0;
          last = k;
        }
        ++lengths[runs - 1];
      }
      lcms2()->cmsDoTransform(bytes_transform_.get(), firsts.data(), converted.data(),
                              static_cast<cmsUInt32Number>(runs));
      std::uint8_t* out = rgb + done * 3;
      for (std::size_t r = 0; r < runs; ++r) {
        const std::uint8_t* colour = converted.data() + r * 3;
        for (std::uint32_t i = 0; i < lengths[r]; ++i, out += 3) std::copy_n(colour, 3, out);
      }
    }
  }

  Profile profile_;
  Profile srgb_;
  Transform transform_;
  mutable std::once_flag bytes_once_;
  mutable Transform bytes_transform_;
  bool cmyk_;
  bool lab_;
  bool srgb_already_;
  std::vector<std::pair<float, float>> ranges_;
};

// Whether an RGB transform to sRGB leaves colours where they are, within
// a level and a half in 255 (what a profile's stored fixed-point numbers
// and curves give for sRGB itself), on a grid through the cube (profiles
// are smooth between its points).
bool keeps_srgb(void* transform) {
  constexpr int kSteps = 8;
  constexpr float kTolerance = 1.5f / 255;
  for (int r = 0; r <= kSteps; ++r) {
    for (int g = 0; g <= kSteps; ++g) {
      for (int b = 0; b <= kSteps; ++b) {
        const float in[3] = {float(r) / kSteps, float(g) / kSteps, float(b) / kSteps};
        float out[3] = {0, 0, 0};
        lcms2()->cmsDoTransform(transform, in, out, 1);
        for (int c = 0; c < 3; ++c) {
          if (!(std::fabs(out[c] - in[c]) <= kTolerance)) return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<const ColourSpace> make_icc_space(base::ByteSpan data, std::size_t n,
                                                  std::vector<std::pair<float, float>> ranges) {
  if (data.empty() || data.size() > 0x7fffffff) return nullptr;
  // Without lcms2 the caller takes the alternate space.
  const auto& lcms = lcms2();
  if (!lcms) return nullptr;
  Profile profile(lcms->cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size())));
  if (!profile) return nullptr;
  // The header's field is any four bytes; most are outside lcms2's
  // enumeration, so it is held as a number.
  const auto signature = static_cast<cmsUInt32Number>(lcms->cmsGetColorSpace(profile.get()));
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
    default: return nullptr;
  }
  Profile srgb(lcms->cmsCreate_sRGBProfile());
  if (!srgb) return nullptr;
  Transform transform(lcms->cmsCreateTransform(profile.get(), format, srgb.get(), TYPE_RGB_FLT,
                                               INTENT_RELATIVE_COLORIMETRIC,
                                               cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE));
  if (!transform) return nullptr;
  ranges.resize(n, {0.0f, 1.0f});
  const bool srgb_already = signature == cmsSigRgbData && keeps_srgb(transform.get());
  return std::make_shared<IccSpace>(n, std::move(profile), std::move(srgb), std::move(transform), cmyk, lab,
                                    srgb_already, std::move(ranges));
}

}  // namespace vl::interp::detail
