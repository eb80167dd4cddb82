#include "i18n_texts.hpp"

#include <cstddef>

namespace vl::desktop::i18n {
namespace {

// {code, text} for each file of catalogs/, made when the build is set up.
// The lengths come from the arrays' types: measuring a whole catalog at
// compile time runs past the compiler's evaluation limit.
struct Text {
  template <std::size_t C, std::size_t N>
  constexpr Text(const char (&c)[C], const char (&t)[N]) : code(c, C - 1), text(t, N - 1) {}
  std::string_view code;
  std::string_view text;
};

constexpr Text kTexts[] = {
#include "catalog_texts.inc"
};

}  // namespace

std::string_view catalog_text(std::string_view code) {
  for (const Text& each : kTexts) {
    if (each.code == code) return each.text;
  }
  return {};
}

}  // namespace vl::desktop::i18n
