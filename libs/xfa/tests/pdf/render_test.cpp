/*
 * Builds small documents whose AcroForm carries XFA packets and checks when render_dynamic_form
 * lays them out, what it reports and what it leaves behind. A table of cases varies the AcroForm,
 * the catalog and the packets, and expects either a one-page layout or an exact error with no
 * object added. A further test stores overrides first and compares the template in the outcome
 * with a fresh parse of the same document.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"
#include "xfa/document.hpp"
#include "xfa/form.hpp"
#include "xfa/overrides.hpp"
#include "xfa/render.hpp"

namespace vl::xfa {
namespace {

// The barcode field is shown as text, so only "a" counts as a field: the tests expect one field
// and one warning, and no field once "a" is hidden.
const std::string kPackets =
    "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\">"
    "<subform name=\"form1\" layout=\"tb\"><field name=\"a\" w=\"100pt\" h=\"20pt\"><ui><textEdit/></ui></field>"
    "<field name=\"b\" w=\"100pt\" h=\"20pt\"><ui><barcode/></ui><value><text>123</text></value></field>"
    "</subform></template></xdp:xdp>";

struct Case {
  const char* what;
  std::string form;     // the AcroForm's entries besides /XFA
  std::string catalog;  // the catalog's further entries
  std::string packets;
  std::string error;  // empty: laid out
};

TEST(XfaRender, LaysOutOnlyFormsThatWaitForIt) {
  // An empty /Fields or a true /NeedsRendering in either dictionary marks a form as waiting. A
  // /VLXfaLayout entry rules it out even when /Fields is empty.
  const Case cases[] = {
      {"no fields", "/Fields []", "", kPackets, ""},
      {"NeedsRendering in the AcroForm", "/Fields [1 0 R] /NeedsRendering true", "", kPackets, ""},
      {"NeedsRendering in the catalog", "/Fields [1 0 R]", "/NeedsRendering true", kPackets, ""},
      {"a static form", "/Fields [1 0 R]", "", kPackets, "the document is not an XFA form"},
      {"laid out before", "/Fields [] /VLXfaLayout << /Pages 1 >>", "", kPackets, "the document is not an XFA form"},
      {"no template", "/Fields []", "", "<xdp:xdp><template/></xdp:xdp>",
       "the XFA template could not be read: no <template> element"},
      {"no template text", "/Fields []", "", "<xdp:xdp><config/></xdp:xdp>",
       "the XFA template could not be read: the XFA packets hold no template"},
  };
  for (const Case& c : cases) {
    test::FormDocument d;
    // Built from the inside out: the form needs the number of the packet stream, and the catalog
    // needs that of the form.
    const cos::ObjectId packets = d.stream(c.packets);
    const cos::ObjectId form = d.add_parsed("<< /XFA " + test::ref(packets) + " " + c.form + " >>");
    cos::Document& doc = d.with_catalog("/AcroForm " + test::ref(form) + " " + c.catalog);
    const cos::Document before = doc;
    const auto outcome = render_dynamic_form(doc);
    if (!c.error.empty()) {
      ASSERT_FALSE(outcome.ok()) << c.what;
      EXPECT_EQ(outcome.error().fmt(), c.error) << c.what;
      EXPECT_EQ(doc.next_object_number(), before.next_object_number()) << c.what;
      continue;
    }
    ASSERT_TRUE(outcome.ok()) << c.what << ": " << outcome.error().fmt();
    EXPECT_EQ(outcome->pages, 1U) << c.what;
    EXPECT_EQ(outcome->fields, 1U) << c.what;
    EXPECT_EQ(outcome->packet_bytes, c.packets.size()) << c.what;
    EXPECT_EQ(outcome->warnings, std::vector<std::string>{"barcode fields show their value as text, not as bars"});
    // This holds also for the cases that set /NeedsRendering to true, so a layout must end the
    // waiting whichever way it was marked.
    EXPECT_FALSE(needs_layout(doc)) << c.what;
    EXPECT_EQ(pdf::stored_layout_info(doc)->fields, 1U) << c.what;
  }
}

// The outcome hands on the template as parsed, so that the scripts need not
// parse it again: what the laid-out document's packets parse to, without
// the stored overrides the layout followed.
TEST(XfaRender, HandsOnTheTemplateAsParsed) {
  test::FormDocument d;
  const cos::ObjectId packets = d.stream(kPackets);
  const cos::ObjectId form = d.add_parsed("<< /XFA " + test::ref(packets) + " /Fields [] >>");
  cos::Document& doc = d.with_catalog("/AcroForm " + test::ref(form));
  script::Overrides hidden;
  hidden.presence["form1[0].a[0]"] = "hidden";
  // The overrides must be in the document before the render call, which takes them from there and
  // not from an argument.
  script::write_overrides(doc, hidden);
  const auto outcome = render_dynamic_form(doc);
  ASSERT_TRUE(outcome.ok()) << outcome.error().fmt();
  EXPECT_EQ(outcome->fields, 0U);  // the hidden field is not laid out
  const auto parsed = script::parse_template(doc);
  ASSERT_TRUE(parsed.ok()) << parsed.error().fmt();
  // The document still holds the override for "a". If the outcome handed on the tree with the
  // override applied, the presence of that field would differ from the fresh parse.
  EXPECT_EQ(outcome->form.root, parsed->root);
  EXPECT_EQ(outcome->form.page_number_fields, parsed->page_number_fields);
  // Two empty trees would also compare equal, so the tree must have content.
  EXPECT_FALSE(outcome->form.root.children.empty());
}

}  // namespace
}  // namespace vl::xfa
