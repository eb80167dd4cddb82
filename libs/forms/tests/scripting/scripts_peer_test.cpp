// Actions and document scripts of corpus forms against qpdf: what is read
// matches qpdf's view of the objects, what is written passes qpdf --check,
// and actions written back unchanged leave every widget as qpdf saw it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "forms/actions/field_actions.hpp"
#include "forms/read_fields.hpp"
#include "forms/scripting/script_edits.hpp"
#include "test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::forms {
namespace {

using Json = nlohmann::json;

// A failed load is reported with the file name first; the result is then moved out, as a Document
// and not as a result to check.
cos::Document corpus_document(const char* name) {
  auto loaded = cos::Document::load(
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name)));
  EXPECT_TRUE(loaded.ok()) << name;
  return std::move(loaded).value();
}

// qpdf's objects of the saved document ("obj:N 0 R" → value).
Json qpdf_objects(const cos::Document& doc, const char* name) {
  const auto path = test::write_temp(name, test::saved(doc));
  const testkit::ProcessResult checked = testkit::run_tool({"qpdf", "--check", path.string()});
  EXPECT_TRUE(checked.exited_with(0)) << checked.describe();
  const testkit::ProcessResult out = testkit::run_tool({"qpdf", "--json=2", "--json-key=qpdf", path.string()});
  EXPECT_TRUE(out.ok()) << out.describe();
  // With false as the last argument the parser does not throw on bad input but returns a discarded
  // value, which becomes an empty object below. In qpdf's JSON version 2, element 0 of "qpdf" is a
  // header and element 1 holds the objects.
  const Json parsed = Json::parse(out.out, nullptr, false);
  return parsed.is_discarded() ? Json::object() : parsed["qpdf"][1];
}

// Looks up a reference such as "12 0 R" under the key "obj:12 0 R". The object must exist, since a
// const lookup does not add missing keys, and the result points into objects, which must outlive
// it.
const Json& value_of(const Json& objects, const Json& reference) {
  return objects["obj:" + reference.get<std::string>()]["value"];
}

// The keys of the JavaScript name tree's leaf as qpdf shows them ("u:" text).
std::vector<std::string> qpdf_script_names(const Json& objects) {
  const Json& catalog = value_of(objects, objects["trailer"]["value"]["/Root"]);
  Json names = catalog["/Names"];
  // qpdf writes an indirect reference as a string. /Names, the tree and its pairs may each be
  // direct or indirect, so each step follows a string to the object behind it.
  if (names.is_string()) names = value_of(objects, names);
  Json tree = names["/JavaScript"];
  if (tree.is_string()) tree = value_of(objects, tree);
  Json pairs = tree["/Names"];
  if (pairs.is_string()) pairs = value_of(objects, pairs);
  std::vector<std::string> out;
  // Names and actions alternate, so the loop goes in steps of two and ignores a name without a
  // partner. substr(2) cuts off the "u:" mark.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) out.push_back(pairs[i].get<std::string>().substr(2));
  return out;
}

std::vector<std::string> our_names(const cos::Document& doc) {
  std::vector<std::string> out;
  for (const scripting::DocumentScript& s : scripting::document_scripts(doc)) out.push_back(s.name);
  return out;
}

TEST(ScriptsPeer, DocumentScriptsListAndStaySortedAsQpdfSeesThem) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  for (const char* name : {"pdfjs__js-authors.pdf", "pdfjs__js-colors.pdf"}) {
    SCOPED_TRACE(name);
    cos::Document doc = corpus_document(name);
    // js-authors has an empty tree, js-colors a leaf of several scripts.
    std::vector<std::string> expected = our_names(doc);
    EXPECT_EQ(expected, qpdf_script_names(qpdf_objects(doc, "scripts-read.pdf")));
    // With an empty tree there is nothing to replace, so "m middle" is added as a new script and
    // goes into the expected list; otherwise the first existing name is used and the list stays as
    // long as it was.
    const std::string replaced = expected.empty() ? "m middle" : expected.front();
    if (expected.empty()) expected.push_back(replaced);
    expected.push_back("zz last");
    ASSERT_TRUE(scripting::set_document_script(doc, "0 first", std::string("var a = 1;")).ok());
    ASSERT_TRUE(scripting::set_document_script(doc, "zz last", std::string("var z = \"ü\";")).ok());
    ASSERT_TRUE(scripting::set_document_script(doc, replaced, std::string("var replaced = 1;")).ok());
    // "0 first" is added and then deleted, so it must leave no trace in the names that qpdf reads
    // back.
    ASSERT_TRUE(scripting::set_document_script(doc, "0 first", std::nullopt).ok());
    const std::vector<std::string> written = qpdf_script_names(qpdf_objects(doc, "scripts-written.pdf"));
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
    // The replaced script comes first in name order once "0 first" is gone, so its new text is at
    // the front.
    EXPECT_EQ(scripting::document_script_texts(doc).front(), "var replaced = 1;");
  }
}

TEST(ScriptsPeer, ActionsWrittenBackUnchangedLeaveTheWidgetsAlone) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  for (const char* name : {"pdfjs__issue15096.pdf", "pdfjs__js-colors.pdf"}) {
    SCOPED_TRACE(name);
    cos::Document doc = corpus_document(name);
    const Json before = qpdf_objects(doc, "actions-before.pdf");
    std::size_t with_actions = 0;
    for (const Field& field : read_fields(doc)) {
      auto list = actions::read_field_actions(doc, field.name);
      ASSERT_TRUE(list.ok());
      if (list->empty()) continue;
      ++with_actions;
      for (const auto& [trigger, action] : *list) EXPECT_FALSE(actions::describe(action).empty());
      // Hands back exactly the list that was read, which must not alter the widget.
      ASSERT_TRUE(actions::set_field_actions(doc, field.name, *list).ok()) << field.name;
    }
    // Without this the test would pass on a form where no field has an action.
    EXPECT_GT(with_actions, 0U);
    const Json after = qpdf_objects(doc, "actions-after.pdf");
    for (const Field& field : read_fields(doc)) {
      for (const Widget& w : field.widgets) {
        // Builds qpdf's key from number and generation, such as "obj:12 0 R", to compare each
        // widget object before and after.
        const std::string key = "obj:" + std::to_string(w.id.number) + " " + std::to_string(w.id.generation) + " R";
        EXPECT_EQ(before.value(key, Json()).dump(), after.value(key, Json()).dump()) << field.name;
      }
    }
  }
}

TEST(ScriptsPeer, RebuiltActionsReadTheSameAndPassQpdf) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  cos::Document doc = corpus_document("pdfjs__js-colors.pdf");
  std::vector<std::pair<std::string, std::vector<actions::TriggerAction>>> originals;
  for (const Field& field : read_fields(doc)) {
    auto list = actions::read_field_actions(doc, field.name);
    if (!list.ok() || list->empty()) continue;
    originals.emplace_back(field.name, *list);
    // Clearing first forces the actions to be built anew from the list, so this covers the writing
    // that an unchanged list may not need.
    ASSERT_TRUE(actions::set_field_actions(doc, field.name, {}).ok());
    ASSERT_TRUE(actions::set_field_actions(doc, field.name, *list).ok());
  }
  ASSERT_FALSE(originals.empty());
  // The comparison waits until all fields are rewritten, so damage done to one field by the edit
  // of another shows up too.
  for (const auto& [field, list] : originals) EXPECT_EQ(*actions::read_field_actions(doc, field), list) << field;
  // qpdf_objects saves the document and runs qpdf --check on it; an empty result would mean that
  // its JSON could not be parsed.
  const Json objects = qpdf_objects(doc, "actions-rebuilt.pdf");
  EXPECT_FALSE(objects.empty());
}

}  // namespace
}  // namespace vl::forms
