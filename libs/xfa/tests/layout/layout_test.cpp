/*
 * Lays out small XFA forms from text and checks the pages, painted items, widgets and warnings
 * that come out. The helpers assemble the XML; run parses the same text once as a template and
 * once as data and passes both to lay_out, while widgets and texts collect results in page and
 * item order. Positions are in points from the top left, and without a page set the content starts
 * at 36, 36. Many expected numbers build on that margin and on the heights of the blocks placed
 * before.
 */
#include <gtest/gtest.h>

#include <string>

#include "xfa/data.hpp"
#include "xfa/layout.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa::layout {
namespace {

// Wraps root in a subform named form1, so test data must use form1 as its outer element to match.
// Empty data leaves out the datasets packet altogether instead of writing an empty one.
std::string xdp(const std::string& root, const std::string& data = "", const std::string& root_attrs = "") {
  std::string text =
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
      "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" " +
      root_attrs + ">" + root + "</subform></template>";
  if (!data.empty()) {
    text += "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data>" + data +
            "</xfa:data></xfa:datasets>";
  }
  return text + "</xdp:xdp>";
}

base::Result<Layout, Error> run(const std::string& text) {
  auto parsed = parse::parse_template(text);
  if (!parsed.ok()) return base::err(parsed.error());
  // The data is optional and handed over as a pointer, null when there is none. It is a local, so
  // it lives just until lay_out has returned.
  const auto data = data::parse_data(text);
  return lay_out(std::move(parsed->form), data ? &*data : nullptr);
}

// A failed layout is recorded as a test failure and the test goes on with an empty Layout, so size
// assertions should come before indexing into pages.
Layout run_ok(const std::string& text) {
  auto l = run(text);
  EXPECT_TRUE(l.ok()) << (l.ok() ? "" : l.error().fmt());
  return l.ok() ? std::move(l).value() : Layout{};
}

// The pointers refer to widgets held by the layout, so the layout must outlive the returned list.
std::vector<const FieldWidget*> widgets(const Layout& l) {
  std::vector<const FieldWidget*> out;
  for (const Page& p : l.pages) {
    for (const Item& i : p.items) {
      if (const auto* f = std::get_if<FieldItem>(&i)) out.push_back(f->widget.get());
    }
  }
  return out;
}

std::vector<std::string> texts(const Page& p) {
  std::vector<std::string> out;
  for (const Item& i : p.items) {
    if (const auto* t = std::get_if<TextItem>(&i)) out.push_back(t->run.text);
  }
  return out;
}

// The text goes into the XML as it is; markup characters in it would have to be escaped by the
// caller.
std::string draw(const std::string& text, const std::string& attrs = "") {
  return "<draw " + attrs + "><value><text>" + text + "</text></value></draw>";
}

// The content area is 100pt high and as wide as the page. Tests give each area its own width and
// then tell from a page's width which area made it.
std::string page_area(double width, const std::string& occur = "") {
  return "<pageArea><contentArea x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "pt\" h=\"100pt\"/>" + occur +
         "<medium short=\"" + std::to_string(width) + "pt\" long=\"200pt\"/></pageArea>";
}

// 612 by 792 points is 8.5 by 11 inches, and 36 is a margin of half an inch. The baseline is given
// as a range, so the test does not hang on the exact ascent of the default font.
TEST(XfaLayout, WithoutAPageSetPagesAreLetter) {
  const Layout l = run_ok(xdp(draw("Hello"), "", "layout=\"tb\""));
  ASSERT_EQ(l.pages.size(), 1U);
  EXPECT_EQ(l.pages[0].width, 612);
  EXPECT_EQ(l.pages[0].height, 792);
  ASSERT_EQ(l.pages[0].items.size(), 1U);
  const text::Run& r = std::get<TextItem>(l.pages[0].items[0]).run;
  EXPECT_EQ(r.x, 36);
  EXPECT_GT(r.baseline, 36);
  EXPECT_LT(r.baseline, 36 + 11.5);
  EXPECT_EQ(r.font.family, text::Family::Courier);
}

TEST(XfaLayout, PageAreasAreUsedInTurn) {
  // Each block fills its content area, so every block makes a page.
  std::string blocks;
  // Two blocks of 90pt can't share a content area of 100pt, so five blocks make five pages.
  for (int i = 0; i < 5; ++i) blocks += draw("x", "h=\"90pt\"");
  // An area without an occur element serves one page before the next takes over, and the last area
  // repeats once the list is used up. An unlimited area is not left at all, so the 400pt one stays
  // unused.
  struct Case {
    const char* what;
    std::string page_set;
    std::vector<double> widths;
  } cases[] = {
      {"no occur: the last area makes every later page",
       "<pageSet>" + page_area(300) + page_area(400) + "</pageSet>",
       {300, 400, 400, 400, 400}},
      {"max 2, then max 1",
       "<pageSet>" + page_area(300, "<occur max=\"2\"/>") + page_area(400) + "</pageSet>",
       {300, 300, 400, 400, 400}},
      {"unlimited first area",
       "<pageSet>" + page_area(300, "<occur max=\"-1\"/>") + page_area(400) + "</pageSet>",
       {300, 300, 300, 300, 300}},
  };
  for (const Case& c : cases) {
    const Layout l = run_ok(xdp(c.page_set + blocks, "", "layout=\"tb\""));
    std::vector<double> widths;
    for (const Page& p : l.pages) widths.push_back(p.width);
    EXPECT_EQ(widths, c.widths) << c.what;
  }
}

TEST(XfaLayout, BlocksFitWithinTheTolerance) {
  // The area is 100pt high and the first block takes 50. A total of 100.01 still fits and 100.02
  // does not. A block of 200pt fits on no page, yet it is placed on the second one and makes no
  // further pages.
  const std::pair<const char*, std::size_t> cases[] = {{"50.01pt", 1}, {"50.02pt", 2}, {"200pt", 2}};
  for (const auto& [second, pages] : cases) {
    const Layout l = run_ok(xdp("<pageSet>" + page_area(300) + "</pageSet>" + draw("a", "h=\"50pt\"") +
                                    draw("b", "h=\"" + std::string(second) + "\""),
                                "", "layout=\"tb\""));
    EXPECT_EQ(l.pages.size(), pages) << second;
  }
}

TEST(XfaLayout, BreaksMakePagesOnlyAfterContent) {
  const std::string before = "<subform layout=\"tb\"><breakBefore targetType=\"pageArea\"/>" + draw("a") + "</subform>";
  const std::string after = "<subform layout=\"tb\"><breakAfter targetType=\"pageArea\"/>" + draw("b") + "</subform>";
  // The first page is still empty when the break comes, so no page is added. With a draw ahead of
  // it, as in the last check, the same break makes a second page.
  EXPECT_EQ(run_ok(xdp(before, "", "layout=\"tb\"")).pages.size(), 1U);
  // The break follows content, so it opens a page even though nothing comes after it.
  EXPECT_EQ(run_ok(xdp(after, "", "layout=\"tb\"")).pages.size(), 2U);
  EXPECT_EQ(run_ok(xdp(draw("x") + before, "", "layout=\"tb\"")).pages.size(), 2U);
}

// The page and object limits end the flow where they are reached: what was
// placed stays, and the last warning says why the rest is missing. The
// measure budget still refuses the form.
TEST(XfaLayout, LimitsEndTheLayoutWithTheirMessages) {
  // A 700pt draw leaves no room for a second one on a 792pt page, so draws and pages match one to
  // one. The draws are equally long as text, so cutting the string to size / 501 * 500 below
  // leaves exactly 500 whole ones.
  std::string many_pages;
  for (int i = 0; i < 501; ++i) many_pages += draw("p", "h=\"700pt\"");
  // 125,000 bordered draws inside one block: five items each.
  const std::string items =
      "<subform layout=\"tb\" h=\"10pt\"><subform name=\"a\" layout=\"tb\"><occur max=\"50\" initial=\"50\"/>"
      "<subform name=\"b\" layout=\"tb\"><occur max=\"50\" initial=\"50\"/>"
      "<subform name=\"c\" layout=\"tb\"><occur max=\"50\" initial=\"50\"/>"
      "<draw w=\"1pt\" h=\"1pt\"><border><edge/><fill/></border><value><rectangle/></value></draw>"
      "</subform></subform></subform></subform>";
  const std::string big_text = draw(std::string(1'048'576, 'a'));
  struct Case {
    const char* what;
    std::string text;
    std::string error;  // empty: lays out
    std::string stop;   // the last warning when a limit cut the flow
    // Checked for forms that lay out; refused ones leave it at 0.
    std::size_t pages = 0;
  } cases[] = {
      {"501 pages", xdp(many_pages, "", "layout=\"tb\""), "",
       "the form lays out to more than 500 pages; what follows is left out", 500},
      {"500 pages", xdp(many_pages.substr(0, many_pages.size() / 501 * 500), "", "layout=\"tb\""), "", "", 500},
      {"too many items", xdp(items, "", "layout=\"tb\""), "",
       "the form has too many objects to lay out; what follows is left out", 1},
      // The characters set count: a 1 MiB text measured and then placed.
      {"1 MiB draw", xdp(big_text, "", "layout=\"tb\""), "the form is nested too deeply to lay out", "", 0},
      {"512 KiB draw", xdp(draw(std::string(524'288, 'a')), "", "layout=\"tb\""), "", "", 1},
  };
  for (const Case& c : cases) {
    // Uses run and not run_ok, because one case is expected to be refused.
    const auto l = run(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(l.ok()) << c.what << ": " << l.error().fmt();
      EXPECT_EQ(l->pages.size(), c.pages) << c.what;
      // Other warnings may come earlier; the one about a limit has to be the last.
      EXPECT_EQ(l->warnings.empty() ? "" : l->warnings.back(), c.stop) << c.what;
      if (!c.stop.empty()) {
        std::uint64_t items_placed = 0;
        for (const Page& p : l->pages) items_placed += p.items.size();
        EXPECT_GT(items_placed, 0U) << c.what;
        EXPECT_LE(items_placed, kMaxObjects) << c.what;
      }
    } else {
      ASSERT_FALSE(l.ok()) << c.what;
      EXPECT_EQ(l.error().fmt(), c.error) << c.what;
      // The refusal must come as a plain message, not as another kind of error that happens to
      // print the same text.
      EXPECT_TRUE(l.error().is<Error::Message>()) << c.what;
    }
  }
}

TEST(XfaLayout, InstancesFollowTheDataWithinBounds) {
  // Each record holds its own number, so a widget's value tells which record it was bound to.
  const auto records = [](int n) {
    std::string out = "<form1>";
    for (int i = 0; i < n; ++i) out += "<item><v>" + std::to_string(i) + "</v></item>";
    return out + "</form1>";
  };
  // A row is one subform per instance whatever its own layout: flowing,
  // a row left to right, of a fixed height, or positioned.
  const auto item = [](const std::string& occur, const std::string& layout = "layout=\"tb\"") {
    return "<subform name=\"item\" " + layout + ">" + occur +
           "<field name=\"v\" w=\"20pt\" h=\"1pt\"><ui><textEdit/></ui></field></subform>";
  };
  // The instance count is the number of records, cut off at max. Without an occur element max is
  // 1, so 5 records give one row, and without data the initial count decides.
  struct Case {
    const char* what;
    std::string occur;
    int records;
    std::size_t instances;
    std::string layout = "layout=\"tb\"";
    std::string root = "layout=\"tb\"";
  } cases[] = {
      {"80 records", "<occur max=\"-1\"/>", 80, 80},
      {"80 records, max 200", "<occur max=\"200\"/>", 80, 80},
      {"2 records, lr-tb", "<occur max=\"10\"/>", 2, 2, "layout=\"lr-tb\""},
      {"2 records, tb of a fixed height", "<occur max=\"10\"/>", 2, 2, "layout=\"tb\" h=\"10pt\""},
      {"2 records, positioned", "<occur max=\"10\"/>", 2, 2, ""},
      {"3 records, lr-tb in a table", "<occur max=\"10\"/>", 3, 3, "layout=\"lr-tb\"", "layout=\"table\""},
      {"max 3, 5 records", "<occur max=\"3\"/>", 5, 3},
      {"no data: the initial count", "<occur max=\"-1\" initial=\"2\"/>", 0, 2},
      {"max 1 ignores the data", "", 5, 1},
  };
  for (const Case& c : cases) {
    const Layout l = run_ok(xdp(item(c.occur, c.layout), c.records > 0 ? records(c.records) : "", c.root));
    const auto w = widgets(l);
    ASSERT_EQ(w.size(), c.instances) << c.what;
    // One below the other, each instance a block of its own.
    for (std::size_t i = 1; i < w.size(); ++i) {
      // Heights can be compared within one page alone, since y starts again at the top of the
      // next; layouts of several pages are therefore let through.
      EXPECT_TRUE(w[i]->rect.y > w[i - 1]->rect.y || l.pages.size() > 1) << c.what << " " << i;
    }
    EXPECT_EQ(l.field_count, c.instances) << c.what;
    // Instances take the records in order. With max 3 and 5 records the last path is
    // form1[0].item[2].v[0] with the value 2, and the other records get no widget. Paths are
    // numbered the same way when there is no data.
    EXPECT_EQ(w.back()->data_path, "form1[0].item[" + std::to_string(c.instances - 1) + "].v[0]") << c.what;
    if (c.records > 0) {
      EXPECT_EQ(w.back()->value, std::to_string(c.instances - 1)) << c.what;
    }
  }
}

TEST(XfaLayout, WidgetNamesTakeTheNextFreeSuffix) {
  const auto field = [](const std::string& name) {
    return "<field name=\"" + name + "\" w=\"50pt\" h=\"20pt\"><ui><textEdit/></ui></field>";
  };
  const Layout l = run_ok(
      xdp(field("Name_2") + field("Name") + field("Name") + field("a.b") + field("Name_2"), "", "layout=\"tb\""));
  std::vector<std::string> names;
  for (const FieldWidget* w : widgets(l)) names.push_back(w->name);
  // Suffixes start at 2 and skip names already in use. The second Name finds Name_2 taken and
  // becomes Name_3, and the repeated Name_2 is treated as a whole name and becomes Name_2_2. The
  // dot in a.b turns into an underscore.
  EXPECT_EQ(names, (std::vector<std::string>{"Name_2", "Name", "Name_3", "a_b", "Name_2_2"}));
}

TEST(XfaLayout, PageNumbersAndCountsAreFilledIn) {
  // The spans point by id at the hidden fields defined below, whose ready scripts ask for the page
  // number and the page count. At 700pt high, each copy lands on a page of its own.
  const std::string numbers =
      "<draw h=\"700pt\"><value><exData contentType=\"text/html\"><body xmlns=\"http://www.w3.org/1999/xhtml\"><p>"
      "<span xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:embed=\"#pn\" xfa:embedType=\"uri\"/>/"
      "<span xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:embed=\"#pc\" xfa:embedType=\"uri\"/>"
      "</p></body></exData></value></draw>";
  const std::string fields =
      "<field id=\"pn\" name=\"n\" access=\"nonInteractive\" presence=\"hidden\"><event activity=\"ready\"><script>"
      "xfa.layout.page(this)</script></event></field>"
      "<field id=\"pc\" name=\"c\" access=\"nonInteractive\" presence=\"hidden\"><event activity=\"ready\"><script>"
      "xfa.layout.pageCount()</script></event></field>";
  const Layout l = run_ok(xdp(fields + numbers + numbers + numbers, "", "layout=\"tb\""));
  ASSERT_EQ(l.pages.size(), 3U);
  for (std::size_t i = 0; i < 3; ++i) {
    std::string shown;
    // The runs are joined because the numbers and the slash need not be in one run. Page 1 has to
    // show 1/3, a total that is not known until the whole form has been laid out.
    for (const std::string& t : texts(l.pages[i])) shown += t;
    EXPECT_EQ(shown, std::to_string(i + 1) + "/3") << i;
  }
}

TEST(XfaLayout, WarningsAreListedOnceAndAtMostAHundred) {
  std::string fields;
  for (int i = 0; i < 120; ++i) {
    fields += "<field name=\"P" + std::to_string(i) + "\" w=\"10pt\" h=\"10pt\"><ui><imageEdit/></ui></field>";
  }
  std::string data = "<form1>";
  // "!!!" is not base64, so each of the 120 fields gives a warning with its own name, next to one
  // that they all share.
  for (int i = 0; i < 120; ++i) data += "<P" + std::to_string(i) + ">!!!</P" + std::to_string(i) + ">";
  data += "</form1>";
  const Layout l = run_ok(xdp(fields, data, "layout=\"tb\""));
  // 120 named warnings and the shared one make 121, cut to 100. The shared one appears at index 1
  // and is not repeated after P1.
  ASSERT_EQ(l.warnings.size(), 100U);
  EXPECT_EQ(l.warnings[0], "P0: the data holds no readable picture (not base64) and is left out");
  EXPECT_EQ(l.warnings[1], "image fields show their picture; a new picture can't be chosen yet");
  EXPECT_EQ(l.warnings[2], "P1: the data holds no readable picture (not base64) and is left out");
}

TEST(XfaLayout, DeepNestingIsLeftOutSilently) {
  std::string nested;
  // 70 levels go past the depth that is laid out. The draw inside them disappears while the one
  // before them stays.
  for (int i = 0; i < 70; ++i) nested += "<subform layout=\"tb\">";
  nested += draw("deep");
  for (int i = 0; i < 70; ++i) nested += "</subform>";
  const Layout l = run_ok(xdp(draw("top") + nested, "", "layout=\"tb\""));
  EXPECT_EQ(texts(l.pages[0]), (std::vector<std::string>{"top"}));
  EXPECT_TRUE(l.warnings.empty());
}

TEST(XfaLayout, WidgetRules) {
  // Blanks around the name and control characters are dropped, and the dot becomes an underscore.
  // A name with nothing left falls back to "field".
  EXPECT_EQ(sanitize_name(" a.b\x01 "), "a_b");
  EXPECT_EQ(sanitize_name("\x02"), "field");
  // The date{} wrapper is stripped and E, the weekday letter, becomes d. An empty picture, a
  // missing one or one with a time in it falls back to yyyy-mm-dd.
  const std::pair<std::optional<std::string>, const char*> dates[] = {
      {"date{MM/DD/YYYY}", "mm/dd/yyyy"}, {"EEE, MMM D, YYYY", "ddd, mmm d, yyyy"},
      {"date{DD.MM.YYYY}", "dd.mm.yyyy"}, {"date.short{}", "yyyy-mm-dd"},
      {std::nullopt, "yyyy-mm-dd"},       {"hh:MM", "yyyy-mm-dd"},
  };
  for (const auto& [picture, format] : dates) EXPECT_EQ(date_format(picture), format) << format;
  // Known calls become actions of their own, and other code is kept whole as JavaScript. A
  // launchURL without a quoted address gives no action, and neither does a blank script.
  const auto action = [](const std::string& script) {
    return button_action({model::Script{"click", script, model::Language::JavaScript}});
  };
  EXPECT_EQ(action("xfa.host.print();"), ButtonAction(button_actions::Print{}));
  EXPECT_EQ(action("app.launchURL('http://x.test/a', true);"), ButtonAction(button_actions::Uri{"http://x.test/a"}));
  EXPECT_EQ(action("a();\nb();"), ButtonAction(button_actions::JavaScript{"a();\nb();"}));
  EXPECT_EQ(action("xfa.host.resetData()"), ButtonAction(button_actions::ResetForm{}));
  EXPECT_EQ(action("app.execMenuItem(\"Save\")"), ButtonAction(button_actions::SaveAs{}));
  EXPECT_EQ(action("launchURL(nowhere)"), std::nullopt);
  EXPECT_EQ(action("  "), std::nullopt);
  // No maximum means no upper bound, so all 80 records count. A maximum of 3 cuts 5 records to 3,
  // and no records with zero counts still give one instance.
  EXPECT_EQ(occurrences(model::Occur{std::nullopt, 1, 1}, 80), 80U);
  EXPECT_EQ(occurrences(model::Occur{3, 1, 1}, 5), 3U);
  EXPECT_EQ(occurrences(model::Occur{5, 0, 0}, 0), 1U);
  // The second argument is the least extent and the third the greatest: 20 is raised to 50 and 40
  // is cut to 30. A greatest extent of 0 counts as no limit, and a negative extent becomes 0.
  EXPECT_EQ(clamp_extent(20, 50, std::nullopt), 50);
  EXPECT_EQ(clamp_extent(40, std::nullopt, 0), 40);
  EXPECT_EQ(clamp_extent(40, std::nullopt, 30), 30);
  EXPECT_EQ(clamp_extent(-3, std::nullopt, std::nullopt), 0);
}

TEST(XfaLayout, FieldsMakeWidgetsFromTheirKinds) {
  const std::string fields =
      "<field name=\"T\" w=\"200pt\" h=\"20pt\"><caption reserve=\"50pt\"><value><text>Name</text></value></caption>"
      "<ui><textEdit/></ui><value><text>tmpl</text></value></field>"
      "<field name=\"W\" w=\"200pt\" h=\"20pt\"><caption reserve=\"300pt\"><value><text>Wide</text></value></caption>"
      "<ui><textEdit/></ui></field>"
      "<field name=\"C\" w=\"100pt\" "
      "h=\"20pt\"><ui><checkButton/></ui><items><text>1</text><text>0</text></items></field>"
      "<field name=\"S\" w=\"100pt\" h=\"20pt\" access=\"nonInteractive\"><ui><textEdit/></ui>"
      "<value><text>static</text></value></field>"
      "<exclGroup name=\"G\" layout=\"tb\" w=\"100pt\">"
      "<field w=\"20pt\" h=\"20pt\"><ui><checkButton/></ui></field>"
      "<field w=\"20pt\" h=\"20pt\"><ui><checkButton/></ui></field>"
      "<field w=\"20pt\" h=\"20pt\"><ui><checkButton/></ui></field></exclGroup>";
  const Layout l = run_ok(xdp(fields, "<form1><T>  Smith </T><C>0</C><G>2</G></form1>", "layout=\"tb\""));
  const auto w = widgets(l);
  // T and C give one widget each and the group three. W gets none, as its 300pt caption leaves
  // nothing of the 200pt field, and the non-interactive S is painted as text.
  ASSERT_EQ(w.size(), 5U);
  // The caption takes 50pt on the left: x is 36 + 50 = 86 and the width 200 - 50 = 150.
  EXPECT_EQ(w[0]->rect, Rect::make(86, 36, 150, 20));
  // The value comes from the data with its outer blanks trimmed, while the template's own text is
  // kept separately as the default.
  EXPECT_EQ(w[0]->value, "Smith");
  EXPECT_EQ(w[0]->default_value, "tmpl");
  EXPECT_EQ(std::get<widget_kinds::CheckBox>(w[1]->kind).on, "1");
  // The data holds 0, the second item, which stands for off, so the box has no value. Both items
  // are still listed as export values.
  EXPECT_EQ(w[1]->value, std::nullopt);
  EXPECT_EQ(w[1]->export_values, (std::vector<std::string>{"1", "0"}));
  std::vector<std::string> ons;
  for (std::size_t i = 2; i < 5; ++i) {
    const auto& radio = std::get<widget_kinds::Radio>(w[i]->kind);
    EXPECT_EQ(radio.group, "G");
    ons.push_back(radio.on);
  }
  // The buttons have no items of their own, so they are numbered by position from 1. The group's
  // data is 2, which selects the middle one, w[3], and leaves w[2] without a value.
  EXPECT_EQ(ons, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(w[3]->value, "2");
  EXPECT_EQ(w[2]->value, std::nullopt);
  // The static field shows its value as text.
  const auto shown = texts(l.pages[0]);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "static"), shown.end());
}

TEST(XfaLayout, DrawsAndStaticLeavesPaintInOrder) {
  // Heights add up down the page: the line ends at 36 + 50 = 86 and the underlined text at 106,
  // where the bordered box begins. The box's text is empty and adds no item.
  const std::string leaves =
      "<draw w=\"100pt\" h=\"50pt\"><value><line slope=\"/\"><edge thickness=\"2pt\"/></line></value></draw>"
      "<draw w=\"100pt\" h=\"20pt\"><font underline=\"1\"/><value><text>under</text></value></draw>"
      "<draw w=\"100pt\" h=\"20pt\"><border><edge stroke=\"raised\"/><fill/></border><value><text/></value></draw>"
      "<field name=\"odd\" w=\"100pt\" h=\"20pt\"><ui><spinner/></ui></field>"
      "<field name=\"b\" w=\"100pt\" h=\"20pt\" access=\"nonInteractive\"><ui><button/></ui></field>";
  const Layout l = run_ok(xdp(leaves, "", "layout=\"tb\""));
  const std::vector<Item>& items = l.pages[0].items;
  ASSERT_GE(items.size(), 9U);
  // The sloped line runs from the bottom-left to the top-right.
  EXPECT_EQ(std::get<Line>(items[0]), (Line{36, 86, 136, 36, 2, {0, 0, 0}, false}));
  // An underline before its text.
  EXPECT_NO_THROW((void)std::get<Line>(items[1]));
  EXPECT_EQ(std::get<TextItem>(items[2]).run.text, "under");
  // A fill, then the four edges top, right, bottom, left, grey for 3-D strokes.
  EXPECT_NO_THROW((void)std::get<Fill>(items[3]));
  const Line top = std::get<Line>(items[4]);
  // Edges are drawn 0.25 inside the box: the top one at 106.25 and the left one, fourth in order,
  // at x 36.25.
  EXPECT_EQ(top.y1, 106 + 0.25);
  EXPECT_EQ(top.colour, (Colour{0.55, 0.55, 0.55}));
  EXPECT_EQ(std::get<Line>(items[7]).x1, 36 + 0.25);
  // An unknown kind is left blank; a non-interactive button still is a widget.
  EXPECT_EQ(l.warnings, std::vector<std::string>{"a field of an unknown kind is left blank"});
  const auto w = widgets(l);
  // The one widget is the button; the spinner field leaves a warning and no widget.
  ASSERT_EQ(w.size(), 1U);
  EXPECT_TRUE(std::holds_alternative<widget_kinds::Button>(w[0]->kind));
}

}  // namespace
}  // namespace vl::xfa::layout
