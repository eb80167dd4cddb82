/*
 * Feeds short XML templates to parse_template and compares the resulting model tree, warnings and
 * errors. in_template wraps a fragment in a root subform, parse_ok parses it, and one_field picks
 * out the first child for the field checks. The tests move from finding the template, through the
 * node tree, page sets, occurrences and events, to the parts of a single field. Text without a
 * usable template is an error, while numbers out of range are adjusted or dropped, and oversized
 * lists or images leave a warning.
 */
#include <gtest/gtest.h>

#include <string>

#include "xfa/limits.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa::parse {
namespace {

constexpr std::string_view kTemplateNs = "http://www.xfa.org/schema/xfa-template/3.3/";

// root_content goes inside the root subform and template_extra beside it, as a later child of the
// template. The config element in front makes the parser look past a sibling to find the template.
std::string in_template(const std::string& root_content, const std::string& template_extra = "") {
  return "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><config/><template xmlns=\"" + std::string(kTemplateNs) +
         "\"><subform name=\"form1\">" + root_content + "</subform>" + template_extra + "</template></xdp:xdp>";
}

// As the failure is not fatal here, a failed parse gives an empty ParsedTemplate and the caller's
// comparisons report the rest.
ParsedTemplate parse_ok(const std::string& text) {
  auto parsed = parse_template(text);
  EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().fmt());
  return parsed.ok() ? std::move(parsed).value() : ParsedTemplate();
}

// std::get throws when the node holds another kind, which fails the test rather than reading the
// wrong record.
const model::Field& field_of(const model::Node& node) { return std::get<model::Field>(node.record); }

// The warnings are assigned, not appended, so one vector can serve several calls. The field is
// returned by value because the parsed tree ends with this function. A root without children gives
// a default Field.
model::Field one_field(const std::string& field_xml, std::vector<std::string>* warnings = nullptr) {
  ParsedTemplate t = parse_ok(in_template(field_xml));
  if (warnings != nullptr) *warnings = t.warnings;
  if (t.form.root.children.empty()) return {};
  return field_of(t.form.root.children[0]);
}

TEST(TemplateParser, RefusesWhatIsNotATemplate) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const std::string prefix = "the XFA template could not be read: ";
  const Case cases[] = {
      {"a document type declaration", "<!DOCTYPE t><template><subform/></template>",
       prefix + "template XML: a document type declaration is not allowed"},
      {"ill-formed XML", "<template><subform></template>", prefix + "template XML: line 1: "},
      {"no template", "<xdp><config/></xdp>", prefix + "no <template> element"},
      // Another namespace without a subform does not qualify.
      {"foreign template only", "<xdp><template xmlns=\"urn:other\"/></xdp>", prefix + "no <template> element"},
      // The template namespace qualifies even without a subform.
      {"no root subform", "<template xmlns=\"" + std::string(kTemplateNs) + "\"><pageSet/></template>",
       prefix + "the template has no root subform"},
  };
  for (const Case& c : cases) {
    auto parsed = parse_template(c.text);
    ASSERT_FALSE(parsed.ok()) << c.what;
    EXPECT_TRUE(parsed.error().is<Error::Template>()) << c.what;
    // Only the start is compared, so the ill-formed case fixes the line number but not the XML
    // parser's wording after it.
    EXPECT_TRUE(parsed.error().fmt().starts_with(c.error)) << c.what << ": " << parsed.error().fmt();
  }
}

TEST(TemplateParser, FindsTheTemplateInsideTheXdp) {
  // Both templates are in a foreign namespace. The first has no subform and is passed over; the
  // second qualifies through its subform.
  const ParsedTemplate t = parse_ok(
      "<xdp><template xmlns=\"urn:other\"><x/></template>"
      "<template xmlns=\"urn:other\"><subform name=\"found\"/></template></xdp>");
  EXPECT_EQ(t.form.root.base.name, "found");
}

TEST(TemplateParser, ReadsTheNodeTreeTo64Levels) {
  const auto nested = [](int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "<subform>";
    s += "<field name=\"deep\"/>";
    for (int i = 0; i < levels; ++i) s += "</subform>";
    return s;
  };
  // Follows the first child downwards and counts the steps. It gives the depth of a field, -1 when
  // another kind of node ends the chain, and 0 when the chain ends in an empty subform.
  const auto depth_of_field = [](const model::Subform& root) {
    const model::Subform* at = &root;
    int depth = 0;
    while (!at->children.empty()) {
      const model::Node& n = at->children[0];
      ++depth;
      if (n.kind() != model::NodeKind::Subform) return n.kind() == model::NodeKind::Field ? depth : -1;
      at = &std::get<model::Subform>(n.record);
    }
    return 0;  // dropped
  };
  // The field inside 63 subforms below the root sits at depth 64.
  EXPECT_EQ(depth_of_field(parse_ok(in_template(nested(63))).form.root), 64);
  // One more subform would put the field at depth 65. It is dropped, yet the parse still succeeds.
  EXPECT_EQ(depth_of_field(parse_ok(in_template(nested(64))).form.root), 0);
}

TEST(TemplateParser, ReadsKindsAndTheCommonPart) {
  const ParsedTemplate t = parse_ok(in_template(
      "<subformSet layout=\"row\"/><area x=\"1in\"><draw name=\"\" id=\"\"><value><text>hi</text></value></draw></area>"
      "<exclGroup layout=\"tb\"><field name=\"a\"/><draw/><field name=\"b\"/>"
      "<assist><toolTip> tip </toolTip></assist></exclGroup>"
      "<field colSpan=\"-1\"/><field colSpan=\"100\"/><field colSpan=\" +3 \" presence=\"hidden\"/><unknown/>"));
  const auto& c = t.form.root.children;
  // Seven elements give six children, because the unknown one makes no node.
  ASSERT_EQ(c.size(), 6u);
  // A subformSet becomes a Subform, but its layout attribute is not taken: "row" still gives Tb.
  EXPECT_EQ(std::get<model::Subform>(c[0].record).layout, model::Layout::Tb);
  const auto& area = std::get<model::Area>(c[1].record);
  // Lengths are held in points, so one inch is 72.
  EXPECT_EQ(area.base.x, 72);
  const auto& draw = std::get<model::Draw>(area.children[0].record);
  EXPECT_EQ(draw.base.name, std::nullopt);  // an empty name is no name
  EXPECT_EQ(draw.base.id, "");              // an empty id stays
  EXPECT_EQ(draw.value.as_text(), "hi");
  const auto& group = std::get<model::ExclGroup>(c[2].record);
  // The draw between the two fields is skipped, since the group holds fields only.
  ASSERT_EQ(group.fields.size(), 2u);
  EXPECT_EQ(group.fields[1].base.name, "b");
  EXPECT_EQ(group.tool_tip, "tip");
  EXPECT_EQ(group.layout, model::Layout::Tb);
  // Column spans are kept from 1 to 64: -1 becomes 1 and 100 becomes 64. Spaces and a plus sign
  // around a number are accepted.
  EXPECT_EQ(c[3].base().col_span, 1u);
  EXPECT_EQ(c[4].base().col_span, 64u);
  EXPECT_EQ(c[5].base().col_span, 3u);
  EXPECT_EQ(c[5].base().presence, model::Presence::Hidden);
}

TEST(TemplateParser, ReadsPageSets) {
  const ParsedTemplate t = parse_ok(in_template(
      "<pageSet><pageArea name=\"first\"/></pageSet>"
      "<pageSet><pageArea name=\"p1\"><medium short=\"8.5in\" long=\"11in\" orientation=\"landscape\"/>"
      "<contentArea x=\"10\" y=\"20\" w=\"5000\" h=\"-4\"/><occur max=\"3\"/><draw name=\"fixed\"/></pageArea>"
      "<pageSet><pageArea/></pageSet></pageSet>"));
  ASSERT_TRUE(t.form.root.page_set.has_value());
  const auto& pages = *t.form.root.page_set;  // the second page set replaces the first
  // The area in the nested page set joins the same flat list, after the outer one.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].name, "p1");
  // 8.5 inches are 612 points and 11 inches are 792. Landscape makes the long side the width.
  EXPECT_EQ(pages[0].width, 792);
  EXPECT_EQ(pages[0].height, 612);
  // The width of 5000 comes out as the page's 792, and the height of -4 as 1.
  EXPECT_EQ(pages[0].content_areas, (std::vector{layout::Rect::make(10, 20, 792, 1)}));
  EXPECT_EQ(pages[0].max_occur, 3u);
  ASSERT_EQ(pages[0].content.size(), 1u);
  EXPECT_EQ(pages[0].content[0].base().name, "fixed");
  // The nested page set's area, without medium or content areas.
  EXPECT_EQ(pages[1].content_areas, (std::vector{layout::Rect::make(0, 0, 612, 792)}));
  // No occur element: one page, as for a subform.
  EXPECT_EQ(pages[1].max_occur, 1u);
  EXPECT_EQ(pages[1].name, std::nullopt);
  // The template's own page set serves a root without one.
  const ParsedTemplate outer = parse_ok(in_template("", "<pageSet><pageArea name=\"outer\"/></pageSet>"));
  ASSERT_TRUE(outer.form.root.page_set.has_value());
  EXPECT_EQ((*outer.form.root.page_set)[0].name, "outer");
}

TEST(TemplateParser, ReadsOccurrences) {
  struct Case {
    const char* occur;
    std::optional<std::uint32_t> max;
    std::uint32_t min;
    std::uint32_t initial;
  };
  // A missing initial follows min, and both min and max stop at 1000. A max below min is raised to
  // it, so min 2 with max 1 gives 2 and 2. An initial above max is lowered, so 9 becomes 4. A min
  // that is not a number counts as 1.
  const Case cases[] = {
      {"", 1, 1, 1},                                // no occur element
      {"<occur min=\"3\"/>", 3, 3, 3},              // max follows min
      {"<occur max=\"-1\"/>", std::nullopt, 1, 1},  // unbounded
      {"<occur min=\"5000\"/>", 1000, 1000, 1000},
      {"<occur min=\"2\" max=\"1\"/>", 2, 2, 2},
      {"<occur min=\"0\" max=\"4\" initial=\"9\"/>", 4, 0, 4},
      {"<occur min=\"x\" max=\"2\"/>", 2, 1, 1},
  };
  for (const Case& c : cases) {
    const model::Subform root = parse_ok(in_template("<subform>" + std::string(c.occur) + "</subform>")).form.root;
    // at(0) throws if the subform was not read, where an index would be undefined behaviour.
    const model::Occur& o = std::get<model::Subform>(root.children.at(0).record).occur;
    EXPECT_EQ(o.max, c.max) << c.occur;
    EXPECT_EQ(o.min, c.min) << c.occur;
    EXPECT_EQ(o.initial, c.initial) << c.occur;
  }
}

TEST(TemplateParser, ReadsEventsAndScripts) {
  std::string events =
      "<event><script>  one  </script></event><event activity=\"exit\"/>"
      "<event activity=\"change\"><script contentType=\"application/X-JAVASCRIPT\">two</script></event>";
  // With the three events above this makes 73, so the limit of 64 is passed while the ones
  // compared below stay in front.
  for (int i = 0; i < 70; ++i) events += "<event><script>x</script></event>";
  const model::Subform root = parse_ok(in_template(events)).form.root;
  // 64 events examined, one without a script skipped.
  ASSERT_EQ(root.events.size(), 63u);
  // An event without an activity counts as "click" and a script without a content type as
  // FormCalc. Script text is trimmed, and the content type of the next one matches regardless of
  // case.
  EXPECT_EQ(root.events[0], (model::Script{"click", "one", model::Language::FormCalc}));
  EXPECT_EQ(root.events[1], (model::Script{"change", "two", model::Language::JavaScript}));
}

TEST(TemplateParser, ListsFieldsShowingPageNumbers) {
  const std::string ready = "<event activity=\"ready\" ref=\"$layout\"><script>";
  const ParsedTemplate t =
      parse_ok(in_template("<field id=\"n\">" + ready +
                               "this.rawValue = xfa.layout.page(this)</script></event></field>"
                               "<field>" +
                               ready +
                               "xfa.layout.page(this)</script></event></field>"
                               "<subform><field id=\"c\">" +
                               ready +
                               "xfa.layout.page(this) + xfa.layout.pageCount()</script></event></field></subform>"
                               "<draw id=\"d\">" +
                               ready + "xfa.layout.page(this)</script></event></draw>",
                           "") +
               "");
  // The flag is true when the script also asks for the page count. Fields are listed by id, so the
  // one without an id is left out, as is the draw, while a field inside a nested subform is found.
  EXPECT_EQ(t.form.page_number_fields, (std::vector<model::PageNumberField>{{"n", false}, {"c", true}}));
}

TEST(FieldReader, ReadsUiItemsAndScripts) {
  const model::Field f = one_field(
      "<field name=\"f\" access=\"readOnly\"><ui><picture> date{MM/DD/YYYY} </picture>"
      "<checkButton size=\"10pt\" shape=\"round\"><border><edge/></border><margin topInset=\"2\"/></checkButton></ui>"
      "<caption placement=\"top\" reserve=\"-1\"><value><text>Cap</text></value></caption>"
      "<value><text maxChars=\"0\">v</text></value>"
      "<calculate><script contentType=\"application/x-javascript\">1+1</script></calculate>"
      "<validate><message><text>plain</text><text name=\"scriptTest\"> bad </text></message>"
      "<script>x</script></validate></field>");
  EXPECT_EQ(f.ui, model::UiKind::CheckButton);  // the picture before it does not count
  EXPECT_EQ(f.picture, "date{MM/DD/YYYY}");
  EXPECT_EQ(f.check_size, 10);
  EXPECT_TRUE(f.round);
  EXPECT_TRUE(f.ui_border.has_value());
  EXPECT_EQ(f.ui_margin.top, 2);
  EXPECT_EQ(f.access, model::Access::ReadOnly);
  ASSERT_TRUE(f.caption.has_value());
  EXPECT_EQ(f.caption->placement, model::CaptionPlacement::Top);
  // A negative reserve counts as not given, and so does the maxChars of 0 below.
  EXPECT_EQ(f.caption->reserve, std::nullopt);
  EXPECT_EQ(f.caption->value.as_text(), "Cap");
  EXPECT_EQ(f.max_chars, std::nullopt);
  // The activity comes from the enclosing element, calculate or validate, as these scripts have no
  // event around them.
  EXPECT_EQ(f.calculate, (model::Script{"calculate", "1+1", model::Language::JavaScript}));
  EXPECT_EQ(f.validate->activity, "validate");
  // The text named scriptTest wins over the unnamed one before it, and is trimmed.
  EXPECT_EQ(f.validation_message, "bad");
}

TEST(FieldReader, ReadsChoiceListSettings) {
  struct Case {
    const char* ui;
    bool open, multi, entry;
  };
  // multiSelect sets both open and multi, while always sets open alone. The textEdit row shows
  // that the same attributes have no effect on another widget.
  const Case cases[] = {
      {"<choiceList open=\"multiSelect\" textEntry=\"1\"/>", true, true, true},
      {"<choiceList open=\"always\"/>", true, false, false},
      {"<choiceList/>", false, false, false},
      {"<textEdit open=\"always\" textEntry=\"1\"/>", false, false, false},
  };
  for (const Case& c : cases) {
    const model::Field f = one_field("<field><ui>" + std::string(c.ui) + "</ui></field>");
    EXPECT_EQ(f.list_open, c.open) << c.ui;
    EXPECT_EQ(f.multi_select, c.multi) << c.ui;
    EXPECT_EQ(f.text_entry, c.entry) << c.ui;
  }
  // Either the widget or the type of the value is enough to make a field numeric.
  EXPECT_EQ(one_field("<field><ui><numericEdit/></ui></field>").numeric, true);
  EXPECT_EQ(one_field("<field><value><decimal>1</decimal></value></field>").numeric, true);
  EXPECT_EQ(one_field("<field><ui><someday/></ui></field>").ui, model::UiKind::Unknown);
}

TEST(FieldReader, ReadsItemListsWithinTheLimit) {
  model::Field f = one_field(
      "<field><items><text>A</text><!-- c --><text>B</text><x>C</x></items>"
      "<items save=\"1\"><text>1</text></items></field>");
  // The comment is skipped, but the x element counts as an item like the text elements.
  EXPECT_EQ(f.display_items, (std::vector<std::string>{"A", "B", "C"}));
  // The save list is shorter than the display list, so positions 1 and 2 are filled with the
  // display texts. This keeps both lists the same length for lookup by index.
  EXPECT_EQ(f.save_items, (std::vector<std::string>{"1", "B", "C"}));

  std::string many = "<items>";
  for (int i = 0; i < 1500; ++i) many += "<text>" + std::to_string(i) + "</text>";
  many += "</items>";
  std::vector<std::string> warnings;
  f = one_field("<field name=\"list\">" + many + "</field>", &warnings);
  EXPECT_EQ(f.display_items.size(), 1000u);
  // The second "list" in the message is the field's name; a field without one gets the general
  // wording below.
  EXPECT_EQ(warnings, std::vector<std::string>{"the choice list list has more than 1000 items; the rest are left out"});
  one_field("<field>" + many + "</field>", &warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{"a choice list has more than 1000 items; the rest are left out"});
  // With 100 warnings listed, no more are added.
  std::string fields;
  // Each field gives one warning, so 101 fields go one past the cap.
  for (int i = 0; i < 101; ++i) fields += "<field>" + many + "</field>";
  EXPECT_EQ(parse_ok(in_template(fields)).warnings.size(), 100u);
}

TEST(FieldReader, ReadsBordersAndEdges) {
  // The border is copied out because the parsed template ends with the lambda.
  const auto border = [](const std::string& inner) {
    const auto t = parse_ok(in_template("<draw><border>" + inner + "</border></draw>"));
    return *t.form.root.children.at(0).base().border;
  };
  const model::Border three = border("<edge thickness=\"1\"/><edge thickness=\"2\"/><edge thickness=\"3\"/>");
  EXPECT_EQ(three.edges[0].thickness, 1);
  EXPECT_EQ(three.edges[1].thickness, 2);
  EXPECT_EQ(three.edges[2].thickness, 3);
  // With three edges given, the fourth repeats the second, not the last one.
  EXPECT_EQ(three.edges[3].thickness, 2);
  const model::Border five = border("<edge/><edge/><edge/><edge thickness=\"4\"/><edge thickness=\"5\"/>");
  // The fourth edge is taken as given and the fifth is ignored.
  EXPECT_EQ(five.edges[3].thickness, 4);
  const model::Border odd = border(
      "<edge thickness=\"-2\" stroke=\"dashDot\"><color value=\"0,0,255\"/></edge>"
      "<edge stroke=\"wavy\"/><fill presence=\"hidden\"/>");
  // A negative thickness becomes 0. Colour parts are divided by 255, so 0,0,255 gives 0, 0, 1.
  // dashDot is read as Dashed, an unknown stroke as Solid, and a hidden fill as no fill.
  EXPECT_EQ(odd.edges[0].thickness, 0);
  EXPECT_EQ(odd.edges[0].stroke, model::Stroke::Dashed);
  EXPECT_EQ(odd.edges[0].color, (model::Color{0, 0, 1}));
  EXPECT_EQ(odd.edges[1].stroke, model::Stroke::Solid);
  EXPECT_EQ(odd.fill, std::nullopt);
  // A fill without a colour is white.
  EXPECT_EQ(border("<fill/>").fill, (model::Color{1, 1, 1}));
}

TEST(FieldReader, ReadsValuesOfEveryKind) {
  std::vector<std::string> warnings;
  // Each call replaces the warnings with those of its own parse, so a check on them speaks for the
  // latest call.
  const auto value = [&](const std::string& inner) {
    return one_field("<field><value>" + inner + "</value></field>", &warnings).value;
  };
  // The unknown element is passed over for the next one, and the spaces in the text are kept.
  EXPECT_EQ(value("<unknown>x</unknown><text> t </text>").as_text(), " t ");
  EXPECT_EQ(value("<date>2024-03-07</date>").as_text(), "2024-03-07");
  // The index is the position in the content variant, 2 for rich text and 5 for a rectangle
  // further down, so reordering its alternatives breaks these checks.
  EXPECT_EQ(value("<exData contentType=\"text/html\"><p>r</p></exData>").content.index(), 2u);
  EXPECT_EQ(value("<exData>plain</exData>").as_text(), "plain");
  EXPECT_EQ(value("<line slope=\"/\"><edge thickness=\"2\"/></line>"),
            (model::Value{model::LineValue{model::Edge{2, {}, model::Presence::Visible, model::Stroke::Solid}, true}}));
  EXPECT_EQ(value("<rectangle><fill/></rectangle>").content.index(), 5u);
  // White space inside the base64 is ignored: "iVBORw==" gives the four bytes 89 50 4E 47.
  EXPECT_EQ(value("<image contentType=\"image/png\">iVBO\n Rw==</image>"),
            (model::Value{model::ImageData{{0x89, 0x50, 0x4E, 0x47}, "image/png"}}));
  // With transferEncoding "none" the characters are the data themselves, again without their white
  // space.
  EXPECT_EQ(value("<image transferEncoding=\"none\">a b\tc</image>"),
            (model::Value{model::ImageData{base::to_vec("abc"), ""}}));
  EXPECT_TRUE(warnings.empty());
  // Bits left over in the last digit are refused.
  EXPECT_EQ(value("<image>iVBORx==</image>"), model::Value{});
  EXPECT_EQ(warnings, std::vector<std::string>{"an image's base64 data could not be decoded; it is left out"});
  // The length of the base64 text is what is limited. Going past it gives the size warning rather
  // than the decoding one, and the value stays empty.
  EXPECT_EQ(value("<image>" + std::string(kMaxImageBase64 + 4, 'A') + "</image>"), model::Value{});
  EXPECT_EQ(warnings, std::vector<std::string>{"an image is larger than 32 MB; it is left out"});
}

}  // namespace
}  // namespace vl::xfa::parse
