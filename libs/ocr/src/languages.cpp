/*
 * Looks languages up in kLanguages by exact code, null when absent, and builds their model file
 * names.
 */
#include "ocr/languages.hpp"

namespace vl::ocr {

const Language* find_language(std::string_view code) {
  for (const Language& language : kLanguages) {
    if (language.code == code) return &language;
  }
  return nullptr;
}

std::string model_file_name(const Language& language) { return std::string(language.model) + ".traineddata"; }

}  // namespace vl::ocr
