// Form data files in the real window against vellarin-cli: the exported
// XFDF is the CLI's doc_export_data byte for byte, importing it into a
// fresh copy and saving gives the values qpdf reads in the filled file,
// a data file of another form is refused with nothing changed, and filled
// forms merge into a spreadsheet with one row per file.
#include <gtest/gtest.h>

#include <fstream>

#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Each field's /V as qpdf reads the file, by full name.
std::map<std::string, Json> field_values(const fs::path& file) {
  const testkit::ProcessResult json = testkit::run_tool({"qpdf", "--json", "--json-key=acroform", file.string()});
  std::map<std::string, Json> values;
  if (!json.exited_with(0)) {
    ADD_FAILURE() << file << ": " << json.describe() << json.err;
    return values;
  }
  const Json parsed = Json::parse(json.out);
  for (const Json& field : parsed["acroform"]["fields"]) {
    values[field["fullname"].get<std::string>()] = field["value"];
  }
  return values;
}

// The fields filled in the CLI's copy of the form.
const Json kFilled = {{"text", "Hello"}, {"checkbox1", true}, {"text2", "window and CLI"}};

// A form filled by the CLI as form.pdf with its fields exported to
// cli.xfdf, an untouched copy as fresh.pdf, and one the CLI imported
// cli.xfdf into as cli_fresh.pdf, in the dialog's folder.
void fill_with_cli(const AnsweringDialog& dialog) {
  fs::copy_file(dialog.document, dialog.folder / "fresh.pdf");
  fs::copy_file(dialog.document, dialog.folder / "cli_fresh.pdf");
  const Json steps =
      Json::array({{{"tool", "doc_open"}, {"args", {{"path", "form.pdf"}}}},
                   {{"tool", "form_fill"}, {"args", {{"doc", 1}, {"values", kFilled}}}},
                   {{"tool", "doc_save"}, {"args", {{"doc", 1}, {"path", "form.pdf"}}}},
                   {{"tool", "doc_open"}, {"args", {{"path", "form.pdf"}}}},
                   {{"tool", "doc_export_data"}, {"args", {{"doc", 2}, {"path", "cli.xfdf"}, {"what", "fields"}}}},
                   {{"tool", "doc_open"}, {"args", {{"path", "cli_fresh.pdf"}}}},
                   {{"tool", "doc_import_data"}, {"args", {{"doc", 3}, {"path", "cli.xfdf"}}}},
                   {{"tool", "doc_save"}, {"args", {{"doc", 3}, {"path", "cli_fresh.pdf"}}}}});
  const testkit::ProcessResult cli = run_script(dialog.folder.path(), steps);
  ASSERT_TRUE(cli.exited_with(0)) << cli.describe() << cli.err;
}

bool has_argument(const fs::path& argv, const std::string& wanted) {
  const std::vector<std::string> args = recorded_arguments(argv);
  return std::find(args.begin(), args.end(), wanted) != args.end();
}

TEST(DataFilesWindow, ExportIsTheClisXfdfAndImportOnAFreshCopyGivesItsValues) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("qpdf__field-types.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("qpdf__field-types.pdf", "form.pdf");
  fill_with_cli(dialog);
  Window window({(dialog.folder / "fresh.pdf").string(), dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  wait_for_state(client, [](const Json& s) { return s["documents"].size() == 2; });

  const fs::path exported = dialog.folder / "window.xfdf";
  std::ofstream(dialog.answer) << exported.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "form.export_data"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Exported"), "Exported to " + exported.string());
  EXPECT_TRUE(has_argument(dialog.argv, "--title=Export form data"));
  EXPECT_TRUE(has_argument(dialog.argv, "--filename=" + (dialog.folder / "form.xfdf").string()));
  ASSERT_TRUE(fs::exists(exported));
  EXPECT_TRUE(testkit::read_text(exported) == testkit::read_text(dialog.folder / "cli.xfdf"))
      << testkit::read_text(exported);

  // The filled form's tab goes; the fresh copy takes the file and is saved.
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.close"}}).contains("result"));
  wait_for_state(client, [](const Json& s) { return s["documents"].size() == 1; });
  ASSERT_TRUE(client.call("ui.command", {{"id", "form.import_data"}}).contains("result"));
  Json state = wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  ASSERT_EQ(state["documents"][0]["dirty"], true) << state.dump();
  EXPECT_TRUE(has_argument(dialog.argv, "--title=Import data"));
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved fresh.pdf");
  const std::map<std::string, Json> imported = field_values(dialog.folder / "fresh.pdf");
  ASSERT_FALSE(imported.empty());
  // The same values as the CLI's import of its own export; and the filled
  // form's, an empty choice (/V of no text) arriving as no /V at all.
  EXPECT_EQ(imported, field_values(dialog.folder / "cli_fresh.pdf"));
  std::map<std::string, Json> filled = field_values(dialog.document);
  for (auto& [name, value] : filled) {
    if (value == "u:" && imported.contains(name) && imported.at(name).is_null()) value = nullptr;
  }
  EXPECT_EQ(imported, filled);
  EXPECT_EQ(imported.at("text"), "u:Hello");
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", (dialog.folder / "fresh.pdf").string()});
  EXPECT_TRUE(check.exited_with(0)) << check.out;
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(DataFilesWindow, AnotherFormsDataIsRefusedAndFilledFormsMergeIntoOneSheetRowEach) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pypdf__libreoffice-form.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("qpdf__field-types.pdf", "form.pdf");
  fill_with_cli(dialog);
  fs::copy_file(corpus_file("pypdf__libreoffice-form.pdf"), dialog.folder / "other.pdf");
  const Json steps =
      Json::array({{{"tool", "doc_open"}, {"args", {{"path", "other.pdf"}}}},
                   {{"tool", "doc_export_data"}, {"args", {{"doc", 1}, {"path", "other.xfdf"}, {"what", "fields"}}}}});
  ASSERT_TRUE(run_script(dialog.folder.path(), steps).exited_with(0));
  // Open dialogs answer the files to read, save dialogs the sheet's path.
  const fs::path opened = dialog.folder / "open_answer";
  const fs::path sheet = dialog.folder / "merged.xlsx";
  write_recording_program(
      dialog.programs / "zenity", dialog.argv,
      "case \"$*\" in *--save*) echo '" + sheet.string() + "';; *) cat '" + opened.string() + "';; esac\n");
  Window window({(dialog.folder / "fresh.pdf").string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;

  std::ofstream(opened) << (dialog.folder / "other.xfdf").string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "form.import_data"}}).contains("result"));
  EXPECT_TRUE(wait_for_notice(client, "Import other.xfdf failed: ").starts_with("Import other.xfdf failed: "));
  Json state = client.call("ui.state")["result"];
  EXPECT_EQ(state["documents"][0]["dirty"], false) << state.dump();

  std::ofstream(opened) << dialog.document.string() << "\n" << (dialog.folder / "fresh.pdf").string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "form.merge_data"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Merged"), "Merged 2 files into " + sheet.string());
  const testkit::ProcessResult rows = testkit::run_tool({"unzip", "-p", sheet.string(), "xl/worksheets/sheet1.xml"});
  ASSERT_TRUE(rows.exited_with(0)) << rows.describe();
  std::size_t count = 0;
  for (std::size_t at = rows.out.find("<row "); at != std::string::npos; at = rows.out.find("<row ", at + 1)) ++count;
  EXPECT_EQ(count, 3u) << rows.out;  // the field names, then one row per file
  EXPECT_NE(rows.out.find(">Hello<"), std::string::npos) << rows.out;
  EXPECT_NE(rows.out.find(">window and CLI<"), std::string::npos) << rows.out;
  EXPECT_NE(rows.out.find(">text2<"), std::string::npos) << rows.out;
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
