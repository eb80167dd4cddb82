// Form data and comments through the engine: the import edit with its label
// and undo, the exports of a session, and the spreadsheet of several files.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/form_data.hpp"
#include "engine_test_support.hpp"
#include "forms/read_fields.hpp"

namespace vl::engine {
namespace {

namespace k = forms::author::new_kinds;

// Drives form data through a session and reads the outcome back from the parsed document. The
// import is checked as an edit, with its permission, label and undo, then the exports of one
// filled field, then a CSV report made from several data files without any PDF. When a field is
// looked up by name, an empty string means it has no value and "(none)" that it isn't there, so a
// test can tell a lost value from a lost field.
std::string field_value(const test::Opened& o, std::string_view name) {
  for (const forms::Field& field : forms::read_fields(o.session().parsed()->document)) {
    if (field.name == name) return field.value.empty() ? std::string() : field.value.front();
  }
  return "(none)";
}

TEST(FormData, ImportIsOneUndoableEdit) {
  const Edit edit = ImportData{"data.xfdf", test::bytes_of("")};
  EXPECT_EQ(edit.label(), "Import data.xfdf");
  // Only bit 9 (1u << 8), filling in fields, is granted here. An import needs the right to change
  // the document, even if it would only fill in fields.
  const auto refused = edit.required_permission(crypt::Permissions{0xFFFFF0C0u | (1u << 8), false});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "the document's security settings don't allow changes to the document; open it with the owner "
            "password to make this change");

  test::Opened o;
  test::open(o, test::one_page_pdf());
  ASSERT_EQ(o.apply(AddField{std::string("Name"), k::Text{}, 0, {10, 10, 110, 30}}), "ok");
  // The file carries a comment as well as a value, yet both come in under a single undo label.
  const std::string xfdf =
      "<xfdf><annots><text page=\"0\" rect=\"0,0,20,20\" name=\"n\"/></annots>"
      "<fields><field name=\"Name\"><value>Ada</value></field></fields></xfdf>";
  ASSERT_EQ(o.apply(ImportData{"data.xfdf", test::bytes_of(xfdf)}), "ok");
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Import data.xfdf"));
  EXPECT_EQ(field_value(o, "Name"), "Ada");
  // The CSV's only column names a field the document lacks. The refusal records no step, so the
  // undo below still takes back data.xfdf.
  EXPECT_EQ(o.apply(ImportData{"other.csv", test::bytes_of("Nobody\nx\n")}),
            "nothing in the file matches this document");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Import data.xfdf");
  // Empty rather than "(none)": the undo goes back to before the import and leaves the added field
  // in place.
  EXPECT_EQ(field_value(o, "Name"), "");
}

TEST(FormData, ExportsTheSessionInEachFormat) {
  test::Opened o;
  test::open(o, test::one_page_pdf());
  ASSERT_EQ(o.apply(AddField{std::string("Name"), k::Text{}, 0, {10, 10, 110, 30}}), "ok");
  ASSERT_EQ(o.apply(FillField{"Name", forms::field_values::Text{"Ada"}}), "ok");
  auto xfdf = export_form_data(o.engine, o.id, FormDataFormat::Xfdf, true, true);
  ASSERT_TRUE(xfdf.ok());
  const std::string text(base::as_chars(**xfdf));
  EXPECT_NE(text.find("<field name=\"Name\"><value>Ada</value></field>"), std::string::npos) << text;
  // The name is the one test::open gives to every document it opens.
  EXPECT_NE(text.find("<f href=\"a.pdf\"/>"), std::string::npos);
  auto csv = export_form_data(o.engine, o.id, FormDataFormat::Csv, false, true);
  ASSERT_TRUE(csv.ok());
  // One row of field names, then one row of values.
  EXPECT_EQ(std::string(base::as_chars(**csv)), "Name\nAda\n");
  auto fdf = export_form_data(o.engine, o.id, FormDataFormat::Fdf, true, true);
  ASSERT_TRUE(fdf.ok());
  EXPECT_EQ(std::string(base::as_chars(**fdf)).substr(0, 8), "%FDF-1.2");
  auto missing = export_form_data(o.engine, 99, FormDataFormat::Xfdf, true, true);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "no such document");
}

TEST(FormData, ReportOfSeveralFiles) {
  const DocumentInput files[] = {
      {"a.xfdf", test::bytes_of("<xfdf><fields><field name=\"x\"><value>=1+1</value></field></fields></xfdf>"), {}},
      {"b.xfdf",
       test::bytes_of("<xfdf><fields><field name=\"y\"><value>2</value></field><field name=\"x\"><value>3</value>"
                      "</field></fields></xfdf>"),
       {}},
  };
  // Columns stand in the order in which names first appear over all the files: x from a.xfdf, then
  // y, though b.xfdf lists y first. A file without a field leaves its cell empty. The apostrophe
  // before =1+1 makes a spreadsheet take it as text, not as a formula.
  EXPECT_EQ(report_to_csv(files).value(), "x,y\n'=1+1,\n3,2\n");
  // One file that can't be read fails the whole report, even after a good one, and the message
  // names it.
  const DocumentInput bad[] = {files[0], {"c.txt", test::bytes_of("x,y\n1,2\n"), {}}};
  EXPECT_EQ(report_to_csv(bad).error(), "c.txt: this file isn't XFDF, FDF, XML or text form data");
  FormDataReport report;
  ASSERT_TRUE(report
                  .add("q.xfdf", base::as_bytes(std::string_view(
                                     "<xfdf><fields><field name=\"a,b\"><value>1</value></field></fields></xfdf>")))
                  .ok());
  EXPECT_EQ(report.columns(), 1u);  // a comma inside a name is still one column
  EXPECT_EQ(FormDataReport().columns(), 0u);
}

}  // namespace
}  // namespace vl::engine
