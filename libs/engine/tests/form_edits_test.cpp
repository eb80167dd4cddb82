// Form-field edits through the engine: labels, scope and permission of each
// kind, the library's work recorded for undo, and the engine's own refusal
// of a duplication that copies nothing.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "forms/read_fields.hpp"

namespace vl::engine {
namespace {

namespace k = forms::author::new_kinds;

std::vector<forms::Field> fields_of(const test::Opened& o) {
  return forms::read_fields(o.session().parsed()->document);
}

TEST(FormEdits, LabelsScopesAndPermissions) {
  struct Row {
    Edit edit;
    const char* label;
  };
  const Row rows[] = {
      {AddField{std::nullopt, k::Text{}, 0, {0, 0, 50, 20}}, "Add field"},
      {SetFieldProperties{"a", std::make_shared<const forms::FieldProps>()}, "Change field properties"},
      {DuplicateField{"a", {1}}, "Duplicate field"},
      {DeleteField{"a"}, "Delete field"},
      {SetTabOrder{{0}, forms::TabOrder::Row}, "Set tab order"},
      {MoveFieldInTabOrder{"a", true}, "Set tab order"},
  };
  const crypt::Permissions fill_only{0xFFFFF0C0u | (1u << 8), false};  // bit 9 alone
  const crypt::Permissions modify{0xFFFFF0C0u | (1u << 3), false};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.edit.label(), row.label);
    EXPECT_EQ(row.edit.scope(), EditScope::Document);
    const auto refused = row.edit.required_permission(fill_only);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(),
              "the document's security settings don't allow changes to the document; open it with the owner "
              "password to make this change");
    EXPECT_TRUE(row.edit.required_permission(modify).ok());
  }
}

TEST(FormEdits, AuthoringThroughTheEngine) {
  test::Opened o;
  test::open(o, test::pages_pdf({"", ""}));
  ASSERT_EQ(o.apply(AddField{std::string("First"), k::Text{}, 0, {10, 10, 110, 30}}), "ok");
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Add field"));
  ASSERT_EQ(o.apply(AddField{std::nullopt, k::CheckBox{}, 0, {10, 40, 30, 60}}), "ok");
  EXPECT_EQ(o.apply(AddField{std::string("First"), k::Text{}, 0, {10, 10, 110, 30}}),
            "a field named First already exists");
  EXPECT_EQ(fields_of(o).size(), 2u);

  // The later flag is the library's earlier turned over.
  ASSERT_EQ(o.apply(MoveFieldInTabOrder{"First", true}), "ok");
  std::vector<forms::Field> fields = fields_of(o);
  EXPECT_EQ(fields[0].widgets[0].tab_order, 1u);
  EXPECT_EQ(fields[1].widgets[0].tab_order, 0u);

  ASSERT_EQ(o.apply(DuplicateField{"First", {1}}), "ok");
  EXPECT_EQ(o.apply(DuplicateField{"First", {0, 1}}), "First is already on those pages");
  auto props = std::make_shared<forms::FieldProps>();
  props->tooltip = "Hint";
  ASSERT_EQ(o.apply(SetFieldProperties{"First", props}), "ok");
  EXPECT_EQ(fields_of(o)[0].tooltip, std::optional<std::string>("Hint"));
  ASSERT_EQ(o.apply(SetTabOrder{{0, 1}, forms::TabOrder::Column}), "ok");
  EXPECT_EQ(o.apply(SetTabOrder{{5}, forms::TabOrder::Column}), "page 6 does not exist");
  ASSERT_EQ(o.apply(DeleteField{"First"}), "ok");
  EXPECT_EQ(fields_of(o).size(), 1u);
  EXPECT_EQ(o.apply(DeleteField{"First"}), "there is no field named First");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Delete field");
  EXPECT_EQ(fields_of(o).size(), 2u);
}

}  // namespace
}  // namespace vl::engine

namespace vl::engine {
namespace {

TEST(FormEdits, FillingAndClearing) {
  namespace fv = forms::field_values;
  EXPECT_EQ(Edit(FillField{"Total", fv::Text{"1"}}).label(), "Fill in Total");
  EXPECT_EQ(Edit(ClearForm{}).label(), "Clear form");
  EXPECT_EQ(Edit(FillField{"a", fv::Check{true}}).scope(), EditScope::Fields);
  // Filling needs the form-filling permission only.
  const crypt::Permissions fill_only{0xFFFFF0C0u | (1u << 8), false};
  EXPECT_TRUE(Edit(FillField{"a", fv::Check{true}}).required_permission(fill_only).ok());
  EXPECT_TRUE(Edit(ClearForm{}).required_permission(fill_only).ok());

  test::Opened o;
  test::open(o, test::pages_pdf({""}));
  ASSERT_EQ(o.apply(AddField{std::string("a"), k::Text{}, 0, {10, 10, 110, 30}}), "ok");
  ASSERT_EQ(o.apply(AddField{std::string("b"), k::CheckBox{}, 0, {10, 40, 30, 60}}), "ok");
  // A batch of fills is one step.
  ASSERT_EQ(o.apply(Batch{"Fill in form", {FillField{"a", fv::Text{"2"}}, FillField{"b", fv::Check{true}}}}), "ok");
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Fill in form"));
  EXPECT_EQ(fields_of(o)[0].value, std::vector<std::string>{"2"});
  EXPECT_FALSE(fields_of(o)[1].value.empty());
  // A batch whose second fill is refused keeps nothing of the first.
  EXPECT_EQ(o.apply(Batch{"Fill in form", {FillField{"a", fv::Text{"3"}}, FillField{"b", fv::Text{"maybe"}}}}),
            "b is a check box: use true or false");
  EXPECT_EQ(fields_of(o)[0].value, std::vector<std::string>{"2"});
  EXPECT_EQ(o.apply(FillField{"missing", fv::Text{"1"}}), "there is no field named missing");
  ASSERT_EQ(o.apply(ClearForm{}), "ok");
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Clear form"));
  EXPECT_EQ(fields_of(o)[0].value, std::vector<std::string>{});
  EXPECT_EQ(fields_of(o)[1].value, std::vector<std::string>{});
}

}  // namespace
}  // namespace vl::engine
