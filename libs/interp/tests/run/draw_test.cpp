// The graphics-state handler as a trace device sees it: one table row per
// behaviour, geometry in device space (y down, page 200 points high).
#include "interp/draw.hpp"

#include <gtest/gtest.h>

#include "trace_support.hpp"

namespace vl::interp {
namespace {

using test::trace_content;
using test::trace_page;
using testkit::PdfBuilder;

struct TraceCase {
  const char* content;
  const char* trace;
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.content; }

class DrawsContent : public ::testing::TestWithParam<TraceCase> {};

TEST_P(DrawsContent, AsTraced) {
  const auto traced = trace_content(GetParam().content);
  EXPECT_EQ(traced.text, GetParam().trace);
  EXPECT_TRUE(traced.balanced);
}

INSTANTIATE_TEST_SUITE_P(
    Operators, DrawsContent,
    ::testing::Values(
        // A filled rectangle in page space shows with y flipped.
        TraceCase{"1 0 0 rg 10 10 50 50 re f", "fill nonzero rgb(1 0 0 1) M 10 190 L 60 190 L 60 140 L 10 140 Z\n"},
        // Stroke colour, width, cap, join and dash reach the device.
        TraceCase{"0 0 1 RG 2 w 1 J 2 j [3 1] 0.5 d 0 0 m 100 0 l S",
                  "stroke w 2 cap 1 join 2 dash 3 1 phase 0.5 rgb(0 0 1 1) M 0 200 L 100 200\n"},
        // q/Q restores the colour and the transform.
        TraceCase{"q 0.5 g 2 0 0 2 0 0 cm 0 0 1 1 re f Q 0 0 1 1 re f",
                  "fill nonzero rgb(0.5 0.5 0.5 1) M 0 200 L 2 200 L 2 198 L 0 198 Z\n"
                  "fill nonzero rgb(0 0 0 1) M 0 200 L 1 200 L 1 199 L 0 199 Z\n"},
        // A clip opens a layer that the restore closes.
        TraceCase{"q 0 0 10 10 re W n 0 0 20 20 re f Q",
                  "clip nonzero M 0 200 L 10 200 L 10 190 L 0 190 Z\n"
                  "fill nonzero rgb(0 0 0 1) M 0 200 L 20 200 L 20 180 L 0 180 Z\npopclip\n"},
        // A clip left open at the end of the page is closed all the same.
        TraceCase{"0 0 10 10 re W* n", "clip evenodd M 0 200 L 10 200 L 10 190 L 0 190 Z\npopclip\n"},
        // An unbalanced Q is ignored; the page stays balanced.
        TraceCase{"Q Q 0 0 1 1 re f", "fill nonzero rgb(0 0 0 1) M 0 200 L 1 200 L 1 199 L 0 199 Z\n"},
        // Fill and stroke with the even-odd rule close the path first for b*.
        TraceCase{"0 0 m 10 0 l 10 10 l b*",
                  "fill evenodd rgb(0 0 0 1) M 0 200 L 10 200 L 10 190 Z\n"
                  "stroke w 1 cap 0 join 0 rgb(0 0 0 1) M 0 200 L 10 200 L 10 190 Z\n"},
        // v and y curves take the current and the end point as control points.
        TraceCase{"0 0 m 5 5 10 0 v 15 5 20 0 y S",
                  "stroke w 1 cap 0 join 0 rgb(0 0 0 1) M 0 200 C 0 200 5 195 10 200 C 15 195 20 200 20 200\n"},
        // CMYK black is a press black, not pure black.
        TraceCase{"0 0 0 1 k 0 0 1 1 re f",
                  "fill nonzero rgb(0.137 0.122 0.125 1) M 0 200 L 1 200 L 1 199 L 0 199 Z\n"},
        // Operands of the wrong kind skip the operator and keep the old colour.
        TraceCase{"/Name rg 0 0 1 1 re f", "fill nonzero rgb(0 0 0 1) M 0 200 L 1 200 L 1 199 L 0 199 Z\n"},
        // Marked content reaches the device, balanced even without its EMC.
        TraceCase{"/Span BMC EMC EMC /P <</MCID 0>> BDC", "begin Span\nend\nbegin P\nend\n"},
        // Unknown operators inside BX/EX are skipped silently.
        TraceCase{"BX foo EX 0 0 1 1 re f", "fill nonzero rgb(0 0 0 1) M 0 200 L 1 200 L 1 199 L 0 199 Z\n"}));

TEST(Draw, ExtGStateSetsAlphaBlendAndLineStyle) {
  PdfBuilder builder;
  builder.add_page("/G1 gs 0 0 10 10 re f 0 0 m 5 5 l S",
                   "/MediaBox [0 0 200 200] /Resources << /ExtGState << /G1 << /ca 0.5 /CA 0.25 /BM /Multiply "
                   "/LW 3 /D [[2] 1] >> >> >>");
  const auto traced = trace_page(*builder.document());
  EXPECT_EQ(traced.text,
            "blend Multiply\n"
            "fill nonzero rgb(0 0 0 0.5) M 0 200 L 10 200 L 10 190 L 0 190 Z\n"
            "stroke w 3 cap 0 join 0 dash 2 phase 1 rgb(0 0 0 0.25) M 0 200 L 5 195\n");
}

TEST(Draw, FormIsClippedToItsBoxAndUsesItsMatrix) {
  PdfBuilder builder;
  const auto form = builder.add_stream("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 0 0] >>",
                                       "0 0 20 20 re f");
  builder.add_page(
      "/F1 Do", "/MediaBox [0 0 200 200] /Resources << /XObject << /F1 " + std::to_string(form.number) + " 0 R >> >>");
  const auto traced = trace_page(*builder.document());
  EXPECT_EQ(traced.text,
            "clip nonzero M 0 200 L 20 200 L 20 180 L 0 180 Z\n"
            "fill nonzero rgb(0 0 0 1) M 0 200 L 40 200 L 40 160 L 0 160 Z\n"
            "popclip\n");
}

TEST(Draw, TransparencyGroupFormGetsALayerOnlyWhenItNeedsOne) {
  PdfBuilder builder;
  const auto form =
      builder.add_stream("<< /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency >> >>", "0 0 1 1 re f");
  builder.add_page("/F1 Do /G1 gs /F1 Do", "/MediaBox [0 0 200 200] /Resources << /XObject << /F1 " +
                                               std::to_string(form.number) +
                                               " 0 R >> /ExtGState << /G1 << /ca 0.5 >> >> >>");
  const auto traced = trace_page(*builder.document());
  EXPECT_EQ(traced.text,
            "clip nonzero M 0 200 L 10 200 L 10 190 L 0 190 Z\n"
            "fill nonzero rgb(0 0 0 1) M 0 200 L 1 200 L 1 199 L 0 199 Z\n"
            "popclip\n"
            "clip nonzero M 0 200 L 10 200 L 10 190 L 0 190 Z\n"
            "group opacity 0.5 blend Normal\n"
            "fill nonzero rgb(0 0 0 1) M 0 200 L 1 200 L 1 199 L 0 199 Z\n"
            "popgroup\npopclip\n");
}

// The group's isolated and knockout entries reach the device, and either
// alone gives the form a layer of its own.
TEST(Draw, TransparencyGroupTellsTheDeviceWhetherItIsIsolatedOrKnockout) {
  const struct {
    const char* entries;
    const char* group;
  } cases[] = {
      {"/K true", "group opacity 1 blend Normal knockout\n"},
      {"/I true", "group opacity 1 blend Normal isolated\n"},
      {"/I true /K true", "group opacity 1 blend Normal isolated knockout\n"},
      {"/I false /K false", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    PdfBuilder builder;
    const auto form = builder.add_stream(
        std::string("<< /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency ") + c.entries + " >> >>",
        "0 0 1 1 re f");
    builder.add_page("/F1 Do", "/MediaBox [0 0 200 200] /Resources << /XObject << /F1 " + std::to_string(form.number) +
                                   " 0 R >> >>");
    const std::string group = c.group;
    EXPECT_EQ(trace_page(*builder.document()).text,
              "clip nonzero M 0 200 L 10 200 L 10 190 L 0 190 Z\n" + group +
                  "fill nonzero rgb(0 0 0 1) M 0 200 L 1 200 L 1 199 L 0 199 Z\n" +
                  (group.empty() ? "" : "popgroup\n") + "popclip\n");
  }
}

TEST(Draw, FormThatDrawsItselfStopsAtTheNestingLimit) {
  PdfBuilder builder;
  const auto form = builder.add_stream("<< /Subtype /Form /BBox [0 0 10 10] >>", "/F1 Do");
  cos::Dictionary dict = testkit::cos_dictionary("<< /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /F1 " +
                                                 std::to_string(form.number) + " 0 R >> >> >>");
  builder.set(form, cos::Object(cos::Stream(dict, base::to_vec("/F1 Do 0 0 1 1 re f"))));
  builder.add_page(
      "/F1 Do", "/MediaBox [0 0 200 200] /Resources << /XObject << /F1 " + std::to_string(form.number) + " 0 R >> >>");
  const auto traced = trace_page(*builder.document());
  EXPECT_TRUE(traced.balanced);
  bool limited = false;
  for (const Warning& w : traced.warnings) limited = limited || w.kind == Warning::Kind::SafetyLimit;
  EXPECT_TRUE(limited);
}

// A set cancel flag stops the run at its next look; a spent operator budget
// stops it with a warning. Either way the device is left balanced.
TEST(Draw, CancelFlagAndOperatorBudgetStopTheRun) {
  std::string content;
  for (int i = 0; i < 5000; ++i) content += "q 0 0 10 10 re W n 0 0 1 1 re f ";
  PdfBuilder builder;
  builder.add_page(content);
  const auto doc = builder.document();
  const Page& page = *doc->page(0);

  Settings cancelled;
  auto flag = std::make_shared<std::atomic<bool>>(true);
  cancelled.cancel = flag;
  Cache cache;
  Context context(*doc, page.initial_transform(), {0, 0, 200, 200}, cache, cancelled);
  TraceDevice device;
  draw_page_annotations(page, context, device);
  EXPECT_TRUE(context.cancelled());
  EXPECT_EQ(device.depth(), 0u);
  EXPECT_TRUE(device.enabled());
  EXPECT_EQ(device.lines().size(), 0u);

  Settings budget;
  budget.limits.operators = 100;
  const auto traced = trace_page(*doc, 0, budget);
  EXPECT_TRUE(traced.balanced);
  ASSERT_FALSE(traced.warnings.empty());
  EXPECT_EQ(traced.warnings.front().kind, Warning::Kind::SafetyLimit);
  // 100 operators: 16 rounds of six (a clip and a fill each), then four
  // that push a 17th clip; the 17 clips are closed at the end.
  EXPECT_EQ(std::count(traced.text.begin(), traced.text.end(), '\n'), 16 * 2 + 1 + 17);
}

TEST(Draw, HiddenOptionalContentDrawsNothingButKeepsState) {
  PdfBuilder builder;
  const auto on = builder.add("<< /Type /OCG /Name (on) >>");
  const auto off = builder.add("<< /Type /OCG /Name (off) >>");
  const auto any_off = builder.add("<< /Type /OCMD /OCGs [" + std::to_string(on.number) + " 0 R " +
                                   std::to_string(off.number) + " 0 R] /P /AllOn >>");
  const auto not_off = builder.add("<< /Type /OCMD /VE [/Not " + std::to_string(off.number) + " 0 R] >>");
  cos::Dictionary catalog = *builder.file().object(2)->as_dict();
  catalog.set("OCProperties",
              testkit::cos_object("<< /OCGs [" + std::to_string(on.number) + " 0 R " + std::to_string(off.number) +
                                  " 0 R] /D << /OFF [" + std::to_string(off.number) + " 0 R] >> >>"));
  builder.set(cos::ObjectId{2, 0}, cos::Object(catalog));
  builder.add_page(
      "/OC /On BDC 0 0 1 1 re f EMC /OC /Off BDC 1 0 0 rg 0 0 2 2 re f EMC 0 0 3 3 re f "
      "/OC /Both BDC 0 0 4 4 re f EMC /OC /NotOff BDC 0 0 5 5 re f EMC",
      "/MediaBox [0 0 200 200] /Resources << /Properties << /On " + std::to_string(on.number) + " 0 R /Off " +
          std::to_string(off.number) + " 0 R /Both " + std::to_string(any_off.number) + " 0 R /NotOff " +
          std::to_string(not_off.number) + " 0 R >> >>");
  const auto doc = builder.document();
  const auto traced = trace_page(*doc);
  EXPECT_EQ(traced.text,
            "begin OC\nfill nonzero rgb(0 0 0 1) M 0 200 L 1 200 L 1 199 L 0 199 Z\nend\n"
            "begin OC\nend\n"
            "fill nonzero rgb(1 0 0 1) M 0 200 L 3 200 L 3 197 L 0 197 Z\n"
            "begin OC\nend\n"
            "begin OC\nfill nonzero rgb(1 0 0 1) M 0 200 L 5 200 L 5 195 L 0 195 Z\nend\n");
  // The caller's layer states win over the document's configuration.
  Settings settings;
  settings.layers = std::make_shared<const std::vector<LayerState>>(
      std::vector<LayerState>{LayerState{off, true}, LayerState{on, false}});
  const auto switched = trace_page(*doc, 0, settings);
  EXPECT_EQ(switched.text,
            "begin OC\nend\n"
            "begin OC\nfill nonzero rgb(1 0 0 1) M 0 200 L 2 200 L 2 198 L 0 198 Z\nend\n"
            "fill nonzero rgb(1 0 0 1) M 0 200 L 3 200 L 3 197 L 0 197 Z\n"
            "begin OC\nend\n"
            "begin OC\nend\n");
}

}  // namespace
}  // namespace vl::interp
