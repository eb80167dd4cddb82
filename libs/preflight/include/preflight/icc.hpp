// The sRGB display profile that an added PDF/A output intent carries, and
// the ICC version 2 tag writers it is made of. Everything is big-endian.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vl::preflight::icc {

// x × 65536 rounded half away from zero, saturated to 32 bits; NaN gives 0.
std::int32_t s15_fixed16(double x);

// An XYZType tag of one XYZ number: 20 bytes.
std::vector<std::uint8_t> xyz_tag(double x, double y, double z);

// A textDescriptionType tag with only the ASCII description: n + 91 bytes
// for a text of n bytes, passed as it is.
std::vector<std::uint8_t> desc_tag(std::string_view text);

// The 2,524-byte sRGB profile, the same on every call.
std::vector<std::uint8_t> build_srgb_icc();

}  // namespace vl::preflight::icc
