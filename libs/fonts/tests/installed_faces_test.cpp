#include "fonts/installed_faces.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vl::fonts {
namespace {

// An icon font (Debian's Material Design icons, which the window draws its
// buttons with) maps private-use codes to pictograms: text set in those
// codes must not be drawn with them.
TEST(InstalledFaces, PrivateUseCharactersAreMissingWhateverFontMapsThem) {
  const std::vector<char32_t> chars = {U'a', 0x10FFFD, 0xE87C, 0xF0000, 0xF8FF};
  const FaceChoice choice = choose_installed_faces(chars);
  std::vector<char32_t> missing = choice.missing;
  std::erase(missing, U'a');  // a machine without fonts has none
  EXPECT_EQ(missing, (std::vector<char32_t>{0xE87C, 0xF8FF, 0xF0000, 0x10FFFD}));
  for (const InstalledFace& face : choice.faces) EXPECT_EQ(face.chars, std::vector<char32_t>{U'a'}) << face.family;
}

}  // namespace
}  // namespace vl::fonts
