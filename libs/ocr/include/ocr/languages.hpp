// The languages the recogniser reads, each through a Tesseract model of its
// own (Debian's tesseract-ocr-<model> packages): the code callers choose it
// by, the model's name in the tessdata folder, and the language's own name
// as lists show it. English is first, the language every install has.
//
// Thread-safety: constants and pure functions.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vl::ocr {

struct Language {
  std::string_view code;
  std::string_view model;
  std::string_view name;
};

inline constexpr std::array<Language, 4> kLanguages = {{
    {"en", "eng", "English"},
    {"fr", "fra", "Fran\u00e7ais"},
    {"de", "deu", "Deutsch"},
    {"pl", "pol", "Polski"},
}};

inline constexpr std::string_view kDefaultLanguage = "en";

// The entry of the code, exactly as written; none for another code.
const Language* find_language(std::string_view code);
// "<model>.traineddata".
std::string model_file_name(const Language& language);

}  // namespace vl::ocr
