// A model file checked before Tesseract reads it: Tesseract reports a
// damaged file only on its own output, and may read past a short one.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

#include "base/result.hpp"
#include "ocr/error.hpp"

namespace vl::ocr::detail {

// The entries (by their index in the table) each model must hold, not
// empty. Tesseract does not fail on a model without them: it falls back
// from a missing LSTM network to its older classifier, or starts that
// classifier for orientation detection, and aborts the whole process on
// the classifier's missing templates.
inline constexpr std::array<std::int32_t, 4> kDetectionEntries = {1, 3, 4,
                                                                  5};     // characters, templates, features, prototypes
inline constexpr std::array<std::int32_t, 1> kRecognitionEntries = {17};  // the LSTM network

// Load with the path when the file cannot be read, its entry table (an
// entry count, then one offset per entry, each -1 or inside the file and
// after the one before) does not hold, or one of the required entries is
// missing or empty.
base::Status<Error> check_model_file(const std::filesystem::path& path, std::span<const std::int32_t> required);

}  // namespace vl::ocr::detail
