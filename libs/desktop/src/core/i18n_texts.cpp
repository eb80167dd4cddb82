#include "i18n_texts.hpp"

#include <utility>

namespace vl::desktop::i18n {
namespace {

// {code, text} for each file of catalogs/, made when the build is set up.
constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
#include "catalog_texts.inc"
};

}  // namespace

std::string_view catalog_text(std::string_view code) {
  for (const auto& [each, text] : kTexts) {
    if (each == code) return text;
  }
  return {};
}

}  // namespace vl::desktop::i18n
