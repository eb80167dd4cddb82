// The AF helpers that form scripts call, run through the engine with the
// form library's readings: their results, their answers to any value, a
// calculation written the way viewers write them, and a fill whose field
// scripts fail.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <sstream>
#include <string>

#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "forms/read_fields.hpp"
#include "testkit/pdf_template.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scanned_pages.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

namespace fv = forms::field_values;

// A text field's dictionary, with its format and calculate scripts.
std::string text_field(int id, const char* name, const char* value, int y, const char* format, const char* calculate) {
  // Names, values and scripts are pasted unescaped into PDF literal strings, so a caller writes a
  // script's parentheses as \\( and \\), which reach the PDF as \( and \).
  std::string aa;
  // An empty script leaves its entry out, so a field without scripts carries no /AA at all rather
  // than one with empty actions.
  if (format[0] != '\0') aa += std::string("/F << /S /JavaScript /JS (") + format + ") >> ";
  if (calculate[0] != '\0') aa += std::string("/C << /S /JavaScript /JS (") + calculate + ") >> ";
  // The widget points at object 3 as its page, which is the number form_of gives its only page.
  // The box is 20 points high, so callers space y by 30 to keep fields from overlapping.
  return std::to_string(id) + " 0 obj\n<< /FT /Tx /T (" + name + ") /V (" + value +
         ") /Subtype /Widget /P 3 0 R /DA (/Helv 10 Tf 0 g) /Rect [10 " + std::to_string(y) + " 200 " +
         std::to_string(y + 20) + "]" + (aa.empty() ? "" : " /AA << " + aa + ">>") + " >>\nendobj\n";
}

// Builds a one-page form in which objects 1 to 3 are the catalog, the page tree and the page. The
// fields follow from 4, so the ids passed to text_field must run 4, 5, 6 in the order of the list.
// The order argument holds the references for /CO, the calculation order; an empty one means that
// no field is calculated.
FileBytes form_of(const std::vector<std::string>& fields, const std::string& order) {
  std::string kids;
  // Three fields give "4 0 R 5 0 R 6 0 R ". The same list serves as /Fields and as the page's
  // /Annots, because each field is its own widget.
  for (std::size_t i = 0; i < fields.size(); ++i) kids += std::to_string(4 + i) + " 0 R ";
  std::string text = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + kids + "] /CO [" +
                     order +
                     "] /DA (/Helv 10 Tf 0 g) >> >>\nendobj\n"
                     "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
                     "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [" +
                     kids + "] >>\nendobj\n";
  for (const std::string& field : fields) text += field;
  // /Size is one more than the highest object number: three fields take objects 4 to 6, which
  // gives 7.
  text +=
      "{{xref}}\ntrailer\n<< /Size " + std::to_string(4 + fields.size()) + " /Root 1 0 R >>\n{{startxref}}\n%%EOF\n";
  return testkit::pdf_bytes(text);
}

// Reads the fields from the session's current document at each call, so it sees what the last edit
// and its calculations stored.
std::vector<std::string> value_of(const test::Opened& o, const std::string& name) {
  for (const forms::Field& field : forms::read_fields(o.session().parsed()->document)) {
    if (field.name == name) return field.value;
  }
  // A marker instead of an empty list, so a misspelt or lost name can't pass for a field without a
  // value.
  return {"(no field)"};
}

// The field a uses a decimal comma and c sits under the dotted name group.c, so the table can test
// both number reading and addressing a group. There are no scripts here; each test brings its own.
FileBytes two_amounts() {
  return form_of({text_field(4, "a", "1,5", 10, "", ""), text_field(5, "b", "2", 40, "", ""),
                  text_field(6, "group.c", "4", 70, "", "")},
                 "");
}

// All rows run on one document, yet each has to start with a fresh event. The row that expects rc
// true for an uncommitted 'abc' doesn't set willCommit, and would fail if the true set by an
// earlier row were still there.
TEST(AfHelpers, ResultsOfEachHelper) {
  test::Opened o;
  test::open(o, two_amounts());
  // Null answers are wrapped in String() so that they compare as the text "null". The sums come
  // from two_amounts: 'group' takes in group.c, so SUM is 1.5 + 2 + 4 = 7.5, and AVG of a and b is
  // 3.5 / 2 = 1.75. For AFMergeChange, a selection from 1 to 3 replaces "bc", while one from 9 to
  // 2 lies outside the text and the change goes to the end.
  const struct {
    const char* script;
    const char* result;
  } table[] = {
      {"AFMakeNumber('1,234.5')", "1234.5"},
      {"AFMakeNumber('302,80')", "302.8"},
      {"String(AFMakeNumber(''))", "null"},
      {"String(AFMakeNumber('  '))", "null"},
      {"String(AFMakeNumber('abc'))", "null"},
      {"AFMakeNumber(7.25)", "7.25"},
      {"AFExtractNums('(555) 123-4567').join('|')", "555|123|4567"},
      {"AFExtractNums('.5').join('|')", "0|5"},
      {"String(AFExtractNums('none'))", "null"},
      {"AFMergeChange({ value: 'abcd', change: 'XY', selStart: 1, selEnd: 3, willCommit: false })", "aXYd"},
      {"AFMergeChange({ value: 'abcd', change: 'XY', selStart: 9, selEnd: 2, willCommit: false })", "abcdXY"},
      {"AFMergeChange({ value: 'abcd', change: 'XY', selStart: 1, selEnd: 3, willCommit: true })", "abcd"},
      {"var d = AFParseDateEx('03/15/2024', 'mm/dd/yyyy'); [d.getFullYear(), d.getMonth() + 1, d.getDate()].join('-')",
       "2024-3-15"},
      {"String(AFParseDateEx('13/45/2024', 'mm/dd/yyyy'))", "null"},
      {"AFSimple('AVG', 2, '4')", "3"},
      {"AFSimple('prd', '2,5', 2)", "5"},
      {"String(AFSimple('XYZ', 1, 2))", "null"},
      {"AFSimple_Calculate('SUM', new Array('a', 'b', 'group')); event.value", "7.5"},
      {"AFSimple_Calculate('AVG', 'a, b'); event.value", "1.75"},
      {"AFSimple_Calculate('MAX', ['a', 'group.c']); event.value", "4"},
      {"event.value = '1234.5'; AFNumber_Format(2, 0, 0, 0, '$', true); event.value", "$1,234.50"},
      {"event.value = '1234.5'; AFNumber_Format(2, 2, 0, 0, '', true); event.value", "1.234,50"},
      {"event.value = '0.125'; AFPercent_Format(1, 0); event.value", "12.5%"},
      {"event.value = '3/15/2024'; AFDate_Format(2); event.value", "03/15/24"},
      {"event.value = '14:05'; AFTime_Format(1); event.value", "2:05 pm"},
      {"event.value = '123456789'; AFSpecial_Format(1); event.value", "12345-6789"},
      {"event.value = '2/30/2024'; event.willCommit = true; AFDate_KeystrokeEx('mm/dd/yyyy'); event.rc", "false"},
      {"event.value = '2/28/2024'; event.willCommit = true; AFDate_KeystrokeEx('mm/dd/yyyy'); event.rc", "true"},
      {"event.value = 'abc'; event.willCommit = true; AFNumber_Keystroke(2, 0, 0, 0, '', true); event.rc", "false"},
      {"event.value = '1,5'; event.willCommit = true; AFNumber_Keystroke(2, 2, 0, 0, '', true); event.value", "1.5"},
      {"event.value = 'abc'; AFNumber_Keystroke(2, 0, 0, 0, '', true); event.rc", "true"},
      {"event.value = '15'; AFRange_Validate(true, 0, true, 10); event.rc", "false"},
      {"event.value = '5'; AFRange_Validate(true, 0, true, 10); event.rc", "true"},
  };
  for (const auto& row : table) {
    auto run = o.engine.run_javascript(o.id, row.script, std::nullopt);
    // Two kinds of failure are kept apart: run is false when the engine refuses the call, and
    // run->error is set when the script itself raises. The assert has to come first because the
    // next lines dereference run.
    ASSERT_TRUE(run) << row.script;
    EXPECT_EQ(run->error, std::nullopt) << row.script;
    EXPECT_EQ(run->result, row.result) << row.script;
  }
  // The same refusal as in the table, run again for its message: the helper says why it set rc to
  // false, with both bounds in the text.
  auto refused = o.engine.run_javascript(o.id, "event.value = '15'; AFRange_Validate(true, 0, true, 10)", std::nullopt);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->messages, std::vector<std::string>{
                                   "Invalid value: must be greater than or equal to 0 and less than or equal to 10."});
}

// Any value, of any size, in any argument: no helper raises an error.
TEST(AfHelpers, AnyValueIsTakenWithoutAnError) {
  test::Opened o;
  test::open(o, two_amounts());
  // Each helper gets the same value in six arguments, more than some of them take. The values
  // include a string of 1 << 20 = 1,048,576 characters and one with an accent, a quote and a
  // backslash. willCommit alternates from call to call, so every helper runs both as a commit and
  // as typing.
  const char* script =
      "var names = ['AFMakeNumber', 'AFExtractNums', 'AFMergeChange', 'AFParseDateEx', 'AFSimple',"
      " 'AFSimple_Calculate', 'AFRange_Validate', 'AFNumber_Format', 'AFPercent_Format', 'AFDate_Format',"
      " 'AFDate_FormatEx', 'AFTime_Format', 'AFTime_FormatEx', 'AFSpecial_Format', 'AFNumber_Keystroke',"
      " 'AFPercent_Keystroke', 'AFDate_Keystroke', 'AFDate_KeystrokeEx', 'AFTime_Keystroke',"
      " 'AFTime_KeystrokeEx', 'AFSpecial_Keystroke', 'AFSpecial_KeystrokeEx'];"
      "var values = [undefined, null, {}, [1, [2]], NaN, -Infinity, true, 'x'.repeat(1 << 20), '\\u00e9\\\"\\\\'];"
      "var calls = 0;"
      "for (var n of names) for (var v of values) { event.willCommit = calls % 2 == 0;"
      "  globalThis[n](v, v, v, v, v, v); calls++ }"
      "calls";
  auto run = o.engine.run_javascript(o.id, script, std::nullopt);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->error, std::nullopt);
  // 22 helpers times 9 values; a name or value added to the script changes this number. Reaching
  // it shows that no call ended the loop early.
  EXPECT_EQ(run->result, "198");
}

// A comma-decimal form whose calculations call AFMakeNumber, as the viewer
// that made it writes them: Text6 = Text4 × Text5 / 100, Text7 = Text4 +
// Text6, both shown with two decimals and a decimal comma.
TEST(AfHelpers, CalculationsWrittenWithAfMakeNumberCompute) {
  // The second argument, 2, selects the style with a point for thousands and a comma for decimals,
  // as the 1.234,50 row of the table shows.
  const char* kFormat = "AFNumber_Format\\(2, 2, 0, 0, \"\", true\\);";
  test::Opened o;
  // Text6 stands before Text7 in the calculation order because Text7 adds Text6; the other way
  // round it would read the value from before the fill.
  test::open(o, form_of({text_field(4, "Text4", "302,80", 10, kFormat, ""), text_field(5, "Text5", "", 40, "", ""),
                         text_field(6, "Text6", "", 70, kFormat,
                                    "event.value = AFMakeNumber\\(getField\\(\"Text4\"\\).value\\)*"
                                    "AFMakeNumber\\(getField\\(\"Text5\"\\).value\\)/100"),
                         text_field(7, "Text7", "", 100, kFormat,
                                    "event.value = AFMakeNumber\\(getField\\(\"Text4\"\\).value\\) + "
                                    "AFMakeNumber\\(getField\\(\"Text6\"\\).value\\)")},
                        "6 0 R 7 0 R"));
  // Text5 has no script of its own. Filling it is what sets off the calculations of the fields
  // listed in /CO.
  ASSERT_EQ(o.apply(FillField{"Text5", fv::Text{"21"}}), "ok");
  // The value is stored unrounded and with a decimal point: 302.8 * 21 / 100 = 63.588. The format
  // script shapes only what is shown.
  EXPECT_EQ(value_of(o, "Text6"), std::vector<std::string>{"63.588"});
  // 302.8 + 63.588 in binary floating point, with its last digits kept. A rounded 366.388 here
  // would mean that the stored value had been reformatted on the way.
  EXPECT_EQ(value_of(o, "Text7"), std::vector<std::string>{"366.38800000000003"});
  EXPECT_TRUE(o.session().script_outcome().errors.empty());
  // qpdf reads the values saved, and the appearances show them as the
  // format does.
  auto saved = o.engine.save_full_bytes(o.id);
  // Checked before the double dereference below, which goes through the result and then through
  // the shared bytes.
  ASSERT_TRUE(saved.ok());
  const testkit::ScratchDir dir;
  testkit::write_file(dir / "calculated.pdf", **saved);
  const testkit::ProcessResult ran = testkit::run_tool({"qpdf", "--json", (dir / "calculated.pdf").string()});
  ASSERT_TRUE(ran.exited_with(0)) << ran.err;
  std::map<std::string, std::string> values;
  const nlohmann::json json = nlohmann::json::parse(ran.out);
  for (const auto& field : json["acroform"]["fields"]) {
    // A field whose value isn't a JSON string becomes an empty one, since get<std::string>() would
    // throw on it.
    values[field["fullname"].get<std::string>()] = field["value"].is_string() ? field["value"].get<std::string>() : "";
  }
  // The u: prefix is qpdf's mark for a text string in its JSON, not part of the value.
  EXPECT_EQ(values["Text6"], "u:63.588");
  EXPECT_EQ(values["Text7"], "u:366.38800000000003");
  // The words are joined with spaces so that one search covers the page wherever the fields stand.
  // The appearances round to two decimals: 63.588 shows as 63,59 and 366.388 as 366,39.
  std::string words;
  for (const auto& word : testkit::pdftotext_words(**saved)) words += word.text + " ";
  EXPECT_NE(words.find("63,59"), std::string::npos) << words;
  EXPECT_NE(words.find("366,39"), std::string::npos) << words;
}

// The fill stands; each calculation that failed is named once, with what
// stopped it.
TEST(AfHelpers, FailedCalculationsAreReportedAfterAFill) {
  test::Opened o;
  // Fine comes last in the calculation order, after a script that never ends and one that throws.
  // Its value of 8 below therefore shows that a failed calculation doesn't stop the ones behind
  // it.
  test::open(
      o, form_of({text_field(4, "A", "", 10, "", ""), text_field(5, "Loop", "", 40, "", "while \\(true\\) {}"),
                  text_field(6, "Throw", "", 70, "", "throw new Error\\(\"x\"\\)"),
                  text_field(7, "Fine", "", 100, "", "event.value = 2 * AFMakeNumber\\(getField\\(\"A\"\\).value\\)")},
                 "5 0 R 6 0 R 7 0 R"));
  ASSERT_EQ(o.apply(FillField{"A", fv::Text{"4"}}), "ok");
  EXPECT_EQ(value_of(o, "A"), std::vector<std::string>{"4"});
  EXPECT_EQ(value_of(o, "Fine"), std::vector<std::string>{"8"});
  // The errors stand in calculation order, and the endless loop is ended by a count of iterations,
  // which keeps the message the same on any machine.
  EXPECT_EQ(
      o.session().script_outcome().errors,
      (std::vector<std::string>{"the calculation of Loop stopped: the script ran more than 1,000,000 loop iterations",
                                "the calculation of Throw stopped: Error: x"}));
  // The next edit reports its own failures, not the ones before.
  ASSERT_EQ(o.apply(FillField{"A", fv::Text{"5"}}), "ok");
  // Two again and not four: the list is replaced by each edit, not added to.
  EXPECT_EQ(o.session().script_outcome().errors.size(), 2u);
}

// A price and a quantity with a custom product, a sentence, a custom
// calculation on the product and a recognised sum, computed in that order.
FileBytes priced_form() {
  // double_total reads total, so object 6 must stay ahead of object 8 in the order. The calculated
  // fields start empty and get their values only with the first edit.
  return form_of(
      {text_field(4, "price", "10", 10, "", ""), text_field(5, "qty", "2", 40, "", ""),
       text_field(6, "total", "", 70, "",
                  "event.value = AFMakeNumber\\(getField\\(\"price\"\\).value\\) * "
                  "AFMakeNumber\\(getField\\(\"qty\"\\).value\\)"),
       text_field(7, "label", "", 100, "",
                  "event.value = util.printf\\(\"%.2f units at %s\", getField\\(\"qty\"\\).value, "
                  "getField\\(\"price\"\\).value\\)"),
       text_field(8, "double_total", "", 130, "", "event.value = 2 * AFMakeNumber\\(getField\\(\"total\"\\).value\\)"),
       text_field(9, "sum", "", 160, "", "AFSimple_Calculate\\(\"SUM\", new Array\\(\"price\", \"qty\"\\)\\);")},
      "6 0 R 7 0 R 8 0 R 9 0 R");
}

// The field values of a saved file as pdftk reads them, by name.
std::map<std::string, std::string> pdftk_values(const FileBytes& bytes) {
  const testkit::ScratchDir dir;
  testkit::write_file(dir / "form.pdf", *bytes);
  const testkit::ProcessResult ran = testkit::run_tool({"pdftk", (dir / "form.pdf").string(), "dump_data_fields_utf8"});
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so can't be used in a
  // function that returns a map.
  EXPECT_TRUE(ran.exited_with(0)) << ran.err;
  std::map<std::string, std::string> values;
  std::string name;
  std::istringstream lines(ran.out);
  // pdftk prints a field's name before its value, so name holds the field that a value line
  // belongs to. The offsets 11 and 12 are the lengths of the two prefixes. A field without a value
  // line gets no entry in the map.
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("FieldName: ")) name = line.substr(11);
    if (line.starts_with("FieldValue: ")) values[name] = line.substr(12);
  }
  return values;
}

// An import and a reset end with the calculation a fill by hand ends
// with, custom scripts included: the saved values agree with the fill's
// as pdftk reads them.
TEST(AfHelpers, ImportAndResetCalculateAsAFillDoes) {
  if (!testkit::tool_available("pdftk")) GTEST_SKIP() << "pdftk is not installed";
  // Each list of edits runs on a newly opened form, so the results compare what the edits do and
  // not what an earlier list left behind.
  const auto values_after = [](const std::vector<Edit>& edits) {
    test::Opened o;
    test::open(o, priced_form());
    for (const Edit& edit : edits) EXPECT_EQ(o.apply(Edit(edit)), "ok");
    EXPECT_TRUE(o.session().script_outcome().errors.empty());
    return pdftk_values(o.engine.save_full_bytes(o.id).value());
  };
  const FileBytes data = test::bytes_of(
      "<xfdf><fields><field name=\"price\"><value>7</value></field>"
      "<field name=\"qty\"><value>3</value></field></fields></xfdf>");
  // The second fill calculates again over the first, giving 7 * 3 = 21, twice that for
  // double_total, and 7 + 3 = 10 for sum.
  const std::map<std::string, std::string> by_hand =
      values_after({FillField{"price", fv::Text{"7"}}, FillField{"qty", fv::Text{"3"}}});
  EXPECT_EQ(by_hand.at("total"), "21");
  EXPECT_EQ(by_hand.at("label"), "3.00 units at 7");
  EXPECT_EQ(by_hand.at("double_total"), "42");
  EXPECT_EQ(by_hand.at("sum"), "10");
  // The whole maps are compared, so the two imported fields are checked along with the four
  // calculated ones.
  EXPECT_EQ(values_after({ImportData{"data.xfdf", data}}), by_hand);

  // An emptied qty makes AFMakeNumber return null, which counts as 0 in the product, so total is
  // 0; the sum is left with the price, 7. The fields have no default value, so resetting qty below
  // empties it just as this fill does.
  const std::map<std::string, std::string> cleared_by_hand =
      values_after({FillField{"price", fv::Text{"7"}}, FillField{"qty", fv::Text{""}}});
  EXPECT_EQ(cleared_by_hand.at("sum"), "7");
  EXPECT_EQ(cleared_by_hand.at("total"), "0");
  EXPECT_EQ(values_after({ImportData{"data.xfdf", data}, ClearForm{std::vector<std::string>{"qty"}}}), cleared_by_hand);
}

// The import counts what the file set; what the calculation changed is
// told apart, and a calculation that stops is named.
TEST(AfHelpers, AnImportTellsSetFromCalculatedFields) {
  test::Opened o;
  test::open(
      o, form_of({text_field(4, "A", "", 10, "", ""), text_field(5, "Loop", "", 40, "", "while \\(true\\) {}"),
                  text_field(6, "Fine", "", 70, "", "event.value = 2 * AFMakeNumber\\(getField\\(\"A\"\\).value\\)"),
                  text_field(7, "Other", "x", 100, "", "")},
                 "5 0 R 6 0 R"));
  ASSERT_EQ(o.apply(ImportData{"a.xfdf", test::bytes_of("<xfdf><fields><field name=\"A\"><value>4</value></field>"
                                                        "</fields></xfdf>")}),
            "ok");
  EXPECT_EQ(value_of(o, "Fine"), std::vector<std::string>{"8"});
  // One field came from the file, and Fine alone is listed as calculated. Loop has a calculation
  // too but stopped before it set anything, and Other was touched by neither.
  EXPECT_EQ(o.session().form_import(), (FormImport{1, {}, {"Fine"}}));
  EXPECT_EQ(
      o.session().script_outcome().errors,
      std::vector<std::string>{"the calculation of Loop stopped: the script ran more than 1,000,000 loop iterations"});
  ASSERT_EQ(o.apply(FillField{"A", fv::Text{"5"}}), "ok");
  // The tally belongs to the import alone: the next edit, here a fill by hand, clears it.
  EXPECT_EQ(o.session().form_import(), std::nullopt);
}

TEST(AfHelpers, AButtonRunNamesAFieldThatExists) {
  test::Opened o;
  test::open(o, two_amounts());
  // The third argument names the field that the script runs for. An unknown name fails the call
  // itself, even though the script "1" would run without error.
  auto run = o.engine.run_javascript(o.id, "1", std::string("Nope"));
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().message(), "there is no field named Nope");
  EXPECT_TRUE(o.engine.run_javascript(o.id, "1", std::string("a")));
}

}  // namespace
}  // namespace vl::engine
