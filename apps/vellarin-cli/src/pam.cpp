#include "pam.hpp"

#include <string>

namespace vl::cli {

base::ByteVec write_pam(std::uint32_t width, std::uint32_t height, base::ByteSpan rgba) {
  const std::string header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                             "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  base::ByteVec out;
  out.reserve(header.size() + rgba.size());
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), rgba.begin(), rgba.end());
  return out;
}

}  // namespace vl::cli
