// A model file checked before Tesseract reads it: Tesseract reports a
// damaged file only on its own output, and may read past a short one.
#pragma once

#include <filesystem>

#include "base/result.hpp"
#include "ocr/error.hpp"

namespace vl::ocr::detail {

// Load with the path when the file cannot be read or its entry table
// (an entry count, then one offset per entry, each -1 or inside the file
// and after the one before) does not hold.
base::Status<Error> check_model_file(const std::filesystem::path& path);

}  // namespace vl::ocr::detail
