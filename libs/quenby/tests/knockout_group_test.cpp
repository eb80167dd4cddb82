// Knockout transparency groups: each element of the group replaces what the
// earlier ones left where it covers them, as if it alone were drawn over
// the group's initial backdrop (transparent for an isolated group, what
// lies beneath for one that is not), whatever the element is: a fill, a
// group of its own, an image or a stencil mask. Each page is held to
// pixels worked out by hand and to mutool's picture of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "peer_pictures.hpp"
#include "pixmap.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::quenby {
namespace {

using test::Rgb;
using testkit::PdfBuilder;

struct Probe {
  int x;  // device pixel, top-left origin, at 72 dpi on a 100 × 100 page
  int y;
  Rgb expected;
};

struct KnockoutCase {
  const char* name;
  const char* page;     // drawn before the group
  const char* group;    // the group's entries beyond /S
  const char* content;  // the group's content; the boxes meet at (50, 50)
  std::vector<Probe> probes;
};

// Where the first box alone, the second alone and both lie.
constexpr int kFirstX = 20, kFirstY = 80, kSecondX = 80, kSecondY = 20, kBoth = 50;

// Resources every group may use: half opacity and full, Multiply, groups of
// a single box (opaque, and half opaque inside) and of two half-opaque
// boxes, a blue image and a stencil mask (each 2 × 2 samples), and a font.
std::string resources(PdfBuilder& builder) {
  const auto nested = builder.add_stream("<< /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> >>",
                                         "0 0 0.9 rg 40 40 50 50 re f");
  const auto translucent = builder.add_stream(
      "<< /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency /I true >> /Resources << /ExtGState << /H "
      "<< /ca 0.5 >> >> >> >>",
      "/H gs 0 0 0.9 rg 40 40 50 50 re f");
  const auto pair = builder.add_stream(
      "<< /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> /Resources << /ExtGState << /H << /ca 0.5 "
      ">> >> >> >>",
      "/H gs 0 0 0.9 rg 40 40 50 50 re f 0 0.9 0 rg 60 20 30 40 re f");
  const auto image = builder.add_stream(
      "<< /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /ASCIIHexDecode >>",
      "0000E6 0000E6 0000E6 0000E6>");
  const auto stencil = builder.add_stream(
      "<< /Subtype /Image /Width 2 /Height 2 /ImageMask true /BitsPerComponent 1 /Filter /ASCIIHexDecode >>", "00 00>");
  return "/Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> "
         "/ExtGState << /H << /ca 0.5 /CA 0.5 >> /GS0 << /ca 1 /CA 1 >> /M << /BM /Multiply >> >> /XObject << /N " +
         std::to_string(nested.number) + " 0 R /N2 " + std::to_string(translucent.number) + " 0 R /N3 " +
         std::to_string(pair.number) + " 0 R /Im " + std::to_string(image.number) + " 0 R /St " +
         std::to_string(stencil.number) + " 0 R >>";
}

const KnockoutCase kCases[] = {
    // Two half-opaque boxes, red then blue, over white: where they overlap
    // only the blue shows.
    {"IsolatedBoxes",
     "",
     "/I true /K true",
     "/H gs 0.9 0 0 rg 10 10 50 50 re f 0 0 0.9 rg 40 40 50 50 re f",
     {{kBoth, kBoth, {127, 127, 242}}, {kFirstX, kFirstY, {242, 127, 127}}, {kSecondX, kSecondY, {127, 127, 242}}}},
    // Multiplied onto a pale yellow page: in a group that is not isolated
    // the blue meets the page beneath, not the red it knocks out.
    {"NonIsolatedMultiply",
     "1 1 0.5 rg 0 0 100 100 re f",
     "/K true",
     "/M gs 1 0 0 rg 10 10 50 50 re f 0 0 1 rg 40 40 50 50 re f",
     {{kBoth, kBoth, {0, 0, 128}}, {kFirstX, kFirstY, {255, 0, 0}}, {kSecondX, kSecondY, {0, 0, 128}}}},
    // The same isolated: each box multiplies nothing and keeps its colour,
    // and the group is laid on the page as it is.
    {"IsolatedMultiply",
     "1 1 0.5 rg 0 0 100 100 re f",
     "/I true /K true",
     "/M gs 1 0 0 rg 10 10 50 50 re f 0 0 1 rg 40 40 50 50 re f",
     {{kBoth, kBoth, {0, 0, 255}}, {kFirstX, kFirstY, {255, 0, 0}}, {kSecondX, kSecondY, {0, 0, 255}}}},
    // A group inside the group is one element, with its own opacity.
    {"NestedGroup",
     "",
     "/I true /K true",
     "/H gs 0.9 0 0 rg 10 10 50 50 re f /N Do",
     {{kBoth, kBoth, {127, 127, 242}}, {kFirstX, kFirstY, {242, 127, 127}}, {kSecondX, kSecondY, {127, 127, 242}}}},
    // ... an isolated one shaped by where its content lies, not by how
    // opaque it is.
    {"NestedGroupOfHalfOpaqueContent",
     "",
     "/I true /K true",
     "/H gs 0.9 0 0 rg 10 10 50 50 re f /GS0 gs /N2 Do",
     {{kBoth, kBoth, {127, 127, 242}}, {kFirstX, kFirstY, {242, 127, 127}}, {kSecondX, kSecondY, {127, 127, 242}}}},
    // ... and a group composited plainly is one too: its two boxes meet
    // as in any group (blue, then green over it), and knock out the red.
    {"PlainGroup",
     "",
     "/I true /K true",
     "/H gs 0.9 0 0 rg 10 10 50 50 re f /GS0 gs /N3 Do",
     {{kBoth, kBoth, {127, 127, 242}}, {75, 50, {63, 178, 120}}, {kFirstX, kFirstY, {242, 127, 127}}}},
    // So is an image...
    {"Image",
     "",
     "/I true /K true",
     "/H gs 0.9 0 0 rg 10 10 50 50 re f q 50 0 0 50 40 40 cm /Im Do Q",
     {{kBoth, kBoth, {127, 127, 242}}, {kFirstX, kFirstY, {242, 127, 127}}, {kSecondX, kSecondY, {127, 127, 242}}}},
    // ... a stencil mask painted in a colour...
    {"StencilMask",
     "",
     "/I true /K true",
     "/H gs 0.9 0 0 rg 10 10 50 50 re f 0 0 0.9 rg q 50 0 0 50 40 40 cm /St Do Q",
     {{kBoth, kBoth, {127, 127, 242}}, {kFirstX, kFirstY, {242, 127, 127}}, {kSecondX, kSecondY, {127, 127, 242}}}},
    // ... and a glyph: the stem of an I (x 45.6 to 51.2) crossing the box.
    {"Glyph",
     "",
     "/I true /K true",
     "/H gs 0.9 0 0 rg 10 10 50 50 re f 0 0 0.9 rg BT /F 60 Tf 40 40 Td (I) Tj ET",
     {{48, kBoth, {127, 127, 242}}, {48, 30, {127, 127, 242}}, {kFirstX, kFirstY, {242, 127, 127}}}},
};

void PrintTo(const KnockoutCase& c, std::ostream* os) { *os << c.name; }

class KnockoutGroup : public ::testing::TestWithParam<KnockoutCase> {};

TEST_P(KnockoutGroup, LaterElementsReplaceEarlierOnes) {
  const KnockoutCase& c = GetParam();
  PdfBuilder builder;
  const std::string shared = resources(builder);
  const auto group =
      builder.add_stream(std::string("<< /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency ") + c.group +
                             " >> /Resources << " + shared + " >> >>",
                         c.content);
  builder.add_page(std::string(c.page) + " /K Do", "/MediaBox [0 0 100 100] /Resources << /XObject << /K " +
                                                       std::to_string(group.number) + " 0 R >> >>");
  const test::Pixmap ours = *test::render_page(*builder.document(), 0, 72);
  for (const Probe& p : c.probes) EXPECT_EQ(ours.pixel(p.x, p.y), p.expected) << "at " << p.x << ", " << p.y;
  if (!testkit::tool_available("mutool")) GTEST_SKIP() << "mutool is not installed";
  const test::PeerPictures peers = test::peer_pictures(builder, 72);
  ASSERT_TRUE(peers.mutool);
  for (const Probe& p : c.probes) {
    const Rgb theirs = peers.mutool->pixel(p.x, p.y);
    for (int i = 0; i < 3; ++i) {
      EXPECT_LE(std::abs(ours.pixel(p.x, p.y)[i] - theirs[i]), 3) << "channel " << i << " at " << p.x << ", " << p.y;
    }
  }
  EXPECT_LE(test::differing_share(ours, *peers.mutool, test::kPeerTolerance), test::kPeerShare);
}

INSTANTIATE_TEST_SUITE_P(Groups, KnockoutGroup, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KnockoutCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vl::quenby
