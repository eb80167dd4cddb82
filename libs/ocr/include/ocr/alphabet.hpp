// The characters the recogniser may read: a space, the digits, the ASCII
// punctuation in code order, the euro sign, the capital and small letters.
// Handed to Tesseract as its whitelist; the space keeps words apart.
#pragma once

#include <string_view>

namespace vl::ocr {

// UTF-8; 96 characters (the euro sign takes three bytes).
inline constexpr std::string_view ALPHABET =
    " 0123456789!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\xE2\x82\xAC"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace vl::ocr
