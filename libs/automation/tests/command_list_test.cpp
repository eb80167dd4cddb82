#include <gtest/gtest.h>

#include "automation/tools/catalogue.hpp"
#include "base/read_only_bytes.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;

TEST(CommandList, ListsEveryCommandWithItsToolAndFilters) {
  Session session;
  const Json all = call(session, "command_list", Json::object())["commands"];
  ASSERT_EQ(all.size(), 187u);
  EXPECT_EQ(all[0], Json({{"enabled", true},
                          {"id", "file.open"},
                          {"label", "Open\u2026"},
                          {"menu", "File"},
                          {"params", tools::find("doc_open")->input_schema},
                          {"shortcut", "Ctrl+O"},
                          {"tool", "doc_open"}}));
  const auto count = [&](Json args) { return call(session, "command_list", std::move(args))["commands"].size(); };
  // Without a document, only what needs none and a tool can run.
  EXPECT_EQ(count({{"enabled_only", true}}), 6u);
  const Json wizard = call(session, "command_list", {{"filter", "actions.wizard"}})["commands"][0];
  EXPECT_EQ(wizard["tool"], "action_list");
  // Letter case does not matter; the JSON text is matched, so "null" finds
  // the commands in no menu and a quote anchors at the start of a value.
  EXPECT_EQ(count({{"filter", "OPEN"}}), count({{"filter", "open"}}));
  EXPECT_EQ(count({{"filter", "null"}}), 119u);
  EXPECT_EQ(count({{"filter", "\"help."}}), 3u);
  EXPECT_EQ(count({{"filter", "no such command"}}), 0u);

  const auto id =
      session.engine().open_bytes("a.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(1)));
  ASSERT_TRUE(id.ok());
  const Json undo = call(session, "command_list", {{"doc", id.value()}, {"filter", "edit.undo"}})["commands"][0];
  EXPECT_EQ(undo["enabled"], false);
  EXPECT_EQ(undo["tool"], "edit_undo");
  EXPECT_GT(count({{"doc", id.value()}, {"enabled_only", true}}), 2u);
  // A command no tool automates: listed, but never enabled, since nothing
  // here can run it.
  const Json palette = call(session, "command_list", {{"filter", "view.palette"}})["commands"][0];
  EXPECT_EQ(palette["tool"], nullptr);
  EXPECT_EQ(palette["params"], nullptr);
  EXPECT_EQ(palette["enabled"], false);
  for (const Json& args : {Json({{"enabled_only", true}}), Json({{"doc", id.value()}, {"enabled_only", true}})}) {
    const Json kept = call(session, "command_list", args)["commands"];
    for (const Json& entry : kept) {
      EXPECT_NE(entry["tool"], nullptr) << entry["id"];
    }
  }
  EXPECT_EQ(test::refusal(session, "command_list", {{"doc", 99}}), "no open document with id 99 (see doc_list)");
  EXPECT_EQ(test::refusal(session, "command_list", {{"enabled_only", "yes"}}), "enabled_only must be true or false");
}

}  // namespace
}  // namespace vl::automation
