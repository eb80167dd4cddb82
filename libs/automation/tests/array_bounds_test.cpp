// Array arguments have a bound in their schema, so that a client's
// validation and the dispatcher agree, and a call past it is refused before
// the tool reads a file or touches the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/limits.hpp"
#include "automation/tools/catalogue.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;

// Every array, at any depth of the schema, that has no maxItems.
void unbounded_arrays(const Json& schema, const std::string& at, std::vector<std::string>& out) {
  if (!schema.is_object()) return;
  const auto type = schema.find("type");
  const bool array =
      type != schema.end() &&
      (*type == "array" || (type->is_array() && std::find(type->begin(), type->end(), "array") != type->end()));
  if (array && !schema.contains("maxItems")) out.push_back(at);
  if (const auto items = schema.find("items"); items != schema.end()) unbounded_arrays(*items, at + "[]", out);
  if (const auto properties = schema.find("properties"); properties != schema.end() && properties->is_object()) {
    for (const auto& [name, property] : properties->items()) unbounded_arrays(property, at + "." + name, out);
  }
}

TEST(ArrayBounds, EveryArrayArgumentHasOne) {
  std::vector<std::string> unbounded;
  for (const tools::Tool& tool : tools::catalogue())
    unbounded_arrays(tool.input_schema, std::string(tool.name), unbounded);
  EXPECT_TRUE(unbounded.empty()) << testing::PrintToString(unbounded);
}

TEST(ArrayBounds, OneEntryPastTheBoundIsRefusedBeforeWork) {
  const testkit::ScratchDir dir;
  Session session;
  const Json doc = test::open_pdf(session, test::text_pdf({"One", "Two"}));
  const std::string missing = (dir / "missing.pdf").string();
  const struct {
    const char* tool;
    Json args;
    const char* array;
    std::size_t most;
  } cases[] = {
      // Files that do not exist: a refusal that names them would mean the
      // tool had started.
      {"doc_combine", Json::object(), "paths", kMaxPathsPerCall},
      {"doc_create", {{"from", "images"}}, "paths", kMaxPathsPerCall},
      {"action_run", {{"action", "Add Page Numbers"}, {"folder", dir.path().string()}}, "paths", kMaxActionPaths},
      {"page_insert_file", {{"doc", doc}, {"path", missing}, {"at", 1}}, "pages", kMaxPageNumbers},
      {"page_delete", {{"doc", doc}}, "pages", kMaxPageNumbers},
      {"bookmark_delete", {{"doc", doc}}, "path", kMaxBookmarkDepth},
      {"form_reset", {{"doc", doc}}, "fields", kMaxListEntries},
      // The bound the tool had of its own, the same in the schema.
      {"command_batch", Json::object(), "steps", kMaxBatchSteps},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    Json args = c.args;
    const Json entry = std::string_view(c.array) == "paths"
                           ? Json(missing)
                           : Json(std::string_view(c.array) == "fields" ? Json("f") : Json(1));
    args[c.array] = Json::array();
    for (std::size_t k = 0; k <= c.most; ++k) args[c.array].push_back(entry);
    EXPECT_EQ(test::refusal(session, c.tool, args), std::string(c.tool) + ": " + c.array + " holds " +
                                                        std::to_string(c.most + 1) + " entries, more than the " +
                                                        std::to_string(c.most) + " allowed");
    // At the bound the arguments pass the check.
    args[c.array].erase(args[c.array].size() - 1);
    EXPECT_TRUE(tools::check_arguments(*tools::find(c.tool), args).ok());
  }
  // Entries within the bound that would grow the document past it.
  Json pages = Json::array();
  for (std::size_t k = 0; k + 1 < kMaxPageNumbers; ++k) pages.push_back(1);
  EXPECT_EQ(test::refusal(session, "page_insert_file", {{"doc", doc}, {"path", missing}, {"at", 1}, {"pages", pages}}),
            "the document would have 100001 pages, more than the 100000 allowed");
  EXPECT_EQ(test::page_texts(session, doc), (std::vector<std::string>{"One", "Two"}));
}

}  // namespace
}  // namespace vl::automation
