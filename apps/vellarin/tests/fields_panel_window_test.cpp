// The Inspector's Fields tab in the running program, narrowed until the
// names of a tax form's fields ("topmostSubform[0].Page1[0].p1-t1[0]")
// no longer fit: each row keeps the end of its name, which tells it from
// the next, and the tab is compared with its golden in the light and the
// dark look.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

TEST(FieldsPanelWindow, LongNamesKeepTheirEnds) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__prefilled_f1040.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({source.string()}, {.size = {{1440, 920}}});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", "fields"}}).contains("result"));
  Json row;
  for (int wait = 0; wait < 100 && row.is_null(); ++wait) {
    row = listed_widget(client, "ListItem", "topmostSubform[0].Page1[0].p1-t1[0]");
    if (row.is_null()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(row.is_null());

  // The separator left of the Inspector, dragged 140 points right.
  const Json separators = client.call("ui.inspect", {{"role", "Separator"}})["result"]["widgets"];
  Json column;
  for (const Json& s : separators)
    if (float(s["rect"][3]) - float(s["rect"][1]) > 200 && float(s["rect"][0]) > 600) column = s;
  ASSERT_TRUE(column.is_object()) << separators.dump();
  const Json from = {(float(column["rect"][0]) + float(column["rect"][2])) / 2,
                     (float(column["rect"][1]) + float(column["rect"][3])) / 2};
  ASSERT_TRUE(client.call("ui.drag", {{"from", from}, {"to", {float(from[0]) + 140, from[1]}}}).contains("result"));
  // A click on the empty toolbar takes the arrow keys from the separator,
  // and the pointer goes where it lights up nothing.
  ASSERT_TRUE(client.call("ui.click", {{"x", 700}, {"y", 20}}).contains("result"));
  ASSERT_TRUE(client.call("ui.move", {{"x", 2}, {"y", 2}}).contains("result"));
  wait_for_page(client);

  const Json tab = listed_widget(client, "Tab", "Inspector");
  ASSERT_FALSE(tab.is_null());
  const Json region = {tab["rect"][0], tab["rect"][1], 1440, tab["rect"][1].get<float>() + 260};
  expect_goldens_in_both_looks(client, region, "fields_panel_long_names", true);
}

}  // namespace
}  // namespace vl::gui_test
