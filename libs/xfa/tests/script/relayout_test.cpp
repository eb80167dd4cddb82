/*
 * Checks that script::relayout lays a form out a second time after its data or overrides have
 * changed, replacing the fields of the earlier layout and keeping the document's own.
 * laid_out_form renders the form once and then adds two entries to /Fields that no layout made.
 * The tests parse the template, change the document, call relayout with that template and compare
 * the names in /Fields before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "cos/resolve.hpp"
#include "test_support.hpp"
#include "xfa/document.hpp"
#include "xfa/form.hpp"
#include "xfa/overrides.hpp"
#include "xfa/relayout.hpp"
#include "xfa/render.hpp"
#include "xfa/write.hpp"

namespace vl::xfa {
namespace {

// A repeating row bound to the data's rows, and a total field.
const std::string kPackets =
    "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\">"
    "<subform name=\"form1\" layout=\"tb\"><subform name=\"row\" layout=\"tb\"><occur min=\"1\" max=\"-1\"/>"
    "<field name=\"amount\" w=\"100pt\" h=\"20pt\"><ui><numericEdit/></ui></field></subform>"
    "<field name=\"total\" w=\"100pt\" h=\"20pt\"><ui><textEdit/></ui></field>"
    "</subform></template><xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data>"
    "<form1><row><amount>1</amount></row><row><amount>2</amount></row></form1></xfa:data></xfa:datasets></xdp:xdp>";

// doc points into d, so a Form is filled in place through a reference and must not be copied or
// moved afterwards.
struct Form {
  test::FormDocument d;
  cos::ObjectId keep_ref;
  cos::Document* doc = nullptr;
};

// The form laid out once, its /Fields also holding a direct element and a
// field of its own (no VLSom) that a re-layout keeps.
void laid_out_form(Form& f) {
  const cos::ObjectId packets = f.d.stream(kPackets);
  f.keep_ref = f.d.add_parsed("<< /T (own) /FT /Tx >>");
  const cos::ObjectId form = f.d.add_parsed("<< /XFA " + test::ref(packets) + " /Fields [] /NeedsRendering true >>");
  f.doc = &f.d.with_catalog("/AcroForm " + test::ref(form));
  // The first layout has to come before the extra fields are added, since the tests need /Fields
  // to hold both its fields and the document's own.
  ASSERT_TRUE(render_dynamic_form(*f.doc).ok());
  const auto catalog = cos::dictionary(*f.doc, cos::Resolved<cos::Object>(f.doc->object(2)));
  const auto acro = cos::dictionary(*f.doc, catalog, "AcroForm");
  // The dictionary is changed as a copy and stored under the form's old number, so the catalog's
  // reference to it still holds.
  cos::Dictionary changed = *acro;
  cos::Object::Array fields = *cos::array(*f.doc, acro, "Fields");
  fields.push_back(cos::Object(f.keep_ref));
  // A direct element has no object number, so a re-layout cannot tell it from its own fields by
  // reference and has to carry it over as it is.
  fields.push_back(test::pdf_object("<< /T (direct) >>"));
  changed.set("Fields", cos::Object(std::move(fields)));
  f.doc->set_object(form.number, form.generation, cos::Object(std::move(changed)));
}

cos::Object::Array fields_of(const cos::Document& doc) {
  const auto catalog = cos::dictionary(doc, cos::Resolved<cos::Object>(doc.object(2)));
  const auto acro = cos::dictionary(doc, catalog, "AcroForm");
  const auto fields = cos::array(doc, acro, "Fields");
  return fields ? *fields : cos::Object::Array{};
}

// Names of the /Fields entries, in order.
std::vector<std::string> field_names(const cos::Document& doc) {
  std::vector<std::string> names;
  for (const cos::Object& element : fields_of(doc)) {
    // Resolves references and takes direct dictionaries as they are, so both kinds of entry give a
    // name.
    const auto dict = cos::dictionary(doc, cos::Resolved<cos::Object>(element));
    const cos::Object* t = dict ? dict->get("T") : nullptr;
    // An entry without a readable name still takes its place in the list as "?", so the order and
    // the count stay true.
    names.push_back(t != nullptr && t->as_string() ? t->as_string()->to_text() : "?");
  }
  return names;
}

TEST(XfaRelayout, FollowsDataAndOverridesAndKeepsOwnFields) {
  Form f;
  laid_out_form(f);
  ASSERT_NE(f.doc, nullptr);
  // Parsed before the data and the overrides change. The same template then serves the re-layout,
  // which takes those changes from the document.
  const auto form = script::parse_template(*f.doc);
  ASSERT_TRUE(form.ok());
  // The data holds two rows, so "amount" appears twice, and the second gets a suffix to keep the
  // names apart.
  EXPECT_EQ(field_names(*f.doc), (std::vector<std::string>{"amount", "amount_2", "total", "own", "direct"}));

  // A third row in the data, and the total hidden.
  auto written = data::write_changes(*f.doc, {data::SetInstances{{{"form1", 0}}, "row", 3}}, std::nullopt);
  ASSERT_TRUE(written.ok()) << written.error().fmt();
  script::Overrides hidden;
  // The path names the field by its place in the template, with an index at each step, and not by
  // its name in /Fields.
  hidden.presence["form1[0].total[0]"] = "hidden";
  script::write_overrides(*f.doc, hidden);

  const auto outcome = script::relayout(*f.doc, *form);
  ASSERT_TRUE(outcome.ok()) << outcome.error().fmt();
  EXPECT_EQ(outcome->pages, 1U);
  EXPECT_EQ(outcome->fields, 3U);  // three amounts, no total
  // The earlier layout's fields left; the own and direct fields stayed, in
  // their order, before the new ones.
  EXPECT_EQ(field_names(*f.doc), (std::vector<std::string>{"own", "direct", "amount", "amount_2", "amount_3"}));
}

TEST(XfaRelayout, AFormWithoutPacketsIsRefusedUnchanged) {
  Form f;
  laid_out_form(f);
  ASSERT_NE(f.doc, nullptr);
  const auto form = script::parse_template(*f.doc);
  ASSERT_TRUE(form.ok());
  const auto catalog = cos::dictionary(*f.doc, cos::Resolved<cos::Object>(f.doc->object(2)));
  const auto acro_ref = catalog->get("AcroForm")->as_reference();
  cos::Dictionary acro = *cos::dictionary(*f.doc, catalog, "AcroForm");
  // Only the packets go. The fields of the first layout stay, so there is something that a refused
  // re-layout could wrongly remove.
  acro.remove("XFA");
  f.doc->set_object(acro_ref->number, acro_ref->generation, cos::Object(std::move(acro)));
  // Names and next object number are noted after the packets are removed, so that a difference can
  // only come from the relayout call.
  const std::vector<std::string> before = field_names(*f.doc);
  const std::uint32_t next = f.doc->next_object_number();
  const auto outcome = script::relayout(*f.doc, *form);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().fmt(), "the document is not an XFA form");
  EXPECT_EQ(field_names(*f.doc), before);
  // An unchanged number shows that the refusal came before any object was added.
  EXPECT_EQ(f.doc->next_object_number(), next);
}

}  // namespace
}  // namespace vl::xfa
