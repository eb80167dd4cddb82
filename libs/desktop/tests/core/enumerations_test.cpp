/*
 * Checks that dialog values compare and print by their kind and payload, and that modes and panels
 * convert to and from their names.
 */
#include "desktop/enumerations.hpp"

#include <gtest/gtest.h>

namespace vl::desktop {
namespace {

TEST(Enumerations, DialogsCompareByKindAndOnlyTheirOwnPayloads) {
  const auto properties = [](PropertiesPage page) {
    return Dialog{DialogKind::Properties, static_cast<std::uint8_t>(page)};
  };
  EXPECT_EQ(properties(PropertiesPage::Fonts), properties(PropertiesPage::Fonts));
  EXPECT_NE(properties(PropertiesPage::Fonts), properties(PropertiesPage::Advanced));
  // A Split keeps its number out of the comparison, so 1 equals 9; a Properties page does count,
  // as the rows above show.
  EXPECT_EQ((Dialog{DialogKind::Split, 1}), (Dialog{DialogKind::Split, 9}));
  EXPECT_NE(std::optional<Dialog>(), std::optional<Dialog>(Dialog{DialogKind::CreateImages}));
  EXPECT_EQ(properties(PropertiesPage::Security).name(), "Properties(Security)");
  EXPECT_EQ((Dialog{DialogKind::Marks, 1}).name(), "Marks(Watermark)");
  EXPECT_EQ((Dialog{DialogKind::Recovery}).name(), "Recovery");
  EXPECT_EQ((Dialog{DialogKind::CertificateViewer}).name(), "CertificateViewer");
  EXPECT_EQ(mode_name(Mode::Read), "Read");
  EXPECT_EQ(mode_name(Mode::AllTools), "AllTools");
  EXPECT_EQ(parse_mode_word("convert"), Mode::Convert);
  // Mode words match by exact case: "convert" is read, while the capitalised form gives no mode.
  EXPECT_FALSE(parse_mode_word("Convert"));
  EXPECT_EQ(panel_name(RightPanel::Compare), "Compare");
  EXPECT_EQ(parse_panel_name("Accessibility"), RightPanel::Accessibility);
}

}  // namespace
}  // namespace vl::desktop
