/*
 * Checks how presence and access overrides are stored in the AcroForm, read back, limited in
 * number and applied to a parsed template. Storing and reading go through the document, while
 * apply_overrides works on the template alone and returns a changed copy. stored() looks at the
 * raw entry, so that the tests can tell a missing entry from an empty one, which read back the
 * same.
 */
#include <gtest/gtest.h>

#include <string>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "test_support.hpp"
#include "xfa/overrides.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa::script {
namespace {

using test::FormDocument;

// Resolves each step, so it finds the entry whether the AcroForm is written in the catalog or is
// an object of its own. Null means no form or no entry.
const cos::Dictionary* stored(const cos::Document& doc) {
  const cos::Resolved<cos::Dictionary> catalog =
      cos::dictionary(doc, cos::Resolved<cos::Object>(doc.object(doc.root_id()->number)));
  const cos::Resolved<cos::Dictionary> form = cos::dictionary(doc, catalog, cos::names::kAcroForm);
  return form ? form->get_dict("VLXfaOverrides") : nullptr;
}

TEST(Overrides, WriteAndReadBack) {
  // The two ways a catalog can hold its AcroForm. Writing has to change the catalog's object in
  // one case and the form's own object in the other.
  for (const bool direct : {true, false}) {
    FormDocument f;
    cos::Document& doc = direct ? f.with_catalog("/AcroForm << /Fields [] >>")
                                : f.with_catalog("/AcroForm " + test::ref(f.add_parsed("<< /Fields [] /DA (x) >>")));
    Overrides o;
    // The paths serve as PDF names. The é is not ASCII and # starts an escape in a name, so both
    // have to be encoded to come back unchanged.
    o.presence = {{"form1[0].a[0]", "hidden"}, {"form1[0].é[0]", "invisible"}, {"p[0].b#1[0]", "visible"}};
    o.access = {{"form1[0].a[0]", "readOnly"}};
    write_overrides(doc, o);
    EXPECT_EQ(read_overrides(doc), o);
    // Both maps empty: the entry goes, the rest stays.
    write_overrides(doc, Overrides{});
    EXPECT_EQ(stored(doc), nullptr);
    EXPECT_TRUE(read_overrides(doc).is_empty());
  }
}

TEST(Overrides, AtMostTenThousandPerMap) {
  FormDocument f;
  cos::Document& doc = f.with_catalog("/AcroForm << /Fields [] >>");
  Overrides o;
  // 10,001 paths, from p100000 to p110000. Equal length makes text order the same as number order,
  // so p110000 is the one to be dropped.
  for (int i = 0; i <= 10'000; ++i) o.presence["p" + std::to_string(100'000 + i)] = "hidden";
  write_overrides(doc, o);
  const Overrides back = read_overrides(doc);
  ASSERT_EQ(back.presence.size(), 10'000u);
  EXPECT_EQ(back.presence.rbegin()->first, "p109999");  // the smallest paths kept
  // An empty map is not written at all.
  EXPECT_EQ(stored(doc)->get_dict("Access"), nullptr);

  // Reading: a value that is no string is skipped but counted.
  std::string entries = "/a 5 ";
  // With /a these are 10,001 entries. /a comes first and uses up one of the 10,000 places, so
  // k100000 to k109998 are read, 9,999 in all, and k109999 is not.
  for (int i = 0; i < 10'000; ++i) entries += "/k" + std::to_string(100'000 + i) + " (hidden) ";
  FormDocument g;
  cos::Document& read =
      g.with_catalog("/AcroForm << /VLXfaOverrides << /Presence << " + entries + " >> /Access 3 >> >>");
  const Overrides got = read_overrides(read);
  EXPECT_EQ(got.presence.size(), 9'999u);
  EXPECT_EQ(got.presence.count("k109999"), 0u);
  EXPECT_TRUE(got.access.empty());
}

TEST(Overrides, ApplyToTheRootTreeOnly) {
  // Two fields of one name are told apart by index as a[0] and a[1]. The subform without a name
  // adds no step to the path of "d", while the group without a name appears as "group[0]".
  auto parsed = parse::parse_template(
      "<template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\">"
      "<field name=\"a\"/><field name=\"a\"/><subform><draw name=\"d\"/></subform>"
      "<exclGroup><field name=\"r\"/></exclGroup>"
      "<pageSet><pageArea name=\"p\"><field name=\"c\"/></pageArea></pageSet></subform></template>");
  ASSERT_TRUE(parsed.ok());
  Overrides o;
  // Spaces around a presence word are ignored, but its case counts. An access word gets no such
  // trimming, so "readOnly " with its trailing space changes nothing.
  o.presence = {{"form1[0].a[1]", " hidden "},
                {"form1[0].d[0]", "invisible"},
                {"form1[0].group[0].r[0]", "inactive"},
                {"form1[0].a[0]", "Hidden"},
                {"p[0].c[0]", "hidden"}};
  o.access = {{"form1[0].a[1]", "readOnly"}, {"form1[0].a[0]", "readOnly "}, {"form1[0].group[0].r[0]", "protected"}};
  const model::Template applied = apply_overrides(parsed->form, o);
  const auto& kids = applied.root.children;
  const auto& a0 = std::get<model::Field>(kids[0].record);
  const auto& a1 = std::get<model::Field>(kids[1].record);
  EXPECT_EQ(a0.base.presence, model::Presence::Visible);  // "Hidden" is no word
  EXPECT_EQ(a0.access, model::Access::Open);              // compared exactly
  EXPECT_EQ(a1.base.presence, model::Presence::Hidden);
  EXPECT_EQ(a1.access, model::Access::ReadOnly);
  const auto& inner = std::get<model::Subform>(kids[2].record);
  EXPECT_EQ(std::get<model::Draw>(inner.children[0].record).base.presence, model::Presence::Invisible);
  const auto& r = std::get<model::ExclGroup>(kids[3].record).fields[0];
  EXPECT_EQ(r.base.presence, model::Presence::Inactive);
  EXPECT_EQ(r.access, model::Access::Protected);
  // The override for p[0].c[0] names this field, but it lies in the page set and not among the
  // root's children, so it stays visible.
  const auto& c = std::get<model::Field>((*applied.root.page_set)[0].content[0].record);
  EXPECT_EQ(c.base.presence, model::Presence::Visible);
  // The model given is left as it was.
  EXPECT_EQ(std::get<model::Field>(parsed->form.root.children[1].record).base.presence, model::Presence::Visible);
}

}  // namespace
}  // namespace vl::xfa::script
