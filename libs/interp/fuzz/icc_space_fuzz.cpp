// An ICCBased colour space read as a page's colour space is read, its
// profile handed to lcms2: the input is the profile stream's dictionary in
// PDF syntax (/N, /Alternate, /Range), a line "%%DATA", then the profile.
// A space that loads converts colours inside and outside its ranges one
// by one and as bytes; no crash, and each colour comes out the same way
// twice.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "colour/load_colour_space.hpp"
#include "fuzz/checks.hpp"
#include "kept_stream.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;

constexpr std::array<float, 6> kValues{0, 1, 0.5f, 0.25f, -0.5f, 2};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto kept = interp::fuzz::KeptStream::from_input(std::string_view(reinterpret_cast<const char*>(data), size),
                                                   [](cos::Dictionary&) {});
  if (!kept) return 0;
  const cos::Object space(cos::Object::Array{cos::Object::name("ICCBased"), kept->reference()});
  const auto loaded = interp::detail::load_colour_space(kept->state(), &space, nullptr);
  if (!loaded) return 0;
  const std::size_t n = loaded->components();
  // Alternate spaces may have more components than a profile.
  check(n >= 1 && n <= 32);
  std::array<float, 32> colour{};
  loaded->initial_colour(colour);
  for (std::size_t at = 0; at < kValues.size(); ++at) {
    for (std::size_t i = 0; i < n; ++i) colour[i] = kValues[(at + i) % kValues.size()];
    const auto rgb = loaded->to_rgb(std::span<const float>(colour.data(), n));
    const auto again = loaded->to_rgb(std::span<const float>(colour.data(), n));
    check(std::memcmp(&rgb, &again, sizeof rgb) == 0);
  }
  std::vector<std::uint8_t> pixels(16 * n);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 37);
  std::vector<std::uint8_t> rgb(16 * 3);
  (void)loaded->convert_bytes(pixels, rgb);
  return 0;
}
