/*
 * Checks edits made directly in the text of a datasets packet, so the expected results are
 * compared byte for byte. The write helper runs one group, either a list of values to set or one
 * node to remove, through update_datasets and returns the outcome, the text and the warnings
 * together. The last test covers the step before that, where a list of changes is split into such
 * groups.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/text_edits.hpp"
#include "xfa/limits.hpp"
#include "xfa/write.hpp"

namespace vl::xfa::data {
namespace {

Path steps(std::initializer_list<std::pair<const char*, std::uint64_t>> list) {
  Path out;
  for (const auto& [name, index] : list) out.push_back({name, index});
  return out;
}

// With ensure set, a missing node is created even for an empty value; without it an empty value
// creates nothing.
WriteItem item(const char* name, Path path, std::string value, bool ensure = false) {
  return WriteItem{name, std::move(path), std::move(value), ensure};
}

// The line feeds and indents around the data show whether an edit leaves the bytes outside its
// target as they were.
const std::string kOpen = "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">\n <xfa:data>\n";
const std::string kClose = " </xfa:data>\n</xfa:datasets>\n";

struct Written {
  Update result;
  std::string text;
  std::vector<std::string> warnings;
};

Written write(const std::string& text, const WriteGroup& group, bool whole_xdp = false) {
  WriteOutcome outcome;
  UpdateResult r = update_datasets(text, whole_xdp, group, outcome);
  // The result's text is taken only on Changed. Otherwise the input is returned, so a test can
  // compare text whatever the outcome.
  return {r.result, r.result == Update::Changed ? r.text : text, outcome.warnings};
}

TEST(Escaping, KeepsWhatXmlCanHold) {
  // A carriage return becomes a character reference because an XML parser would read a raw one
  // back as a line feed. The form feed, U+0085 and U+FFFE are left out, which sets dropped; tab,
  // line feed and apostrophe pass unchanged.
  const Escaped e = escape_text("a&b\"c\rd<e>f'\tg\n\x0Ch\xC2\x85i\xEF\xBF\xBEj");
  EXPECT_EQ(e.text, "a&amp;b&quot;c&#xD;d&lt;e&gt;f'\tg\nhij");
  EXPECT_TRUE(e.dropped);
  EXPECT_FALSE(escape_text("plain \xC3\xA9").dropped);
  // A character a name can't hold turns into an underscore, while a bad first character such as a
  // digit is kept behind one.
  EXPECT_EQ(sanitize_name("a b"), "a_b");
  EXPECT_EQ(sanitize_name("1x"), "_1x");
  EXPECT_EQ(sanitize_name(""), "_");
  EXPECT_EQ(sanitize_name("_ok.1-2"), "_ok.1-2");
}

TEST(DatasetsEdit, ReplacesLeafContentInPlace) {
  struct Case {
    const char* what;
    std::string data;
    WriteItem item;
    std::string after;
  };
  // In the instances case, index 3 with two items present needs an empty item[2] first, then
  // item[3] with the value. Both go right before the parent's end tag, after the line feed that
  // was there.
  const Case cases[] = {
      {"an empty element opened up", "<form1><x:a xmlns:x=\"u\"/></form1>",
       item("a", steps({{"form1", 0}, {"a", 0}}), "v"), "<form1><x:a xmlns:x=\"u\">v</x:a></form1>"},
      {"the content with a comment replaced", "<form1><a>old<!-- c --></a></form1>",
       item("a", steps({{"form1", 0}, {"a", 0}}), "new"), "<form1><a>new</a></form1>"},
      {"escaped", "<form1><a>x</a></form1>", item("a", steps({{"form1", 0}, {"a", 0}}), "&\"\r"),
       "<form1><a>&amp;&quot;&#xD;</a></form1>"},
      {"new instances after the existing ones", "<form1><item>1</item><item>2</item>\n</form1>",
       item("i", steps({{"form1", 0}, {"item", 3}}), "4"),
       "<form1><item>1</item><item>2</item>\n<item></item><item>4</item></form1>"},
      {"ensure creates an empty element", "<form1/>", item("e", steps({{"form1", 0}, {"e", 0}}), "", true),
       "<form1><e></e></form1>"},
  };
  for (const Case& c : cases) {
    const Written w = write(kOpen + c.data + "\n" + kClose, std::vector{c.item});
    EXPECT_EQ(w.result, Update::Changed) << c.what;
    EXPECT_EQ(w.text, kOpen + c.after + "\n" + kClose) << c.what;
    EXPECT_TRUE(w.warnings.empty()) << c.what;
  }
}

TEST(DatasetsEdit, ChangesNothingItNeedNot) {
  const std::string text = kOpen + "<form1><a>same</a></form1>\n" + kClose;
  // Writing the value already present counts as no change, so the packet isn't rewritten for it.
  EXPECT_EQ(write(text, std::vector{item("a", steps({{"form1", 0}, {"a", 0}}), "same")}).result, Update::Unchanged);
  // An empty value does not create a missing node.
  EXPECT_EQ(write(text, std::vector{item("b", steps({{"form1", 0}, {"b", 0}}), "")}).result, Update::Unchanged);
  EXPECT_EQ(write(text, RemoveNode{steps({{"form1", 0}, {"zz", 0}})}).result, Update::Unchanged);
}

TEST(DatasetsEdit, GathersNewNodesUnderOneElement) {
  // Both paths run through a g that doesn't exist yet. It must be created once and shared, or the
  // second field would end up in a g[1] that its path doesn't name.
  const Written w = write(kOpen + "<form1><a>1</a></form1>\n" + kClose,
                          std::vector{item("b", steps({{"form1", 0}, {"g", 0}, {"b", 0}}), "2"),
                                      item("c", steps({{"form1", 0}, {"g", 0}, {"c", 0}}), "3")});
  EXPECT_EQ(w.text, kOpen + "<form1><a>1</a><g><b>2</b><c>3</c></g></form1>\n" + kClose);
}

TEST(DatasetsEdit, RemovesANodeWithTheSpaceBeforeIt) {
  // The line feed and two spaces before the second item go with it, while the line feed before the
  // end tag stays, so no blank line is left.
  const Written w = write(kOpen + "<form1>\n  <item>1</item>\n  <item>2</item>\n</form1>\n" + kClose,
                          RemoveNode{steps({{"form1", 0}, {"item", 1}})});
  EXPECT_EQ(w.text, kOpen + "<form1>\n  <item>1</item>\n</form1>\n" + kClose);
}

TEST(DatasetsEdit, ReadsUnwrappedPacketsThroughAWrapperItLeavesNoTraceOf) {
  const WriteGroup set = std::vector{item("a", steps({{"form1", 0}, {"a", 0}}), "2")};
  // Undeclared prefixes are read as they stand.
  EXPECT_EQ(write("<xfa:datasets><xfa:data><form1><a>1</a></form1></xfa:data></xfa:datasets>", set).text,
            "<xfa:datasets><xfa:data><form1><a>2</a></form1></xfa:data></xfa:datasets>");
  // A packet of several elements reads inside the wrapper.
  const std::string text =
      "<xfa:datasets><xfa:data><form1><a>1</a></form1></xfa:data></xfa:datasets>\n<dd:dataDescription/>";
  // Two top elements aren't one XML document, so this parses only inside a wrapper. The edit still
  // has to land at the right place in the unwrapped text, and the second element must come through
  // unchanged.
  const Written w = write(text, set);
  EXPECT_EQ(w.result, Update::Changed);
  EXPECT_EQ(w.text, "<xfa:datasets><xfa:data><form1><a>2</a></form1></xfa:data></xfa:datasets>\n<dd:dataDescription/>");
  // A whole XDP document is not wrapped.
  const Written xdp = write(text, set, true);
  EXPECT_EQ(xdp.result, Update::Failed);
  ASSERT_EQ(xdp.warnings.size(), 1u);
  // The middle of the message is libxml2's own wording, so only its start and end are compared.
  EXPECT_TRUE(xdp.warnings[0].starts_with("The XFA data could not be read (line 2: Extra content")) << xdp.warnings[0];
  EXPECT_TRUE(xdp.warnings[0].ends_with("); the field values were not written to it")) << xdp.warnings[0];
}

TEST(DatasetsEdit, AddsDataWhereThereIsNone) {
  // The self-closed element is opened up, and the new data element uses the prefix already
  // declared on it.
  const Written no_data = write("<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"/>",
                                std::vector{item("a", steps({{"form1", 0}, {"a", 0}}), "1")});
  EXPECT_EQ(no_data.text,
            "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">"
            "<xfa:data><form1><a>1</a></form1></xfa:data></xfa:datasets>");
  // Here the whole datasets packet is missing. It is added as the last child of the root and
  // declares the xfa prefix itself, since the document doesn't.
  const Written xdp = write("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template/></xdp:xdp>",
                            std::vector{item("a", steps({{"f", 0}}), "1")}, true);
  EXPECT_EQ(xdp.text,
            "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template/><xfa:datasets "
            "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><f>1</f></xfa:data></xfa:datasets>"
            "</xdp:xdp>");
  // Outside a whole XDP document no datasets element is made up: another root element makes the
  // write fail.
  const Written packet = write("<other/>", std::vector{item("a", steps({{"f", 0}}), "1")});
  EXPECT_EQ(packet.result, Update::Failed);
  EXPECT_EQ(packet.warnings,
            std::vector<std::string>{
                "The XFA datasets packet holds no datasets element; the field values were not written to it"});
}

TEST(DatasetsEdit, WarnsNamingAtMostFourFields) {
  std::vector<WriteItem> items;
  for (const char* name : {"f1", "f2", "f3", "f4", "f5", "f6"}) {
    // One past the highest index that may be created, so all six are refused; the warning names
    // four and ends with an ellipsis.
    items.push_back(item(name, steps({{"form1", 0}, {"deep", kMaxNewIndex + 1}}), "x"));
  }
  // The value isn't empty until the form feed is dropped, so g is still created, with no content.
  items.push_back(item("g", steps({{"form1", 0}, {"g", 0}}), "\x0C"));
  items.push_back(item("s", steps({{"form1", 0}, {"s", 0}}), "other"));
  // Aims at the same node as the item before it. The first value, "other", is written, and this
  // one only gives a warning.
  items.push_back(item("s2", steps({{"form1", 0}, {"s", 0}}), "another"));
  const Written w = write(kOpen + "<form1><s>1</s></form1>\n" + kClose, items);
  EXPECT_EQ(w.warnings,
            (std::vector<std::string>{
                "XFA data not written for fields whose data path is too deep or repeats too often: f1, f2, f3, f4, "
                "\xE2\x80\xA6",
                "Characters XML can't hold were left out of the XFA data of: g",
                "XFA data not written for fields bound to the same data node as another field"}));
  EXPECT_EQ(w.text, kOpen + "<form1><s>other</s><g></g></form1>\n" + kClose);
}

TEST(DatasetsEdit, LeavesStructuredNodesAlone) {
  // Writing text into a would delete its child b, so the node is skipped with a warning and the
  // text stays as it was.
  const Written w = write(kOpen + "<form1><a><b>x</b></a></form1>\n" + kClose,
                          std::vector{item("a", steps({{"form1", 0}, {"a", 0}}), "y")});
  EXPECT_EQ(w.result, Update::Unchanged);
  EXPECT_EQ(w.warnings,
            std::vector<std::string>{"XFA data not written for fields whose data node holds structured content: a"});
}

TEST(ChangeGroups, SplitAtRemovalsKeepingTheLastOfEqualPaths) {
  const Path a = steps({{"a", 0}}), b = steps({{"b", 0}}), c = steps({{"c", 0}});
  // The two values for a collapse into the later one, "2". Removing b must happen between the
  // writes, so it stands as its own group and c starts a third. The removal with an empty path
  // would name the root and yields no group.
  const auto groups = change_groups({SetValue{a, "1"}, SetValue{a, "2"}, Remove{b}, SetValue{c, "3"}, Remove{{}}});
  ASSERT_EQ(groups.size(), 3u);
  const auto& first = std::get<std::vector<WriteItem>>(groups[0]);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].value, "2");
  // A change carries no field name, so the path's text serves as the name.
  EXPECT_EQ(first[0].name, "a[0]");
  EXPECT_EQ(std::get<RemoveNode>(groups[1]).path, b);
  EXPECT_EQ(std::get<std::vector<WriteItem>>(groups[2])[0].value, "3");
  // The count of 20000 is cut to the limit, leaving rows 0 to 9999.
  const auto instances = change_groups({SetInstances{a, "row", 20000}});
  const auto& rows = std::get<std::vector<WriteItem>>(instances[0]);
  ASSERT_EQ(rows.size(), kMaxWrittenInstances);
  EXPECT_EQ(rows.back().name, "row[9999]");
  // Instances have no value of their own, so without ensure the empty rows would never be created.
  EXPECT_TRUE(rows.back().ensure);
}

}  // namespace
}  // namespace vl::xfa::data
