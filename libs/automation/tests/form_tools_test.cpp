/*
 * Exercises the form field tools from adding a field to the script stored in the saved file. Each
 * test starts a FormSession with an open document that has no fields, adds what it needs, changes
 * it through form_set_props, form_set_script or form_fill, and reads the result back with
 * form_fields. Where the listing is not enough, a test looks at the parsed document or at the
 * saved PDF through outside tools. Tables of rows run against one session, so a row that is
 * accepted leaves its change for the next, while a refused row must leave nothing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/read_only_bytes.hpp"
#include "forms/read_fields.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// Opens the document from bytes in memory and keeps its id, which the tool calls need as doc.
struct FormSession {
  Session session;
  Json doc;
  FormSession() {
    const auto id =
        session.engine().open_bytes("form.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(2)));
    doc = id.value();
  }
  // Adds the document id to a copy of the arguments; the empty {} used for plain listings is null
  // until that write turns it into an object.
  Json args(Json more) {
    more["doc"] = doc;
    return more;
  }
};

TEST(FormTools, AddListChangeReorderAndDelete) {
  FormSession f;
  // A document without fields lists an empty array and a count of 0, not null.
  EXPECT_EQ(call(f.session, "form_fields", f.args({})), Json({{"count", 0}, {"fields", Json::array()}}));
  // No name is given, so the tool makes one up from the type and a number.
  Json added = call(f.session, "form_add_field", f.args({{"page", 1}, {"type", "text"}, {"rect", {10, 10, 110, 30}}}));
  EXPECT_EQ(added["field"], "Text1");
  EXPECT_EQ(added["undo"], "Add field");
  added = call(f.session, "form_add_field",
               f.args({{"page", 1}, {"type", "radio"}, {"rect", {10, 40, 30, 60}}, {"export", "A"}}));
  EXPECT_EQ(added["field"], "Group1");
  // Naming the group joins this button to the existing field instead of starting a new one. That
  // is why three additions give a count of 2 below, with the export values A and B as the options
  // of one field.
  added =
      call(f.session, "form_add_field",
           f.args({{"page", 1}, {"type", "radio"}, {"rect", {40, 40, 60, 60}}, {"export", "B"}, {"group", "Group1"}}));
  EXPECT_EQ(added["field"], "Group1");

  Json listed = call(f.session, "form_fields", f.args({}));
  ASSERT_EQ(listed["count"], 2);
  // This reference and radio below point into listed, so they must not be used once listed is
  // assigned again further down.
  const Json& text = listed["fields"][0];
  EXPECT_EQ(text["name"], "Text1");
  EXPECT_EQ(text["type"], "text");
  EXPECT_EQ(text["value"], nullptr);
  EXPECT_EQ(text["page"], 1);
  EXPECT_EQ(text["rect"], Json({10, 10, 110, 30}));
  EXPECT_EQ(text["multiline"], false);
  const Json& radio = listed["fields"][1];
  EXPECT_EQ(radio["value"], nullptr);
  EXPECT_EQ(radio["options"], Json({"A", "B"}));
  EXPECT_EQ(radio["check_style"], "Circle");

  // The rename takes effect at once: later calls have to say Name, because Text1 no longer exists.
  Json changed = call(f.session, "form_set_props",
                      f.args({{"field", "Text1"},
                              {"name", "Name"},
                              {"tooltip", "Your name"},
                              {"appearance", {{"border", "red"}, {"fill", "none"}, {"font", "courier"}}}}));
  EXPECT_EQ(changed["field"], "Name");
  EXPECT_EQ(changed["undo"], "Change field properties");
  listed = call(f.session, "form_fields", f.args({}));
  EXPECT_EQ(listed["fields"][0]["tooltip"], "Your name");
  // The answer has fields, a list, when fields was given, and field, a single name, when field was
  // given.
  changed = call(f.session, "form_set_props", f.args({{"fields", {"Name", "Group1"}}, {"required", true}}));
  EXPECT_EQ(changed["fields"], Json({"Name", "Group1"}));
  listed = call(f.session, "form_fields", f.args({}));
  EXPECT_EQ(listed["fields"][0]["required"], true);
  EXPECT_EQ(listed["fields"][1]["required"], true);
  // The change of both fields is one undo step; the rename before it stays.
  call(f.session, "edit_undo", f.args({}));
  listed = call(f.session, "form_fields", f.args({}));
  EXPECT_EQ(listed["fields"][0]["name"], "Name");
  EXPECT_EQ(listed["fields"][0]["required"], false);
  EXPECT_EQ(listed["fields"][1]["required"], false);

  // Moving Name one place later swaps it with Group1, the only other field.
  Json order = call(f.session, "form_tab_order", f.args({{"field", "Name"}, {"move", "later"}}));
  EXPECT_EQ(order["tab_order"], Json({"Group1", "Name"}));
  EXPECT_EQ(order["undo"], "Set tab order");
  // By rows the text field, higher on the page, comes first again.
  order = call(f.session, "form_tab_order", f.args({{"order", "rows"}}));
  EXPECT_EQ(order["tab_order"], Json({"Name", "Group1"}));

  EXPECT_EQ(call(f.session, "form_delete_field", f.args({{"field", "Name"}}))["undo"], "Delete field");
  EXPECT_EQ(call(f.session, "form_fields", f.args({}))["count"], 1);
  // Undo brings the deleted field back, so the count returns from 1 to 2.
  call(f.session, "edit_undo", f.args({}));
  EXPECT_EQ(call(f.session, "form_fields", f.args({}))["count"], 2);
}

TEST(FormTools, ArgumentMessages) {
  FormSession f;
  // The one field the rows below refer to as T. It also causes the refusal for a name that is
  // already taken.
  call(f.session, "form_add_field",
       f.args({{"page", 1}, {"type", "text"}, {"rect", {10, 10, 110, 30}}, {"name", "T"}}));
  // 1001 names, one more than form_set_props takes. The length is reported although none of these
  // fields exist.
  Json thousand_and_one = Json::array();
  for (int i = 0; i <= 1000; ++i) thousand_and_one.push_back("f" + std::to_string(i));
  // Each row is one call and the exact text of its refusal. Several values lie just past a limit:
  // 401 for a font size of at most 400, 12.5 for a width of at most 12, 10001 for a length of at
  // most 10,000. The 1e39 in the rectangles fits a double but is too large for single precision.
  // Rows with two mistakes fix which one is reported, so changing the order of the checks breaks
  // them.
  const struct {
    const char* tool;
    Json args;
    std::string message;
  } rows[] = {
      {"form_add_field", {{"page", 1}, {"type", "Text"}, {"rect", {0, 0, 9, 9}}}, "unknown field type Text"},
      {"form_add_field", {{"page", 1}, {"type", "text"}, {"rect", {0, 0, 9}}}, "rect must be 4 numbers"},
      {"form_add_field", {{"page", 1}, {"type", "text"}, {"rect", {0, 0, 0.5, 9}}}, "rect is empty"},
      {"form_add_field",
       {{"page", 1}, {"type", "text"}, {"rect", {0, 0, 1e39, 9}}},
       "rect must be finite and within 10,000,000 points"},
      {"form_add_field",
       {{"page", 1}, {"type", "text"}, {"rect", {0, 0, 50, 50}}, {"name", "T"}},
       "a field named T already exists"},
      {"form_set_props", Json::object(), "give field (one name) or fields (a list of names)"},
      {"form_set_props", {{"field", "T"}, {"fields", {"T"}}}, "give either field or fields, not both"},
      {"form_set_props", {{"fields", Json::array()}}, "fields must contain between 1 and 1000 names"},
      {"form_set_props", {{"fields", thousand_and_one}}, "fields must contain between 1 and 1000 names"},
      {"form_set_props", {{"fields", {"T", "T"}}}, "field T is listed more than once"},
      {"form_set_props",
       {{"fields", {"T"}}, {"rect", {0, 0, 9, 9}}},
       "rect applies to one field; use field instead of fields"},
      {"form_set_props", {{"field", "T"}}, "nothing to change"},
      {"form_set_props", {{"field", "X"}, {"tooltip", "t"}}, "there is no field named X (see form_fields)"},
      {"form_set_props", {{"field", "T"}, {"max_length", -1}}, "max_length must be 0 (no limit) or more"},
      {"form_set_props", {{"field", "T"}, {"max_length", 10001}}, "max_length must be at most 10,000"},
      {"form_set_props", {{"field", "T"}, {"font_size", 0.5}}, "font_size must be 0 (automatic) or from 1 to 400"},
      {"form_set_props", {{"field", "T"}, {"font_size", 401}}, "font_size must be 0 (automatic) or from 1 to 400"},
      {"form_set_props",
       {{"field", "T"}, {"rect", {0, 0, 1e39, 9}}},
       "rect must be finite and within 10,000,000 points"},
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"width", 12.5}}}},
       "appearance.width must be between 0 and 12 points"},
      {"form_set_props", {{"field", "T"}, {"appearance", {{"style", "Dashed"}}}}, "unknown style \"Dashed\""},
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"font", "arial"}}}},
       "unknown font \"arial\" (helvetica, times, courier)"},
      {"form_set_props", {{"field", "T"}, {"appearance", {{"font", 1}}}}, "appearance.font must be a string"},
      {"form_set_props", {{"field", "T"}, {"appearance", {{"fill", 1}}}}, "fill must be a colour or \"none\""},
      // Unknown keys come first; then border, fill, text_color, width,
      // style, font in that order.
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"border", "#12"}, {"glow", 1}}}},
       "unknown appearance property \"glow\""},
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"font", "arial"}, {"width", 20}}}},
       "appearance.width must be between 0 and 12 points"},
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"width", 20}, {"text_color", 3}}}},
       "text_color must be a colour or \"none\""},
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"border", "#12"}}}},
       "\"#12\" is not a colour (use #RRGGBB or a name)"},
      {"form_set_props", {{"field", "T"}, {"appearance", {{"glow", 1}}}}, "unknown appearance property \"glow\""},
      {"form_set_props", {{"field", "T"}, {"flags", {{"scroll", 1}}}}, "flags.scroll must be true or false"},
      {"form_set_props", {{"field", "T"}, {"flags", {{"bold", true}}}}, "unknown flag bold"},
      {"form_set_props", {{"field", "T"}, {"rotation", 45}}, "rotation must be 0, 90, 180 or 270, not 45"},
      {"form_set_props",
       {{"field", "T"}, {"check_style", "tick"}},
       "unknown check style tick (check, circle, cross, diamond, square, star)"},
      {"form_set_props", {{"field", "T"}, {"align", "middle"}}, "unknown alignment middle (left, center, right)"},
      {"form_delete_field", {{"field", "X"}}, "there is no field named X (see form_fields)"},
      {"form_tab_order", Json::object(), "missing argument order"},
      {"form_tab_order", {{"order", "zigzag"}}, "unknown order zigzag (row, column, structure, annotations)"},
      {"form_tab_order", {{"field", "T"}, {"move", "up"}}, "move must be earlier or later, not up"},
  };
  for (const auto& row : rows) {
    // The rows share one assertion, so the trace tells which of them failed.
    SCOPED_TRACE(row.message);
    EXPECT_EQ(refusal(f.session, row.tool, f.args(row.args)), row.message);
  }
  // Nothing above changed the document.
  EXPECT_EQ(call(f.session, "form_fields", f.args({}))["count"], 1);
}

TEST(FormTools, TextColourNoneIsBlack) {
  FormSession f;
  call(f.session, "form_add_field",
       f.args({{"page", 1}, {"type", "text"}, {"rect", {10, 10, 110, 30}}, {"name", "T"}}));
  // Reads the appearance string from the engine's parsed document. It is fetched anew on each
  // call, because every change to the field has to show up in it.
  const auto default_appearance = [&] {
    const auto parsed = f.session.engine().parsed_document(f.doc.get<engine::DocumentId>());
    return forms::read_fields(**parsed).at(0).default_appearance;
  };
  call(f.session, "form_set_props", f.args({{"field", "T"}, {"appearance", {{"text_color", "#FF0000"}}}}));
  // The colour is written as red, green and blue from 0 to 1, so #FF0000 becomes 1 0 0 before the
  // rg operator.
  EXPECT_EQ(default_appearance(), "/Helv 12 Tf 1 0 0 rg");
  // "none" is no colour for the text: it reads as black, not as "keep red".
  call(f.session, "form_set_props", f.args({{"field", "T"}, {"appearance", {{"text_color", "none"}}}}));
  EXPECT_EQ(default_appearance(), "/Helv 12 Tf 0 0 0 rg");
}

// What form_set_props writes as AF scripts, form_fields reads back; scripts
// written by other programs are described the same way.
TEST(FormTools, FormatValidateAndCalculateRoundTrip) {
  FormSession f;
  call(f.session, "form_add_field",
       f.args({{"page", 1}, {"type", "text"}, {"rect", {10, 10, 110, 30}}, {"name", "T"}}));
  call(f.session, "form_fill", f.args({{"values", {{"T", "1234.5"}}}}));
  // Lists the fields again on each call and returns a copy of the first, so the result outlives
  // the listing it came from.
  const auto record = [&] { return call(f.session, "form_fields", f.args({}))["fields"][0]; };
  // What is given and what is listed differ where a value is normalised: 300 decimals are cut to
  // 255, product becomes PRD, the number 3 among the field names is dropped, and a min that is not
  // a number is listed as null. When both notation and op are given, notation wins, even with an
  // op that would be refused alone.
  const struct {
    const char* key;
    Json given;
    Json listed;
  } rows[] = {
      {"format",
       {{"type", "number"}, {"decimals", 2}, {"currency", "$"}},
       {{"type", "number"}, {"decimals", 2}, {"currency", "$"}}},
      // Caps and defaults.
      {"format",
       {{"type", "number"}, {"decimals", 300}, {"separator", 9}},
       {{"type", "number"}, {"decimals", 255}, {"currency", ""}}},
      {"format", {{"type", "percent"}}, {{"type", "percent"}, {"decimals", 2}}},
      {"format", {{"type", "date"}}, {{"type", "date"}, {"pattern", "mm/dd/yyyy"}}},
      {"format", {{"type", "time"}, {"pattern", "h:MM tt"}}, {{"type", "time"}, {"pattern", "h:MM tt"}}},
      {"format", {{"type", "zip4"}}, {{"type", "zip4"}}},
      {"format", {{"type", "mask"}, {"mask", "AA-9999"}}, {{"type", "mask"}, {"mask", "AA-9999"}}},
      {"format", "none", nullptr},
      {"validate", {{"min", 0}, {"max", 100}}, {{"min", 0}, {"max", 100}}},
      {"validate", {{"max", 2.5}, {"min", "x"}}, {{"min", nullptr}, {"max", 2.5}}},
      {"validate", "none", nullptr},
      {"calculate", {{"op", "product"}, {"fields", {"A", 3, "B"}}}, {{"op", "PRD"}, {"fields", {"A", "B"}}}},
      // A listed calculation can be given back as it is.
      {"calculate", {{"op", "MAX"}, {"fields", {"A"}}}, {{"op", "MAX"}, {"fields", {"A"}}}},
      {"calculate", {{"notation", "A * B"}, {"op", "div"}}, {{"notation", "A * B"}}},
      {"calculate", "none", nullptr},
  };
  // The rows run in order on one field. A "none" row shows that a setting is removed only because
  // the rows before it have set one.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.given.dump());
    call(f.session, "form_set_props", f.args({{"field", "T"}, {row.key, row.given}}));
    const Json listed = record();
    // The key is looked for first because reading a missing key of a const Json is not allowed. A
    // setting that is not listed counts as null, which is what the "none" rows expect.
    EXPECT_EQ(listed.contains(row.key) ? listed[row.key] : Json(nullptr), row.listed);
  }
  // The calculations above changed the value.
  call(f.session, "form_fill", f.args({{"values", {{"T", "1234.5"}}}}));
  // With one decimal and separator 0, the value 1234.5 is displayed with a comma between the
  // thousands.
  call(f.session, "form_set_props",
       f.args({{"field", "T"}, {"format", {{"type", "number"}, {"decimals", 1}, {"separator", 0}}}}));
  EXPECT_EQ(record()["display"], "1,234.5");

  // These scripts are set directly, not built from properties, so the listing has to recognise
  // them by their text. In AFRange_Validate(true, -1, false, 0) the lower limit is on and the
  // upper one off, which gives min -1 and max null; the 0 is ignored.
  const struct {
    const char* event;
    const char* script;
    const char* key;
    Json listed;
  } scripts[] = {
      {"format",
       R"(AFNumber_Format(2, 0, 0, 0, "", true);)",
       "format",
       {{"type", "number"}, {"decimals", 2}, {"currency", ""}}},
      {"format", "AFSpecial_Format(2);", "format", {{"type", "phone"}}},
      {"validate", "AFRange_Validate(true, -1, false, 0);", "validate", {{"min", -1}, {"max", nullptr}}},
      {"calculate",
       R"(AFSimple_Calculate("SUM", new Array("A", "B"));)",
       "calculate",
       {{"op", "SUM"}, {"fields", {"A", "B"}}}},
      {"calculate",
       R"(/** BVCALC A + 2 EVCALC **/ event.value = AFMakeNumber(getField("A").value) + 2;)",
       "calculate",
       {{"notation", "A + 2"}}},
      // A notation's comment over other code is that code's.
      {"calculate",
       "/** BVCALC A + 2 EVCALC **/ event.value = AFMakeNumber(0);",
       "calculate",
       {{"script", "/** BVCALC A + 2 EVCALC **/ event.value = AFMakeNumber(0);"}}},
      // A script of its own is listed as written.
      {"calculate", "event.value = 7;", "calculate", {{"script", "event.value = 7;"}}},
  };
  for (const auto& row : scripts) {
    SCOPED_TRACE(row.script);
    // Each script replaces the one the field had for that event, so rows for the same event do not
    // add up.
    call(f.session, "form_set_script", f.args({{"field", "T"}, {"event", row.event}, {"script", row.script}}));
    EXPECT_EQ(record()[row.key], row.listed);
  }
}

TEST(FormTools, FormatValidateAndCalculateMessages) {
  FormSession f;
  call(f.session, "form_add_field",
       f.args({{"page", 1}, {"type", "text"}, {"rect", {10, 10, 110, 30}}, {"name", "T"}}));
  // Type names are case sensitive, so Number is refused where number is accepted. The two
  // notations fail for different reasons: one has two operators in a row, the other a number with
  // two points.
  const struct {
    const char* key;
    Json given;
    const char* message;
  } rows[] = {
      {"format", "number", R"(format must be an object such as {"type": "number", "decimals": 2}, or "none")"},
      {"format",
       {{"type", "Number"}},
       "unknown format type Number (none, number, percent, date, time, zip, zip4, phone, ssn, mask)"},
      {"format", {{"type", "mask"}, {"mask", 9}}, R"(mask needs "mask")"},
      {"validate", Json::object(), "validate needs min, max or both"},
      {"validate", {1, 2}, R"(validate must be {"min": …, "max": …} or "none")"},
      {"calculate", 3, R"(calculate must be {"op": …, "fields": […]}, {"notation": …} or "none")"},
      {"calculate", {{"op", "div"}, {"fields", {"A"}}}, "unknown op div (sum, product, average, min, max)"},
      {"calculate", {{"op", "sum"}, {"fields", {1}}}, "calculate needs fields"},
      {"calculate",
       {{"notation", "A */ B"}},
       "calculate notation must be field names and numbers joined by + - * / and parentheses"},
      {"calculate",
       {{"notation", "1.2.3 * B"}},
       "calculate notation must be field names and numbers joined by + - * / and parentheses"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(refusal(f.session, "form_set_props", f.args({{"field", "T"}, {row.key, row.given}})), row.message);
  }
  // T had no format to begin with, and the refused calls must not have left one.
  EXPECT_FALSE(call(f.session, "form_fields", f.args({}))["fields"][0].contains("format"));
}

// A notation is stored as the JavaScript that computes it, inside the
// comment that shows it: the engine computes the total from it, and so does
// node running the stored code with a viewer's getField and AFMakeNumber.
// Stored code that is not the notation's (the comment over a stub) is the
// code's own: it computes what the code says.
TEST(FormTools, ANotationIsStoredAsTheCodeThatComputesIt) {
  FormSession f;
  // The three fields share one rectangle; only their names matter here.
  for (const char* name : {"Price", "Qty", "Total"}) {
    call(f.session, "form_add_field",
         f.args({{"page", 1}, {"type", "text"}, {"rect", {10, 10, 110, 30}}, {"name", name}}));
  }
  // The calculation is set before any value is there, and the fill below triggers it: 3 × (4 + 1)
  // = 15.
  call(f.session, "form_set_props", f.args({{"field", "Total"}, {"calculate", {{"notation", "Price * (Qty + 1)"}}}}));
  call(f.session, "form_fill", f.args({{"values", {{"Price", "3"}, {"Qty", "4"}}}}));
  // Finds a field by name and returns a copy, or null if there is none, in which case the
  // comparisons below fail.
  const auto field = [&](const std::string& name) {
    const Json listed = call(f.session, "form_fields", f.args({}));
    for (const Json& record : listed["fields"]) {
      if (record["name"] == name) return record;
    }
    return Json();
  };
  EXPECT_EQ(field("Total")["value"], "15");
  // The outer parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(field("Total")["calculate"], (Json{{"notation", "Price * (Qty + 1)"}}));
  // The stored script as qpdf reads it from the saved file, run by node.
  if (testkit::tool_available("qpdf")) {
    // The rest needs outside programs and is skipped where they are not installed; the engine's
    // own result has been checked by then.
    const testkit::ScratchDir dir;
    const auto* document = f.session.engine().document(f.doc.get<engine::DocumentId>());
    ASSERT_TRUE(testkit::write_file(dir / "form.pdf", *f.session.engine().save_full_bytes(document->id()).value()));
    const auto json = testkit::run_tool({"qpdf", "--json=2", (dir / "form.pdf").string()});
    ASSERT_TRUE(json.ok()) << json.err;
    std::string stored;
    const Json read = Json::parse(json.out);
    // In this output the second element of the qpdf array maps object names to the objects of the
    // file.
    for (const auto& [key, object] : read["qpdf"][1].items()) {
      // Stream objects have no value key, so they become null here and are passed over by the
      // check below.
      const Json value = object.contains("value") ? object["value"] : Json();
      if (value.is_object() && value.contains("/JS") &&
          value["/JS"].get<std::string>().find("BVCALC") != std::string::npos) {
        stored = value["/JS"].get<std::string>().substr(2);  // qpdf's "u:" of a text string
      }
    }
    // If no script with the marker was found, stored is still empty and this fails. Each field
    // name of the notation has become a getField call wrapped in AFMakeNumber, while the number 1
    // stays as it is.
    EXPECT_EQ(stored,
              "/** BVCALC Price * (Qty + 1) EVCALC **/ event.value = AFMakeNumber(getField(\"Price\").value) * ( "
              "AFMakeNumber(getField(\"Qty\").value) + 1 );");
    // This sits inside the qpdf branch because the script to run is the one read from the saved
    // file.
    if (testkit::tool_available("node")) {
      // The stream is a temporary, so the file is written out and closed at the end of this
      // statement, before node opens it. The values are strings on purpose: without AFMakeNumber,
      // '4' + 1 would join to '41' and the product would be 123 instead of 15.
      std::ofstream(dir / "calc.js") << "var values = {Price: '3', Qty: '4'};\n"
                                        "function getField(n) { return {value: values[n]}; }\n"
                                        "function AFMakeNumber(v) { var n = Number(v); return v === '' || isNaN(n) ? "
                                        "null : n; }\n"
                                        "var event = {value: ''};\n"
                                     << stored << "\nconsole.log(String(event.value));\n";
      const auto ran = testkit::run_tool({"node", (dir / "calc.js").string()});
      ASSERT_TRUE(ran.ok()) << ran.err;
      // console.log ends its output with a line break, hence the one expected here.
      EXPECT_EQ(ran.out, "15\n");
    }
  }
  // The comment over code of its own: the code runs.
  call(f.session, "form_set_script",
       f.args({{"field", "Total"},
               {"event", "calculate"},
               {"script", "/** BVCALC Price * Qty EVCALC **/ event.value = AFMakeNumber(0);"}}));
  // Qty is still 4, so the formula in the comment would give 5 × 4 = 20. The 0 shows that the code
  // was run instead.
  call(f.session, "form_fill", f.args({{"values", {{"Price", "5"}}}}));
  EXPECT_EQ(field("Total")["value"], "0");
}

// Rectangles are listed in hundredths, also where single precision gives
// no round number.
TEST(FormTools, FieldRectanglesAreRoundedToHundredths) {
  FormSession f;
  // In single precision 10.3 is about 10.3000002 and 110.7 about 110.699997, so without rounding
  // the listing would show such digits. 10.004 loses its third decimal and becomes 10.0.
  call(f.session, "form_add_field",
       f.args({{"page", 1}, {"type", "text"}, {"rect", {10.004, 10.3, 110.7, 30.01}}, {"name", "T"}}));
  // Comparing the printed text checks the digits a caller gets to see, not just numbers that are
  // nearly equal.
  EXPECT_EQ(call(f.session, "form_fields", f.args({}))["fields"][0]["rect"].dump(), "[10.0,10.3,110.7,30.01]");
}

}  // namespace
}  // namespace vl::automation
