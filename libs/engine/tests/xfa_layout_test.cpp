// Dynamic XFA forms laid out when they are opened: the pages and fields
// the template gives, the message that says so, appearances that show the
// data's values (dark pixels inside the widgets when pdftoppm and mutool
// draw the saved file), and no second layout when the saved file is opened again:
// its stored record gives the same report.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "cos/object_parser.hpp"
#include "engine/rendering.hpp"
#include "engine/xfa_values.hpp"
#include "engine_test_support.hpp"
#include "forms/read_fields.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "xfa/form.hpp"

namespace vl::engine {
namespace {

const std::string kPackets =
    "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\">"
    "<subform name=\"form1\" layout=\"tb\">"
    "<field name=\"agree\" w=\"40pt\" h=\"40pt\"><ui><checkButton size=\"40pt\"/></ui>"
    "<items><text>1</text><text>0</text></items></field>"
    "<field name=\"name\" w=\"300pt\" h=\"40pt\"><font size=\"30pt\"/><ui><textEdit/></ui></field>"
    "</subform></template>"
    "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><form1><agree>1</agree>"
    "<name>WWWWWW</name></form1></xfa:data></xfa:datasets></xdp:xdp>";

// The darkest grey level inside the rectangle (PDF points, y up) of a
// page drawn at 30 dpi.
int darkest(const base::ByteVec& ppm, const std::array<double, 4>& rect, double page_height) {
  // "P6", width, height and the largest value, then one blank and the pixels.
  std::istringstream header(std::string(ppm.begin(), ppm.begin() + std::min<std::size_t>(ppm.size(), 64)));
  std::string magic;
  int width = 0;
  int height = 0;
  int top = 0;
  header >> magic >> width >> height >> top;
  const std::size_t at = static_cast<std::size_t>(header.tellg()) + 1;
  const double scale = 30.0 / 72;
  int best = 255;
  for (int y = static_cast<int>((page_height - rect[3]) * scale) + 1; y < (page_height - rect[1]) * scale - 1; ++y) {
    for (int x = static_cast<int>(rect[0] * scale) + 1; x < rect[2] * scale - 1; ++x) {
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      const std::size_t p = at + (static_cast<std::size_t>(y) * width + x) * 3;
      best = std::min<int>(best, (ppm[p] + ppm[p + 1] + ppm[p + 2]) / 3);
    }
  }
  return best;
}

TEST(XfaLayoutOnOpen, LaysOutADynamicFormWithVisibleValues) {
  test::Opened o;
  test::open(o, test::dynamic_form(kPackets));
  EXPECT_EQ(o.session().form_messages(),
            std::vector<std::string>{"Dynamic XFA form laid out from its template: 1 page, 2 fields."});
  EXPECT_EQ(o.session().xfa_layout(), (Document::XfaLayoutReport{{}, 1, 2}));
  // Laid out here, with fields now: still a dynamic form.
  EXPECT_EQ(o.session().view().xfa, true);
  const cos::Document& doc = o.session().parsed()->document;
  ASSERT_TRUE(::vl::xfa::pdf::stored_layout_info(doc).has_value());
  const std::vector<forms::Field> fields = forms::read_fields(doc);
  ASSERT_EQ(fields.size(), 2U);
  const auto saved = o.engine.save_full_bytes(o.id).value();
  // Opened again: laid out already, nothing more to do; the stored record
  // gives the same report and kind.
  test::Opened again;
  test::open(again, saved);
  EXPECT_TRUE(again.session().form_messages().empty());
  EXPECT_EQ(again.session().xfa_layout(), o.session().xfa_layout());
  EXPECT_EQ(again.session().view().xfa, true);
  EXPECT_EQ(forms::read_fields(again.session().parsed()->document).size(), 2U);
  // Both peer renderers show the check mark and the text.
  testkit::ScratchDir dir;
  testkit::write_file(dir / "laid.pdf", *saved);
  std::vector<std::pair<std::string, base::ByteVec>> drawn;
  if (testkit::tool_available("pdftoppm")) {
    const auto pages = testkit::render_pages_at_30_dpi(dir / "laid.pdf", dir.path(), "p", 60);
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), 1U);
    drawn.emplace_back("pdftoppm", pages->front());
  }
  if (testkit::tool_available("mutool")) {
    const auto ran = testkit::run_tool(
        {"mutool", "draw", "-q", "-r", "30", "-o", (dir / "m.ppm").string(), (dir / "laid.pdf").string(), "1"});
    ASSERT_TRUE(ran.ok()) << ran.err;
    EXPECT_EQ(testkit::peer_complaints(ran.err), "");
    drawn.emplace_back("mutool", testkit::read_file(dir / "m.ppm"));
  }
  if (drawn.empty()) GTEST_SKIP() << "no pdftoppm or mutool";
  for (const auto& [renderer, page] : drawn) {
    for (const forms::Field& f : fields) {
      ASSERT_EQ(f.widgets.size(), 1U);
      EXPECT_LT(darkest(page, f.widgets[0].rect, 792), 128) << renderer << ": " << f.name;
    }
  }
}

// The laid-out clone, and on saving the replaced document and drawn
// parse, go to the function set for finished objects, held by nothing else.
TEST(XfaLayoutOnOpen, LeavesTheDocumentsItIsDoneWith) {
  std::vector<std::shared_ptr<const void>> left;
  test::Opened o;
  o.engine.set_leave_finished([&](std::shared_ptr<const void> object) {
    if (object) left.push_back(std::move(object));
  });
  test::open(o, test::dynamic_form(kPackets));
  ASSERT_EQ(left.size(), 1U);
  const auto saved = o.engine.save_full_bytes(o.id).value();
  ASSERT_TRUE(o.engine.mark_saved(o.id, saved, std::nullopt).ok());
  EXPECT_GE(left.size(), 3U);
  for (const std::shared_ptr<const void>& object : left) EXPECT_EQ(object.use_count(), 1);
  EXPECT_EQ(o.session().xfa_layout(), (Document::XfaLayoutReport{{}, 1, 2}));
}

TEST(XfaLayoutOnOpen, AFormThatCannotBeLaidOutIsKeptWithTheReason) {
  test::Opened o;
  test::open(o, test::dynamic_form("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><config/></xdp:xdp>"));
  EXPECT_EQ(o.session().form_messages(),
            std::vector<std::string>{
                "This dynamic XFA form could not be laid out: the XFA template could not be read: the XFA packets hold "
                "no template"});
  EXPECT_FALSE(::vl::xfa::pdf::stored_layout_info(o.session().parsed()->document).has_value());
  EXPECT_FALSE(o.session().xfa_layout().has_value());
}

TEST(XfaLayoutOnOpen, LaidOutMessageCountsAndWarnings) {
  ::vl::xfa::RenderOutcome one{{}, 1, 1, 0, {}};
  EXPECT_EQ(laid_out_message(one), "Dynamic XFA form laid out from its template: 1 page, 1 field.");
  ::vl::xfa::RenderOutcome more{{"a", "b"}, 3, 0, 0, {}};
  EXPECT_EQ(laid_out_message(more), "Dynamic XFA form laid out from its template: 3 pages, 0 fields. a; b.");
}

// A button's click event that submits the form gives its laid-out field a
// submit-form action to the target, which pdftk reads back as a push
// button; a click script on the same button still decides.
TEST(XfaLayoutOnOpen, SubmitButtonsSubmitToTheirTarget) {
  namespace ba = forms::button_actions;
  const struct {
    const char* event;
    std::optional<forms::ButtonAction> action;
  } table[] = {
      {"<submit format=\"xml\" target=\"mailto:\"/>", ba::SubmitForm{"mailto:"}},
      {"<submit target=\" mailto:forms@example.org \"/>", ba::SubmitForm{"mailto:forms@example.org"}},
      {"<submit target=\"https://example.org/in\"/>", ba::SubmitForm{"https://example.org/in"}},
      {"<submit/>", ba::SubmitForm{""}},
      {"<script> </script><submit target=\"mailto:x@example.org\"/>", ba::SubmitForm{"mailto:x@example.org"}},
      {"<script>xfa.host.print();</script><submit target=\"mailto:x@example.org\"/>", ba::Named{"Print"}},
      {"<script> </script>", std::nullopt},
  };
  for (const auto& c : table) {
    const std::string packets =
        "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
        "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\">"
        "<subform name=\"form1\" layout=\"tb\"><field name=\"EmailSubmitButton1\" w=\"100pt\" h=\"24pt\">"
        "<ui><button/></ui><caption><value><text>Send</text></value></caption><event activity=\"click\">" +
        std::string(c.event) + "</event></field></subform></template></xdp:xdp>";
    test::Opened o;
    test::open(o, test::dynamic_form(packets));
    const std::vector<forms::Field> fields = forms::read_fields(o.session().parsed()->document);
    ASSERT_EQ(fields.size(), 1U) << c.event;
    EXPECT_EQ(fields[0].kind, forms::FieldKind::PushButton) << c.event;
    EXPECT_EQ(fields[0].button_action, c.action) << c.event;
    if (!testkit::tool_available("pdftk")) continue;
    testkit::ScratchDir dir;
    testkit::write_file(dir / "form.pdf", *o.engine.save_full_bytes(o.id).value());
    const auto dumped = testkit::run_tool({"pdftk", (dir / "form.pdf").string(), "dump_data_fields"});
    ASSERT_TRUE(dumped.ok()) << dumped.err;
    EXPECT_NE(dumped.out.find("FieldType: Button"), std::string::npos) << dumped.out;
    EXPECT_NE(dumped.out.find("FieldFlags: 65536"), std::string::npos) << dumped.out;
  }
}

// Draws of arcs on a letter page whose content area is the whole page: a
// filled circle in the middle of a wide box, a thick quarter arc (from
// three o'clock counterclockwise to twelve) and a half ellipse below it.
const std::string kArcs =
    "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\">"
    "<subform name=\"form1\" layout=\"position\" w=\"612pt\" h=\"792pt\"><pageSet><pageArea>"
    "<contentArea x=\"0pt\" y=\"0pt\" w=\"612pt\" h=\"792pt\"/><medium stock=\"letter\" short=\"612pt\" "
    "long=\"792pt\"/>"
    "</pageArea></pageSet>"
    "<draw name=\"disc\" x=\"100pt\" y=\"100pt\" w=\"200pt\" h=\"100pt\"><value><arc circular=\"1\">"
    "<edge thickness=\"2pt\"/><fill><color value=\"0,0,0\"/></fill></arc></value></draw>"
    "<draw name=\"quarter\" x=\"100pt\" y=\"300pt\" w=\"200pt\" h=\"200pt\"><value>"
    "<arc startAngle=\"0\" sweepAngle=\"90\"><edge thickness=\"6pt\"/></arc></value></draw>"
    "<draw name=\"half\" x=\"350pt\" y=\"550pt\" w=\"200pt\" h=\"100pt\"><value>"
    "<arc startAngle=\"180\" sweepAngle=\"180\"><edge thickness=\"6pt\"/></arc></value></draw>"
    "</subform></template></xdp:xdp>";

// The arcs are drawn where their boxes put them, and only there, by both
// peer renderers from the saved file and by the file's render bytes, which
// `vellarin-cli render` draws: the laid-out page, not the empty one the
// file holds.
TEST(XfaLayoutOnOpen, ArcsAreDrawnInTheirBoxes) {
  test::Opened o;
  test::open(o, test::dynamic_form(kArcs));
  EXPECT_EQ(o.session().form_messages(),
            std::vector<std::string>{"Dynamic XFA form laid out from its template: 1 page, 0 fields."});
  const struct {
    const char* where;
    double x, y;  // from the page's top left, in points
    bool dark;
  } table[] = {
      {"the circle's centre", 200, 150, true},
      {"beside the circle, inside the box", 112, 150, false},
      {"the quarter's middle", 200 + 70.71, 400 - 70.71, true},
      {"the quarter's centre", 200, 400, false},
      {"the ellipse's other quarters", 200 - 70.71, 400 + 70.71, false},
      {"the half's bottom", 450, 650, true},
      {"the half's top", 450, 550, false},
  };
  testkit::ScratchDir dir;
  testkit::write_file(dir / "laid.pdf", *o.engine.save_full_bytes(o.id).value());
  testkit::write_file(dir / "drawn.pdf", *file_render_bytes(test::dynamic_form(kArcs), std::nullopt));
  std::vector<std::pair<std::string, base::ByteVec>> drawn;
  if (testkit::tool_available("mutool")) {
    for (const char* name : {"laid", "drawn"}) {
      const std::string picture = (dir / (std::string(name) + ".ppm")).string();
      const auto ran = testkit::run_tool(
          {"mutool", "draw", "-q", "-r", "30", "-o", picture, (dir / (std::string(name) + ".pdf")).string(), "1"});
      ASSERT_TRUE(ran.ok()) << ran.err;
      EXPECT_EQ(testkit::peer_complaints(ran.err), "");
      drawn.emplace_back(std::string("mutool, ") + name, testkit::read_file(picture));
    }
  }
  if (testkit::tool_available("pdftoppm")) {
    const auto pages = testkit::render_pages_at_30_dpi(dir / "laid.pdf", dir.path(), "p", 60);
    ASSERT_TRUE(pages.has_value());
    drawn.emplace_back("pdftoppm", pages->front());
  }
  if (drawn.empty()) GTEST_SKIP() << "no pdftoppm or mutool";
  for (const auto& [renderer, page] : drawn) {
    for (const auto& c : table) {
      const int level = darkest(page, {c.x - 8, 792 - c.y - 8, c.x + 8, 792 - c.y + 8}, 792);
      EXPECT_EQ(level < 128, c.dark) << renderer << ": " << c.where << " (" << level << ")";
    }
  }
}

// A drop-down list of a laid-out form shows its button at its right end,
// as XFA viewers draw it; a list box shows none; both peer renderers agree.
TEST(XfaLayoutOnOpen, ADropDownListShowsItsButton) {
  const auto choice = [](const char* name, const char* open) {
    return "<field name=\"" + std::string(name) + "\" w=\"150pt\" h=\"30pt\"><ui><choiceList" + open +
           "/></ui><items><text>One</text><text>Two</text></items></field>";
  };
  test::Opened o;
  test::open(o, test::dynamic_form("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
                                   "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" "
                                   "layout=\"tb\">" +
                                   choice("drop", "") + choice("list", " open=\"always\"") +
                                   "</subform></template></xdp:xdp>"));
  std::map<std::string, std::array<double, 4>> rects;
  for (const forms::Field& f : forms::read_fields(o.session().parsed()->document)) rects[f.name] = f.widgets.at(0).rect;
  ASSERT_EQ(rects.size(), 2U);
  testkit::ScratchDir dir;
  testkit::write_file(dir / "laid.pdf", *o.engine.save_full_bytes(o.id).value());
  std::vector<std::pair<std::string, base::ByteVec>> drawn;
  if (testkit::tool_available("mutool")) {
    const auto ran = testkit::run_tool(
        {"mutool", "draw", "-q", "-r", "30", "-o", (dir / "m.ppm").string(), (dir / "laid.pdf").string(), "1"});
    ASSERT_TRUE(ran.ok()) << ran.err;
    drawn.emplace_back("mutool", testkit::read_file(dir / "m.ppm"));
  }
  if (testkit::tool_available("pdftoppm")) {
    const auto pages = testkit::render_pages_at_30_dpi(dir / "laid.pdf", dir.path(), "p", 60);
    ASSERT_TRUE(pages.has_value());
    drawn.emplace_back("pdftoppm", pages->front());
  }
  if (drawn.empty()) GTEST_SKIP() << "no pdftoppm or mutool";
  for (const auto& [renderer, page] : drawn) {
    for (const auto& [name, r] : rects) {
      // Where the button's arrow is, half the widget's height in from its
      // right end.
      const double x = r[2] - (r[3] - r[1]) / 2;
      const double y = (r[1] + r[3]) / 2;
      const int level = darkest(page, {x - 6, y - 6, x + 6, y + 6}, 792);
      EXPECT_EQ(level < 128, name == "drop") << renderer << ": " << name << " (" << level << ")";
    }
  }
}

// A field whose validation says it must not be empty (nullTest "error")
// is laid out as a required field, as pdftk reads its flags; a warning or
// no test is not.
TEST(XfaLayoutOnOpen, AFieldThatMustBeFilledIsRequired) {
  const struct {
    const char* validate;
    bool required;
  } table[] = {
      {"<validate nullTest=\"error\"/>", true},
      {"<validate nullTest=\"warning\"/>", false},
      {"<validate nullTest=\"disabled\"/>", false},
      {"", false},
  };
  for (const auto& c : table) {
    test::Opened o;
    test::open(o, test::dynamic_form("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
                                     "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" "
                                     "layout=\"tb\"><field name=\"name\" w=\"150pt\" h=\"30pt\"><ui><textEdit/></ui>" +
                                     std::string(c.validate) + "</field></subform></template></xdp:xdp>"));
    const std::vector<forms::Field> fields = forms::read_fields(o.session().parsed()->document);
    ASSERT_EQ(fields.size(), 1U) << c.validate;
    EXPECT_EQ(fields[0].has_flag(forms::kFlagRequired), c.required) << c.validate;
    if (!testkit::tool_available("pdftk")) continue;
    testkit::ScratchDir dir;
    testkit::write_file(dir / "form.pdf", *o.engine.save_full_bytes(o.id).value());
    const auto dumped = testkit::run_tool({"pdftk", (dir / "form.pdf").string(), "dump_data_fields"});
    ASSERT_TRUE(dumped.ok()) << dumped.err;
    EXPECT_EQ(dumped.out.find("FieldFlags: 2\n") != std::string::npos, c.required) << dumped.out;
  }
}

}  // namespace
}  // namespace vl::engine
