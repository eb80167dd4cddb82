/*
 * Reads small XML texts and checks the resulting tree, the source range kept for each element, and
 * the errors for input that is refused. read_ok is for texts that must parse and error_of for
 * those that must not; both take a node limit that defaults to the template's. The ranges are
 * checked by first_range_fault, which also counts the elements it visits, so a test can tell that
 * the walk covered the whole tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "test_support.hpp"
#include "xfa/limits.hpp"
#include "xfa/xml.hpp"

namespace vl::xfa::xml {
namespace {

Document read_ok(std::string_view text, std::size_t max_nodes = kMaxTemplateNodes) {
  auto doc = read(text, max_nodes);
  EXPECT_TRUE(doc.ok()) << (doc.ok() ? "" : doc.error());
  return doc.ok() ? std::move(doc).value() : Document();
}

std::string error_of(std::string_view text, std::size_t max_nodes = kMaxTemplateNodes) {
  auto doc = read(text, max_nodes);
  // A text that parses gives "(read)", so a missing error shows up plainly in the comparison.
  return doc.ok() ? "(read)" : doc.error();
}

TEST(XmlReader, BuildsNamesNamespacesAttributesAndText) {
  // The declaration says UTF-16 while the bytes are not, and the text must still be read: the
  // declared encoding does not decide.
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">"
      "<template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\" a=\"x&amp;y&lt;z&#38;&#x41;\">"
      "one &amp; two<![CDATA[<raw>]]><![CDATA[more]]>tail"
      "<subform xmlns:q=\"urn:q\" q:k=\"v\" name='s'/>"
      "</template></xdp:xdp>";
  const Document doc = read_ok(text);
  const Node& root = doc.root();
  EXPECT_EQ(root.name, "xdp");
  EXPECT_EQ(root.ns, "http://ns.adobe.com/xdp/");
  const Node* tmpl = root.child("template");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl->ns, "http://www.xfa.org/schema/xfa-template/3.3/");
  ASSERT_NE(tmpl->attribute("a"), nullptr);
  // Named, decimal and hexadecimal references are all resolved: &#38; is an ampersand and &#x41;
  // an A.
  EXPECT_EQ(*tmpl->attribute("a"), "x&y<z&A");
  // Text pieces make one run; each CDATA section is a node of its own.
  ASSERT_EQ(tmpl->children.size(), 5u);
  EXPECT_EQ(tmpl->children[0].kind, NodeKind::Text);
  EXPECT_EQ(tmpl->children[0].text, "one & two");
  EXPECT_EQ(tmpl->children[1].kind, NodeKind::CData);
  EXPECT_EQ(tmpl->children[1].text, "<raw>");
  EXPECT_EQ(tmpl->children[2].text, "more");
  EXPECT_EQ(tmpl->children[3].text, "tail");
  const Node& subform = tmpl->children[4];
  EXPECT_EQ(subform.name, "subform");
  EXPECT_EQ(subform.ns, tmpl->ns);  // the default namespace is inherited
  // The two are q:k and name; the xmlns:q declaration is not listed as an attribute.
  ASSERT_EQ(subform.attributes.size(), 2u);
  EXPECT_EQ(subform.attributes[0].name, "k");
  EXPECT_EQ(subform.attributes[0].ns, "urn:q");
  EXPECT_EQ(*subform.attribute("name"), "s");
  EXPECT_EQ(subform.elements().size(), 0u);
  std::size_t elements = 0;
  EXPECT_EQ(test::first_range_fault(root, text, elements), "");
  EXPECT_EQ(elements, 3u);
}

TEST(XmlReader, RangesSpanEachElementsSource) {
  // The hard cases for ranges are a ">" inside an attribute value, blanks before the end of a tag,
  // a prefixed name, an empty pair of tags and characters of several bytes.
  const std::string text =
      "<a>\n  <b x=\"1 > 0\" >t</b  >\n  <c/><c  />\n  <d:e xmlns:d=\"u\"><f></f></d:e>"
      "<g>\xC3\xA9\xE2\x82\xAC</g>\n</a>";
  const Document doc = read_ok(text);
  const Node& a = doc.root();
  std::size_t elements = 0;
  EXPECT_EQ(test::first_range_fault(a, text, elements), "");
  EXPECT_EQ(elements, 7u);
  EXPECT_EQ(a.begin, 0u);
  // The end is exclusive, one past the last ">".
  EXPECT_EQ(a.end, text.size());
  const std::vector<const Node*> kids = a.elements();
  // elements() leaves out the white space between the tags and does not descend, so f is not among
  // the five.
  ASSERT_EQ(kids.size(), 5u);
  EXPECT_EQ(text.substr(kids[1]->begin, kids[1]->end - kids[1]->begin), "<c/>");
  // Offsets count bytes: the two characters take 2 and 3 bytes, and an offset in characters would
  // cut the end tag short.
  EXPECT_EQ(text.substr(kids[4]->begin, kids[4]->end - kids[4]->begin), "<g>\xC3\xA9\xE2\x82\xAC</g>");
  EXPECT_EQ(a.children_named("c").size(), 2u);
}

TEST(XmlReader, KeepsWhiteSpaceAndLineBreaks) {
  const Document doc = read_ok("<a> <b/>\r\n x\t</a>");
  ASSERT_EQ(doc.root().children.size(), 3u);
  // A run of blanks alone is kept as a node, so positions in children depend on how the source is
  // spaced.
  EXPECT_EQ(doc.root().children[0].text, " ");
  EXPECT_EQ(doc.root().children[2].text, "\n x\t");  // XML reads CR LF as LF
}

TEST(XmlReader, RefusesWhatReachesOutsideTheText) {
  struct Case {
    const char* what;
    std::string text;
    std::string error_start;
  };
  const Case cases[] = {
      // Entity expansion bombs never get their declarations read.
      {"entity bomb", "<!DOCTYPE a [<!ENTITY x \"xxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;&x;&x;&x;&x;\">]><a>&y;</a>",
       "a document type declaration is not allowed"},
      // Nothing is read from disk or network.
      {"external entity", "<!DOCTYPE a [<!ENTITY f SYSTEM \"file:///etc/passwd\">]><a>&f;</a>",
       "a document type declaration is not allowed"},
      {"external subset", "<!DOCTYPE a SYSTEM \"http://example.com/a.dtd\"><a/>",
       "a document type declaration is not allowed"},
      // Without a declaration only the five predefined entities exist.
      {"undeclared entity", "<a>&passwd;</a>", "line 1: Entity 'passwd' not defined"},
      {"mismatched tags", "<a><b></a>", "line 1: "},
      {"two roots", "<a/><b/>", "line 1: Extra content at the end of the document"},
      {"empty", "", "line 1: Document is empty"},
      {"only a comment", "<!-- x -->", "line 1: "},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(error_of(c.text).starts_with(c.error_start)) << c.what << ": " << error_of(c.text);
  }
}

TEST(XmlReader, StopsAtTheNodeLimit) {
  // Two elements, one attribute and one text run: four nodes.
  const std::string text = "<a k=\"v\"><b>t</b></a>";
  // The limit itself is allowed: four nodes pass with 4 and fail with 3.
  EXPECT_EQ(read_ok(text, 4).node_count(), 4u);
  EXPECT_EQ(error_of(text, 3), "the XML holds more than 3 nodes");
  std::string many = "<a>";
  for (int i = 0; i < 1000; ++i) many += "<b/>";
  many += "</a>";
  EXPECT_EQ(error_of(many, 500), "the XML holds more than 500 nodes");
}

TEST(XmlReader, RefusesNestingDeeperThanTheLimit) {
  const auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
  };
  // Each level is one element without text or attributes, so the node count equals the depth. The
  // deepest allowed level passes and one more fails; the message spells out 256, so a change to
  // the constant has to change this text too.
  EXPECT_EQ(read_ok(nested(kMaxXmlDepth)).node_count(), static_cast<std::size_t>(kMaxXmlDepth));
  EXPECT_EQ(error_of(nested(kMaxXmlDepth + 1)), "elements are nested deeper than 256 levels");
}

}  // namespace
}  // namespace vl::xfa::xml
