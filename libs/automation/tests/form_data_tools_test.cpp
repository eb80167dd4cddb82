// Form data and comments carried to and from files by the tools: the format
// from the extension, what each format may carry, one undo step per import,
// and the spreadsheet of many files.
#include <gtest/gtest.h>

#include <string>

#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// No root is set on this session, so the tests pass full paths built by `path`. The one text
// field, "Name", starts out empty.
struct Fixture {
  testkit::ScratchDir dir;
  Session session;
  Json doc;
  Fixture() {
    doc = test::open_pdf(session, test::numbered_pdf(1));
    call(session, "form_add_field",
         {{"doc", doc}, {"page", 1}, {"type", "text"}, {"rect", {10, 10, 110, 30}}, {"name", "Name"}});
  }
  std::string path(const char* name) const { return (dir / name).string(); }
};

TEST(FormDataTools, ExportChecksWhatTheFormatCarries) {
  Fixture f;
  // The .csv case passes no `what` and is refused because of comments, which shows that the
  // default includes them. "Fields" fails because the values are case-sensitive.
  const std::pair<Json, std::string> refusals[] = {
      {{{"path", f.path("a.json")}}, "the path must end in .xfdf, .fdf, .xml, .csv or .txt"},
      {{{"path", f.path("a.csv")}},
       "comments travel as .xfdf or .fdf; .xml, .csv and .txt hold form data (use what: fields)"},
      {{{"path", f.path("a.xfdf")}, {"what", "Fields"}}, "unknown what Fields (all, comments, fields)"},
  };
  for (const auto& [args, message] : refusals) {
    // The table is const, so each case is copied before the document is added.
    Json call_args = args;
    call_args["doc"] = f.doc;
    EXPECT_EQ(refusal(f.session, "doc_export_data", call_args), message);
  }
  // The extension is matched without regard to case, here and for .XFDF below.
  const Json written =
      call(f.session, "doc_export_data", {{"doc", f.doc}, {"path", f.path("a.CSV")}, {"what", "fields"}});
  // The header "Name" and its line end make 5 bytes, and the empty value's line end is the sixth.
  EXPECT_EQ(written["bytes"], 6);  // "Name\n\n"
  const Json xfdf = call(f.session, "doc_export_data", {{"doc", f.doc}, {"path", f.path("a.XFDF")}});
  EXPECT_GT(xfdf["bytes"].get<int>(), 101);
}

TEST(FormDataTools, ImportIsOneUndoStepAndCounts) {
  Fixture f;
  // One comment and one field value, so each count in the reply should be 1. Pages count from 0 in
  // XFDF, which makes this the document's first page.
  const std::string xfdf =
      "<xfdf><annots><text page=\"0\" rect=\"0,0,20,20\" name=\"n\"/></annots>"
      "<fields><field name=\"Name\"><value>Ada</value></field></fields></xfdf>";
  ASSERT_TRUE(testkit::write_file(f.dir / "in.xfdf", base::as_bytes(xfdf)));
  // A field filled before is not one the file set.
  call(f.session, "form_add_field",
       {{"doc", f.doc}, {"page", 1}, {"type", "text"}, {"rect", {10, 40, 110, 60}}, {"name", "Other"}});
  // With "Other" already filled, a count of every non-empty field would give 2, whereas only the
  // value from the file should count.
  call(f.session, "form_fill", {{"doc", f.doc}, {"values", {{"Other", "kept"}}}});
  const Json imported = call(f.session, "doc_import_data", {{"doc", f.doc}, {"path", f.path("in.xfdf")}});
  EXPECT_EQ(imported["comments"], 1);
  EXPECT_EQ(imported["filled_fields"], 1);
  EXPECT_EQ(imported["calculated_fields"], Json::array());
  EXPECT_EQ(imported["undo"], "Import in.xfdf");
  // The same named comment again replaces the first.
  EXPECT_EQ(call(f.session, "doc_import_data", {{"doc", f.doc}, {"path", f.path("in.xfdf")}})["comments"], 0);
  const std::string missing = refusal(f.session, "doc_import_data", {{"doc", f.doc}, {"path", f.path("none.fdf")}});
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // The reason after the path is left open.
  EXPECT_EQ(missing.rfind(f.path("none.fdf") + ": ", 0), 0u) << missing;
}

TEST(FormDataTools, MergeCountsDistinctFieldNames) {
  Fixture f;
  // The comma in the field name is the point of this file: splitting names at commas would give
  // one column too many.
  ASSERT_TRUE(testkit::write_file(
      f.dir / "a.xfdf",
      base::as_bytes(std::string_view("<xfdf><fields><field name=\"a,b\"><value>=1</value></field></fields></xfdf>"))));
  call(f.session, "form_fill", {{"doc", f.doc}, {"values", {{"Name", "Ada"}}}});
  call(f.session, "doc_save", {{"doc", f.doc}, {"path", f.path("filled.pdf")}});
  const Json merged = call(f.session, "form_merge_data",
                           {{"paths", {f.path("a.xfdf"), f.path("filled.pdf")}}, {"path", f.path("report.csv")}});
  // One row per input file, with the header not counted. The columns are the names found across
  // both files, "a,b" and "Name".
  EXPECT_EQ(merged["rows"], 2);
  EXPECT_EQ(merged["columns"], 2);  // "a,b" is one name
  // An .xlsx path gets the same table as a spreadsheet.
  const Json sheet = call(f.session, "form_merge_data",
                          {{"paths", {f.path("a.xfdf"), f.path("filled.pdf")}}, {"path", f.path("report.xlsx")}});
  EXPECT_EQ(sheet["rows"], 2);
  if (testkit::tool_available("unzip")) {
    const auto rows = testkit::run_tool({"unzip", "-p", f.path("report.xlsx"), "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(rows.ok()) << rows.err;
    // The sheet has a header row above the two data rows, so the last one is row 3.
    EXPECT_NE(rows.out.find("<row r=\"3\">"), std::string::npos) << rows.out;
    EXPECT_NE(rows.out.find(">Ada<"), std::string::npos) << rows.out;
    EXPECT_NE(rows.out.find(">a,b<"), std::string::npos) << rows.out;
  }
  // The report written above is itself a .csv, but merging takes form data only, so it is refused
  // as input.
  EXPECT_EQ(refusal(f.session, "form_merge_data", {{"paths", {f.path("report.csv")}}, {"path", f.path("r.csv")}}),
            f.path("report.csv") + ": this file isn't XFDF, FDF, XML or text form data");
}

}  // namespace
}  // namespace vl::automation
