// Authoring against qpdf: fields created on a blank page and on a corpus
// form pass qpdf --check and read back in qpdf --json with their kinds and
// flags; a duplicated push button keeps its action on every widget;
// deleting every field of a filled form leaves pages and /Fields clean.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "forms/author/create.hpp"
#include "forms/author/structure.hpp"
#include "forms/read_fields.hpp"
#include "test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::forms::author {
namespace {

namespace names = cos::names;
namespace k = new_kinds;

// Throws on a load error because a function that returns a value can't use ASSERT; the test
// framework reports the exception as a failure. Callers check that the corpus is there first.
cos::Document corpus_document(const char* name) {
  auto loaded = cos::Document::load(
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name)));
  if (!loaded.ok()) throw std::runtime_error(loaded.error().fmt());
  return std::move(loaded).value();
}

// qpdf exits with 0 only when it has neither errors nor warnings, so a file it merely warns about
// fails here too.
void expect_clean(const std::filesystem::path& path) {
  const testkit::ProcessResult checked = testkit::run_tool({"qpdf", "--check", path.string()});
  EXPECT_TRUE(checked.exited_with(0)) << checked.out << checked.err;
}

// fullname -> (fieldtype, fieldflags) of every widget qpdf lists.
std::map<std::string, std::pair<std::string, std::uint32_t>> qpdf_fields(const std::filesystem::path& path) {
  // Restricting the output to the acroform key keeps page and object data out of the JSON.
  const testkit::ProcessResult ran = testkit::run_tool({"qpdf", "--json=2", "--json-key=acroform", path.string()});
  EXPECT_TRUE(ran.ok()) << ran.describe() << ran.err;
  std::map<std::string, std::pair<std::string, std::uint32_t>> out;
  const nlohmann::json json = nlohmann::json::parse(ran.out);
  // Entries are keyed by full name, so several widgets of one field collapse into a single entry,
  // the last one listed. That suits these tests, which compare type and flags per field.
  for (const auto& f : json["acroform"]["fields"]) {
    out[f["fullname"].get<std::string>()] = {f["fieldtype"].get<std::string>(), f["fieldflags"].get<std::uint32_t>()};
  }
  return out;
}

// The top-level keys of an object as mutool shows them, in its order.
std::string mutool_keys(const std::filesystem::path& path, const std::string& object) {
  // The object may be a plain number or a path such as 12/Parent, which mutool follows through the
  // reference.
  const testkit::ProcessResult ran = testkit::run_tool({"mutool", "show", path.string(), object});
  EXPECT_TRUE(ran.ok()) << ran.describe() << ran.err;
  std::string keys;
  std::istringstream lines(ran.out);
  for (std::string line; std::getline(lines, line);) {
    // Top-level keys are indented by two spaces and nested ones by more, so this test skips the
    // contents of inner dictionaries.
    if (!line.starts_with("  /")) continue;
    // In "  /FT /Tx" the key starts at 3 and the next space is at 5, which gives the two
    // characters FT. With no space after the key, the count is huge and substr takes the rest of
    // the line.
    const std::string key = line.substr(3, line.find(' ', 3) - 3);
    keys += (keys.empty() ? "" : " ") + key;
  }
  return keys;
}

// Returns void because ASSERT needs that. A failed ASSERT leaves this function only, and the
// calling test carries on.
void create_nine(cos::Document& doc, std::uint64_t page) {
  const NewFieldKind kinds[] = {k::Text{true},
                                k::Date{},
                                k::CheckBox{},
                                k::Radio{"On", std::nullopt},
                                k::Combo{{"a", "b"}, true},
                                k::List{{"x"}, true},
                                k::Button{"Press"},
                                k::Image{},
                                k::Signature{}};
  double y = 20;
  for (const NewFieldKind& kind : kinds) {
    // Boxes are 120 by 24 points, one every 30, so they don't overlap. No name is passed, which
    // makes create_field generate the names the tests look for.
    const auto made = create_field(doc, page, {20, y, 140, y + 24}, kind, std::nullopt);
    ASSERT_TRUE(made.ok()) << made.error().fmt();
    y += 30;
  }
}

TEST(AuthorPeer, NineKindsReadBackInQpdf) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  // Flags add up from single bits: 49152 is 32768 + 16384 for a radio group, and 393216 is 131072
  // + 262144 for a combo box that can be edited. An image field is a push button as far as its
  // type and flags go.
  const std::map<std::string, std::pair<std::string, std::uint32_t>> expected{
      {"Text1", {"/Tx", 4096}},     {"Date1", {"/Tx", 0}},          {"Check Box1", {"/Btn", 0}},
      {"Group1", {"/Btn", 49152}},  {"Dropdown1", {"/Ch", 393216}}, {"List Box1", {"/Ch", 2097152}},
      {"Button1", {"/Btn", 65536}}, {"Image1", {"/Btn", 65536}},    {"Signature1", {"/Sig", 0}}};
  cos::Document blank = test::form_document({{"[]"}, "[]", "", {}});
  create_nine(blank, 0);
  const auto path = test::write_temp("nine.pdf", test::saved(blank));
  expect_clean(path);
  EXPECT_EQ(qpdf_fields(path), expected);
  if (testkit::tool_available("mutool")) {
    // Base widget keys first, then each kind's own, then the name and the
    // appearance the refresh adds.
    const std::string base = "Type Subtype Rect P F MK BS ";
    // The comparison is on the joined string, so the order in which keys are written matters as
    // well as which are present. Group1 has neither FT nor T because a radio button's widget takes
    // both from its parent, checked separately below.
    const std::map<std::string, std::string> keys{
        {"Text1", base + "FT DA Ff T AP"},         {"Date1", base + "FT DA AA T AP"},
        {"Check Box1", base + "FT V AS DA T AP"},  {"Group1", base + "AS Parent AP"},
        {"Dropdown1", base + "FT DA Ff Opt T AP"}, {"List Box1", base + "FT DA Ff Opt T AP"},
        {"Button1", base + "FT Ff DA T AP"},       {"Image1", base + "FT Ff DA A T AP"},
        {"Signature1", base + "FT T AP"}};
    // qpdf runs again because qpdf_fields keeps no widget references, and those are needed here to
    // find each object.
    const testkit::ProcessResult ran = testkit::run_tool({"qpdf", "--json=2", "--json-key=acroform", path.string()});
    const nlohmann::json json = nlohmann::json::parse(ran.out);
    for (const auto& f : json["acroform"]["fields"]) {
      const std::string name = f["fullname"].get<std::string>();
      const std::string widget = f["annotation"]["object"].get<std::string>();
      // A reference reads like "12 0 R"; mutool wants just the leading number.
      const std::string number = widget.substr(0, widget.find(' '));
      EXPECT_EQ(mutool_keys(path, number), keys.at(name)) << name;
      if (name == "Group1") {
        EXPECT_EQ(mutool_keys(path, number + "/Parent"), "FT Ff T V DA Kids");
      }
    }
  }

  // The corpus check stands here rather than at the top so that the blank-page half still runs
  // without a corpus.
  VL_SKIP_WITHOUT_CORPUS();
  cos::Document form = corpus_document("qpdf__field-types.pdf");
  const std::size_t before = read_fields(form).size();
  create_nine(form, 0);
  const auto saved = test::write_temp("field-types.pdf", test::saved(form));
  expect_clean(saved);
  const auto listed = qpdf_fields(saved);
  // The form's own fields are listed too, so only the nine new ones are looked up instead of
  // comparing whole maps.
  for (const auto& [name, kind] : expected) {
    ASSERT_TRUE(listed.contains(name)) << name;
    EXPECT_EQ(listed.at(name), kind) << name;
  }
  // Each created field must add exactly one, with none merged into a field the form already had.
  EXPECT_EQ(read_fields(form).size(), before + expected.size());
}

TEST(AuthorPeer, DuplicatedResetButtonKeepsItsAction) {
  VL_SKIP_WITHOUT_CORPUS();
  cos::Document doc = corpus_document("pdfjs__issue15096.pdf");
  // A second page to copy onto.
  const std::vector<cos::ObjectId> pages = page_ids(doc);
  const cos::Dictionary first = test::dict_at(doc, pages[0].number);
  const cos::ObjectId tree = *first.get_reference(names::kParent);
  cos::Dictionary page;
  page.set(names::kType, cos::Object::name(names::kPage));
  page.set(names::kParent, cos::Object(tree));
  // Dereferenced unchecked, so the first page has to carry its own /MediaBox and not inherit it.
  page.set(names::kMediaBox, *first.get(names::kMediaBox));
  const cos::ObjectId added = *doc.add_object(cos::Object(page));
  ASSERT_TRUE(doc.update_dictionary(tree.number, tree.generation,
                                    [&](cos::Dictionary& d) {
                                      // /Kids and /Count change in one update so that the page
                                      // tree stays consistent. Taking the count from the size of
                                      // /Kids holds only for a flat tree, where every kid is a
                                      // page.
                                      cos::Object::Array kids = *d.get_array(names::kKids);
                                      kids.push_back(cos::Object(added));
                                      d.set(names::kKids, cos::Object(kids));
                                      d.set(names::kCount, cos::Object(static_cast<std::int64_t>(kids.size())));
                                    })
                  .ok());
  // Page indices start at 0, so 1 is the page just added. The result is the number of widgets
  // made.
  const auto count = duplicate_field(doc, "resetbutton", {1});
  ASSERT_TRUE(count.ok()) << count.error().fmt();
  EXPECT_EQ(*count, 1u);
  const std::vector<Field> fields = read_fields(doc);
  const auto reset = std::find_if(fields.begin(), fields.end(), [](const Field& f) { return f.name == "resetbutton"; });
  ASSERT_NE(reset, fields.end());
  ASSERT_EQ(reset->widgets.size(), 2u);
  EXPECT_EQ(reset->widgets[1].page, std::optional<std::uint64_t>(1));
  for (const Widget& w : reset->widgets) {
    const cos::Dictionary d = test::dict_at(doc, w.id.number);
    const cos::Object* action = d.get(names::kA);
    ASSERT_NE(action, nullptr) << w.id.fmt();
    // The action may be stored directly or as a reference, and both forms have to lead to the same
    // ResetForm dictionary.
    const cos::Object resolved = action->as_reference() ? *doc.object(action->as_reference()->number) : *action;
    ASSERT_NE(resolved.as_dict(), nullptr);
    EXPECT_TRUE(resolved.as_dict()->get(names::kS)->is_name("ResetForm"));
  }
  // With two widgets the field dictionary is no longer a widget itself, so the action belongs on
  // the widgets. Reading the field must still find it, as the next check shows.
  EXPECT_FALSE(test::dict_at(doc, reset->id.number).contains_key(names::kA));
  EXPECT_TRUE(reset->button_action.has_value());
  if (testkit::tool_available("qpdf")) expect_clean(test::write_temp("dup.pdf", test::saved(doc)));
}

TEST(AuthorPeer, DeletingEveryFieldOfAFilledForm) {
  VL_SKIP_WITHOUT_CORPUS();
  cos::Document doc = corpus_document("qpdf__form-filled-elsewhere.pdf");
  std::vector<std::string> names_before;
  // The names are collected first because each deletion changes the list of fields.
  for (const Field& f : read_fields(doc)) names_before.push_back(f.name);
  ASSERT_FALSE(names_before.empty());
  std::size_t annots_before = 0;
  for (const cos::ObjectId p : page_ids(doc)) {
    const cos::Dictionary d = test::dict_at(doc, p.number);
    if (const auto* a = d.get_array(names::kAnnots)) annots_before += a->size();
  }
  std::size_t widgets = 0;
  for (const Field& f : read_fields(doc)) {
    // Widgets that sit on no page have no /Annots entry to lose, so they are left out of the
    // expected difference.
    for (const Widget& w : f.widgets) widgets += w.page.has_value();
  }
  for (const std::string& name : names_before) {
    // Same-named fields go one by one, the first each time.
    const auto done = delete_field(doc, name);
    // A name may be gone by the time its turn comes, and that one refusal is accepted. Any other
    // error fails the test.
    EXPECT_TRUE(done.ok() || done.error().fmt() == "there is no field named " + name) << name;
  }
  EXPECT_TRUE(read_fields(doc).empty());
  std::size_t annots_after = 0;
  for (const cos::ObjectId p : page_ids(doc)) {
    const cos::Dictionary d = test::dict_at(doc, p.number);
    if (const auto* a = d.get_array(names::kAnnots)) annots_after += a->size();
  }
  // Exactly the widgets go: a larger drop would mean that links or other annotations were removed
  // with them.
  EXPECT_EQ(annots_after, annots_before - widgets);
  const std::optional<cos::Dictionary> form = acroform_dict(doc);
  ASSERT_TRUE(form.has_value());
  const cos::Object* fields = form->get(names::kFields);
  ASSERT_NE(fields, nullptr);
  // /Fields may be a direct array or a reference to one, so it is resolved before its text is
  // compared.
  EXPECT_EQ(test::text_of(fields->as_reference() ? *doc.object(fields->as_reference()->number) : *fields), "[]");
  if (testkit::tool_available("qpdf")) expect_clean(test::write_temp("deleted.pdf", test::saved(doc)));
}

}  // namespace
}  // namespace vl::forms::author
