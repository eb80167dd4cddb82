#include "pam.hpp"

namespace vl::cli {

std::string pam_header(std::uint32_t width, std::uint32_t height) {
  return "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
         "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
}

}  // namespace vl::cli
