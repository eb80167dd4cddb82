// The field properties dialog in the real window on a corpus form: the
// form tool's field menu opens it for the text field under the pointer,
// Read Only and Required ticked and OK write the field's flags, and qpdf
// reads them back from the saved file.
#include <gtest/gtest.h>

#include <map>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The /Ff of each field qpdf reads in the file, by full name.
std::map<std::string, std::uint64_t> field_flags(const fs::path& file) {
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json", "--json-key=acroform", file.string()}, {.seconds = 60});
  std::map<std::string, std::uint64_t> flags;
  if (!json.ok()) {
    ADD_FAILURE() << "qpdf --json: " << json.describe() << " " << json.err;
    return flags;
  }
  const Json read = Json::parse(json.out);
  for (const Json& field : read["acroform"]["fields"]) {
    flags[field["fullname"].get<std::string>()] = field["fieldflags"].get<std::uint64_t>();
  }
  return flags;
}

TEST(FieldPropsWindow, TheFieldMenuOpensTheDialogAndOkWritesTheFlags) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__field-types.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path document = folder / "fields.pdf";
  fs::copy_file(source, document);
  const std::map<std::string, std::uint64_t> before = field_flags(document);
  ASSERT_EQ(before.size(), 11u);
  ASSERT_EQ(before.at("text"), 0u);

  Window window({document.string()});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  const Json page = fit_one_page(*client);
  ASSERT_TRUE(page.is_array());
  const float left = page[0], top = page[1];
  const float scale = (page[2].get<float>() - left) / 612;  // a US Letter page

  // The middle of the field "text", at [123.5 689.9 260.8 704.7] on the page.
  ASSERT_TRUE(client->call("ui.command", {{"id", "form.prepare"}})["result"].is_object());
  const float x = left + 192 * scale, y = top + (792 - 697) * scale;
  ASSERT_TRUE(client->call("ui.click", {{"x", x}, {"y", y}, {"button", "secondary"}})["result"].is_object());
  const Json menu = client->call("ui.click", {{"label", "Properties…"}});
  ASSERT_TRUE(menu["result"].is_object()) << menu.dump();
  Json state = wait_for_state(*client, [](const Json& s) { return s["dialog"] == "FieldProps"; });
  ASSERT_EQ(state["dialog"], "FieldProps");

  for (const char* label : {"Read Only", "Required", "OK"}) {
    const Json clicked = client->call("ui.click", {{"label", label}});
    ASSERT_TRUE(clicked["result"].is_object()) << label << ": " << clicked.dump();
  }
  state = wait_for_state(*client, [](const Json& s) { return s["dialog"].is_null(); });
  ASSERT_TRUE(state["dialog"].is_null());

  ASSERT_TRUE(client->call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(*client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  // Read only is bit 1 and required bit 2; the other fields keep theirs.
  std::map<std::string, std::uint64_t> flags = field_flags(document);
  EXPECT_EQ(flags["text"], 3u);
  EXPECT_EQ(flags["text2"], 0u);
  EXPECT_EQ(flags["r1"], 49152u);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", document.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
}

}  // namespace
}  // namespace vl::gui_test
