// XFA forms in the real window compute what they show: the order form's
// rows laid out whatever the row's own layout, its Add row button laying
// out a row more, and a static form's template scripts running over its
// fields (a validation refusing 500, the sum, the exit script's upper case,
// a click script), each saved as vellarin-cli reads it back and qpdf and
// pdftk read the file.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The forms of the shared fixtures beside the corpus.
fs::path fixture(const std::string& name) {
  return corpus_file("x").parent_path().parent_path() / "fixtures" / "forms-depth" / name;
}

// Each field's name, value and rectangle (points from the page's top-left)
// as vellarin-cli's form_fields lists them.
struct Listed {
  std::string value;
  std::array<double, 4> rect{};
};
std::map<std::string, Listed> listed_fields(const fs::path& folder, const fs::path& file) {
  const testkit::ProcessResult run =
      run_script(folder, Json::array({{{"tool", "doc_open"}, {"args", {{"path", file.string()}}}},
                                      {{"tool", "form_fields"}, {"args", {{"doc", 1}}}}}));
  EXPECT_TRUE(run.ok()) << run.describe() << run.err;
  Json last;
  std::istringstream answers(run.out);
  while ((answers >> std::ws) && answers.peek() != EOF) answers >> last;
  std::map<std::string, Listed> out;
  for (const Json& f : last["fields"]) {
    Listed l;
    if (f["value"].is_string()) l.value = f["value"].get<std::string>();
    for (int i = 0; i < 4; ++i) l.rect[i] = f["rect"][i].get<double>();
    out[f["name"].get<std::string>()] = l;
  }
  return out;
}

// Where the middle of a listed field shows on the page fitted in the window.
Json middle_of(const Json& page, const Listed& field) {
  const float scale = (page[2].get<float>() - page[0].get<float>()) / 612;
  return {{"x", page[0].get<float>() + static_cast<float>(field.rect[0] + field.rect[2]) / 2 * scale},
          {"y", page[1].get<float>() + static_cast<float>(field.rect[1] + field.rect[3]) / 2 * scale}};
}

// pdftk's field values, by name (a field without a value has none).
std::map<std::string, std::string> pdftk_values(const fs::path& file) {
  const testkit::ProcessResult dumped = testkit::run_tool({"pdftk", file.string(), "dump_data_fields_utf8"});
  EXPECT_TRUE(dumped.ok()) << dumped.err;
  std::map<std::string, std::string> out;
  const std::regex field(R"(FieldName: ([^\n]*)\n(?:(?!---)[^\n]*\n)*?FieldValue: ([^\n]*)\n)");
  for (auto it = std::sregex_iterator(dumped.out.begin(), dumped.out.end(), field); it != std::sregex_iterator();
       ++it) {
    out[(*it)[1]] = (*it)[2];
  }
  return out;
}

void save_and_quit(Window& window) {
  Client& client = *window.client;
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(XfaFormsWindow, AddRowLaysOutARowMore) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(fixture("xfa-order-rows.pdf"))) GTEST_SKIP() << "no fixtures at " << fixture("");
  testkit::ScratchDir folder;
  const fs::path form = folder / "order.pdf";
  fs::copy_file(fixture("xfa-order-rows.pdf"), form);
  // Both data rows of the row subform (lr-tb) are laid out.
  const std::map<std::string, Listed> before = listed_fields(folder.path(), form);
  ASSERT_TRUE(before.contains("Item_2") && before.contains("AddRow"));
  EXPECT_EQ(before.at("Item_2").value, "Pears");
  EXPECT_EQ(before.at("Total").value, "7");
  EXPECT_EQ(before.at("Count").value, "2");

  Window window({form.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json page = fit_one_page(client);
  ASSERT_TRUE(page.is_array());
  ASSERT_TRUE(client.call("ui.click", middle_of(page, before.at("AddRow")))["result"].is_object());
  save_and_quit(window);

  const std::map<std::string, Listed> after = listed_fields(folder.path(), form);
  ASSERT_TRUE(after.contains("Item_3"));
  EXPECT_GT(after.at("Item_3").rect[1], after.at("Item_2").rect[1]) << "the new row lies below the others";
  EXPECT_EQ(after.at("Count").value, "3");
  if (testkit::tool_available("pdftk")) {
    EXPECT_EQ(pdftk_values(form)["Count"], "3");
  }
}

TEST(XfaFormsWindow, AStaticFormsScriptsRunOverItsFields) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(fixture("xfa-static-scripts.pdf"))) GTEST_SKIP() << "no fixtures at " << fixture("");
  testkit::ScratchDir folder;
  const fs::path form = folder / "static.pdf";
  fs::copy_file(fixture("xfa-static-scripts.pdf"), form);
  const std::map<std::string, Listed> fields = listed_fields(folder.path(), form);
  ASSERT_TRUE(fields.contains("form1[0].A[0]") && fields.contains("form1[0].Fc[0]"));
  EXPECT_EQ(fields.at("form1[0].Sum[0]").value, "12");

  Window window({form.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json page = fit_one_page(client);
  ASSERT_TRUE(page.is_array());
  const auto type_into = [&](const std::string& name, const std::string& text) {
    ASSERT_TRUE(client.call("ui.click", middle_of(page, fields.at(name)))["result"].is_object());
    ASSERT_FALSE(shown_widget(client, "TextInput", name).is_null()) << name;
    ASSERT_TRUE(client.call("ui.type", {{"text", text}}).contains("result"));
    ASSERT_TRUE(client.call("ui.key", {{"key", "Tab"}}).contains("result"));
  };
  type_into("form1[0].A[0]", "500");
  const std::string refused = wait_for_notice(client, "Fill in form1[0].A[0] failed");
  EXPECT_EQ(refused, "Fill in form1[0].A[0] failed: form1[0].A[0]: A must be at most 100");
  type_into("form1[0].A[0]", "50");
  type_into("form1[0].Up[0]", "abc");
  ASSERT_TRUE(client.call("ui.click", middle_of(page, fields.at("form1[0].Fc[0]")))["result"].is_object());
  // The click's script runs within a frame or two; the state says nothing
  // of it, and the fields before made the document dirty already.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  save_and_quit(window);

  const std::map<std::string, Listed> after = listed_fields(folder.path(), form);
  EXPECT_EQ(after.at("form1[0].A[0]").value, "50");
  EXPECT_EQ(after.at("form1[0].Sum[0]").value, "57");
  EXPECT_EQ(after.at("form1[0].Up[0]").value, "ABC");
  EXPECT_TRUE(after.at("form1[0].Note[0]").value.starts_with("FC:OK")) << after.at("form1[0].Note[0]").value;
  if (!testkit::tool_available("pdftk")) return;
  std::map<std::string, std::string> read = pdftk_values(form);
  EXPECT_EQ(read["form1[0].Sum[0]"], "57");
  EXPECT_EQ(read["form1[0].Up[0]"], "ABC");
}

// Eighty data rows, within the form's maximum of 200: every row is laid
// out over the pages it needs, and a fill saves the count of them all.
TEST(XfaFormsWindow, EightyRowsAreLaidOutAndSavedWithTheirCount) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(fixture("xfa-rows-80.pdf"))) GTEST_SKIP() << "no fixtures at " << fixture("");
  testkit::ScratchDir folder;
  const fs::path form = folder / "rows.pdf";
  fs::copy_file(fixture("xfa-rows-80.pdf"), form);
  const std::map<std::string, Listed> before = listed_fields(folder.path(), form);
  ASSERT_TRUE(before.contains("Item") && before.contains("Item_80"));

  Window window({form.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  EXPECT_EQ(client.call("ui.state")["result"]["documents"][0]["pages"], 3);
  const Json page = fit_one_page(client);
  ASSERT_TRUE(page.is_array());
  ASSERT_TRUE(client.call("ui.click", middle_of(page, before.at("Item")))["result"].is_object());
  ASSERT_FALSE(shown_widget(client, "TextInput", "Item").is_null());
  client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  ASSERT_TRUE(client.call("ui.type", {{"text", "first"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Tab"}}).contains("result"));
  save_and_quit(window);

  const std::map<std::string, Listed> after = listed_fields(folder.path(), form);
  EXPECT_EQ(after.at("Item").value, "first");
  EXPECT_EQ(after.at("Item_80").value, "row 80");
  EXPECT_EQ(after.at("Count").value, "80");
  if (testkit::tool_available("pdftk")) {
    std::map<std::string, std::string> read = pdftk_values(form);
    EXPECT_EQ(read["Count"], "80");
    EXPECT_EQ(read["Item"], "first");
  }
}

}  // namespace
}  // namespace vl::gui_test
