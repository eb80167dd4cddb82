// A stamp the user made from a picture or a PDF page.
#pragma once

#include <cstdint>
#include <string>

#include "engine/file_bytes.hpp"

namespace vl::desktop {

struct CustomStamp {
  std::string category;
  std::string name;
  std::string file;        // the source file's name
  std::uint64_t page = 0;  // the page used when the source is a PDF
  engine::FileBytes data;  // the source file's bytes
};

}  // namespace vl::desktop
