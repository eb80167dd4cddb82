/*
 * Checks how SOM paths are put together, how siblings of one name are numbered, and how paths
 * stored in a PDF's form fields map to full field names. The path tests work on values alone,
 * while the field tests build a document in memory from the leaves up, since a parent's /Kids
 * needs the object numbers of its children.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"
#include "xfa/som.hpp"

namespace vl::xfa::script {
namespace {

using test::FormDocument;
using test::ref;

TEST(SomStep, JoinsStepsWithFullStops) {
  // An empty parent gives no leading full stop.
  EXPECT_EQ(som_step("", std::string("form1"), 0), "form1[0]");
  EXPECT_EQ(som_step("form1[0]", std::string("Row"), 2), "form1[0].Row[2]");
  // Without a name the parent path comes back alone and the index 5 is ignored.
  EXPECT_EQ(som_step("form1[0]", std::nullopt, 5), "form1[0]");
  EXPECT_EQ(som_step("", std::string("#pageArea"), 1), "#pageArea[1]");
}

model::Node named(model::Node node, std::optional<std::string> name) {
  // The name sits in the base part, so one helper serves fields, subforms and draws.
  node.base().name = std::move(name);
  return node;
}

TEST(SameNameIndex, CountsEarlierSiblingsOfTheSameName) {
  const std::vector<model::Node> children = {
      named(model::Node{model::Field{}}, "A"),          named(model::Node{model::Subform{}}, "A"),
      named(model::Node{model::Field{}}, std::nullopt), named(model::Node{model::Field{}}, "A"),
      named(model::Node{model::Field{}}, std::nullopt), named(model::Node{model::Draw{}}, "B")};
  // The kind is ignored, so the subform A follows the field A as 1 and the third A gets 2. Unnamed
  // nodes are not counted and get 0.
  EXPECT_EQ(same_name_indexes(children), (std::vector<std::uint64_t>{0, 1, 0, 2, 0, 0}));
  std::vector<model::Field> fields(3);
  fields[1].base.name = "x";
  fields[2].base.name = "x";
  EXPECT_EQ(same_name_indexes(fields), (std::vector<std::uint64_t>{0, 0, 1}));
  // Many siblings of one name: one pass, each its own index.
  std::vector<model::Field> many(20000);
  for (auto& f : many) f.base.name = "row";
  const auto indexes = same_name_indexes(many);
  EXPECT_EQ(indexes.back(), 19999u);
}

TEST(SomFieldNames, MapsPathsToFullFieldNames) {
  FormDocument f;
  const cos::ObjectId widget = f.add_parsed("<< /VLSom (form1[0].ignored[0]) >>");
  const cos::ObjectId child = f.add_parsed("<< /T (b) /VLSom (form1[0].b[0]) /Kids [" + ref(widget) + "] >>");
  const cos::ObjectId parent = f.add_parsed("<< /T (a) /Kids [" + ref(child) + "] >>");
  const cos::ObjectId top = f.add_parsed("<< /T (c) /VLSom (form1[0].c[0]) >>");
  // The widget has no /T, so its path gives no entry. The field a has no path but still lends its
  // name to a.b, and the 7 in /Fields is no reference and is passed over.
  const auto map = som_field_names(f.with_catalog("/AcroForm << /Fields [" + ref(parent) + " " + ref(top) + " 7] >>"));
  EXPECT_EQ(map, (std::unordered_map<std::string, std::string>{{"form1[0].b[0]", "a.b"}, {"form1[0].c[0]", "c"}}));
}

TEST(SomFieldNames, VisitsEachFieldOnce) {
  // A field that lists itself, and a chain of 64 levels whose every field
  // lists the next one twice (2^64 paths without a visited set).
  FormDocument f;
  cos::Document& doc = f.document();
  // The object must exist before its own dictionary can refer to it, so a null holds the number
  // until set_object replaces it.
  const cos::ObjectId self = f.add_parsed("null");
  doc.set_object(self.number, 0, test::pdf_object("<< /T (s) /VLSom (s[0]) /Kids [" + ref(self) + "] >>"));
  cos::ObjectId next = f.add_parsed("<< /T (leaf) /VLSom (leaf[0]) >>");
  for (int i = 0; i < 64; ++i) {
    next = f.add_parsed("<< /T (n) /Kids [" + ref(next) + " " + ref(next) + "] >>");
  }
  const auto map = som_field_names(f.with_catalog("/AcroForm << /Fields [" + ref(self) + " " + ref(next) + "] >>"));
  EXPECT_EQ(map.at("s[0]"), "s");
  // The leaf sits 64 levels below the top: still read, once.
  std::string full;
  for (int i = 0; i < 64; ++i) full += "n.";
  EXPECT_EQ(map.at("leaf[0]"), full + "leaf");
}

}  // namespace
}  // namespace vl::xfa::script
