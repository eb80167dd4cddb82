// An XFA form's data and its AcroForm fields kept in step through the
// engine: opening takes the data's values into the fields, filling and
// resetting write them back into the datasets packet, which other readers
// (xmllint, qpdf) accept.
#include <gtest/gtest.h>

#include <fstream>

#include "base/read_only_bytes.hpp"
#include "cos/object_parser.hpp"
#include "cos/resolve.hpp"
#include "engine/xfa_values.hpp"
#include "engine_test_support.hpp"
#include "forms/read_fields.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "xfa/document.hpp"

namespace vl::engine {
namespace {

namespace fv = forms::field_values;

const std::string kTemplate =
    "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\">"
    "<subform name=\"form1\"><field name=\"name\"/></subform></template>";
const std::string kDatasets =
    "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">\n<xfa:data>\n<name>Ann</name>\n"
    "<city>Oslo</city>\n<agree>1</agree>\n<picks>a\nb</picks>\n<town>  Bergen\n</town>\n</xfa:data>\n"
    "</xfa:datasets>\n";

cos::Object parsed(std::string_view text) {
  cos::ObjectParser parser(base::as_bytes(text));
  return parser.parse_object().value();
}

// A static XFA form of one page: a text field equal to its data, one the
// data fills, a check box, a multiple-choice list and an editable combo
// box, with a datasets packet in the /XFA array.
FileBytes xfa_form(const std::string& datasets = kDatasets) {
  cos::Document doc = cos::Document::new_document();
  const auto add = [&](std::string_view text) { return doc.add_object(parsed(text)).value(); };
  const auto ref = [](cos::ObjectId id) { return std::to_string(id.number) + " 0 R"; };
  const std::string ap = ref(doc.add_object(cos::Stream(cos::Dictionary(), base::to_vec(""))).value());
  const std::string widget = " /Subtype /Widget /Rect [50 700 200 720] /DA (/Helv 10 Tf 0 g)";
  const std::vector<cos::ObjectId> fields = {
      add("<< /T (name) /FT /Tx /V (Ann)" + widget + " >>"),
      add("<< /T (city) /FT /Tx" + widget + " >>"),
      add("<< /T (agree) /FT /Btn /V /Off /AS /Off /AP << /N << /Yes " + ap + " /Off " + ap + " >> >>" + widget +
          " >>"),
      add("<< /T (picks) /FT /Ch /Ff 2097152 /Opt [(a) (b) (c)]" + widget + " >>"),
      add("<< /T (town) /FT /Ch /Ff 393216 /Opt [(Oslo)]" + widget + " >>"),
  };
  std::string list;
  for (const cos::ObjectId id : fields) list += ref(id) + " ";
  const auto stream = [&](const std::string& text) {
    return ref(doc.add_object(cos::Stream(cos::Dictionary(), base::to_vec(text))).value());
  };
  const cos::ObjectId form =
      add("<< /Fields [" + list +
          "] /DR << /Font << /Helv << /Type /Font /Subtype /Type1 "
          "/BaseFont /Helvetica >> >> >> /XFA [(template) " +
          stream(kTemplate) + " (datasets) " + stream(datasets) + " (postamble) " + stream("</xdp:xdp>") + "] >>");
  const cos::ObjectId page = add("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 612 792] /Annots [" + list + "] >>");
  (void)doc.update_dictionary(1, 0, [&](cos::Dictionary& d) {
    d.set(cos::names::kKids, cos::Object::Array{page});
    d.set(cos::names::kCount, cos::Object(1));
  });
  (void)doc.update_dictionary(doc.root_id()->number, 0,
                              [&](cos::Dictionary& d) { d.set(cos::names::kAcroForm, cos::Object(form)); });
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes);
}

std::vector<std::string> value_of(const test::Opened& o, std::string_view name) {
  for (const forms::Field& f : forms::read_fields(o.session().parsed()->document)) {
    if (f.name == name) return f.value;
  }
  return {"(no such field)"};
}

std::optional<std::string> data_value(const test::Opened& o, std::string_view name) {
  const auto data = ::vl::xfa::script::read_data(o.session().parsed()->document);
  if (!data) return std::nullopt;
  return ::vl::xfa::data::value_at_path(*data, {{std::string(name), 0}});
}

// The object the /XFA array's datasets entry refers to.
cos::ObjectId datasets_stream(const test::Opened& o) {
  const cos::Document& doc = o.session().parsed()->document;
  const cos::Resolved<cos::Dictionary> catalog =
      cos::dictionary(doc, cos::Resolved<cos::Object>(doc.object(doc.root_id()->number)));
  const cos::Resolved<cos::Dictionary> form = cos::dictionary(doc, catalog, cos::names::kAcroForm);
  const cos::Resolved<cos::Object::Array> xfa = cos::array(doc, form, cos::names::kXFA);
  for (std::size_t i = 0; xfa && i + 1 < xfa->size(); i += 2) {
    if ((*xfa)[i].as_string() && (*xfa)[i].as_string()->to_text() == "datasets") {
      return (*xfa)[i + 1].as_reference().value_or(cos::ObjectId{});
    }
  }
  return {};
}

// The saved file passes qpdf --check (with warnings when they are allowed)
// and its datasets packet xmllint --noout.
void expect_peers_accept(const test::Opened& o, const FileBytes& saved, bool warnings_allowed) {
  testkit::ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  std::ofstream(dir / "filled.pdf", std::ios::binary)
      .write(reinterpret_cast<const char*>(saved->data()), static_cast<std::streamsize>(saved->size()));
  if (testkit::tool_available("qpdf")) {
    const auto check = testkit::run_tool({"qpdf", "--check", (dir / "filled.pdf").string()});
    EXPECT_TRUE(check.ok() || (warnings_allowed && check.exited_with(3))) << check.out << check.err;
  }
  const cos::Document& doc = o.session().parsed()->document;
  const cos::Resolved<cos::Stream> packet =
      cos::stream(doc, cos::Resolved<cos::Object>(doc.object(datasets_stream(o).number)));
  ASSERT_TRUE(packet);
  const base::ByteVec text = packet->decoded_content().value();
  std::ofstream(dir / "datasets.xml", std::ios::binary)
      .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
  if (testkit::tool_available("xmllint")) {
    const auto lint = testkit::run_tool({"xmllint", "--noout", (dir / "datasets.xml").string()});
    EXPECT_TRUE(lint.ok()) << lint.err;
  }
}

TEST(XfaValues, OpeningTakesTheDataIntoTheFields) {
  test::Opened o;
  test::open(o, xfa_form());
  EXPECT_EQ(value_of(o, "name"), std::vector<std::string>{"Ann"});
  EXPECT_EQ(value_of(o, "city"), std::vector<std::string>{"Oslo"});
  EXPECT_EQ(value_of(o, "agree"), std::vector<std::string>{"Yes"});
  // Lines of a multiple-choice list are its choices; a combo box takes the
  // whole text, trimmed.
  EXPECT_EQ(value_of(o, "picks"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(value_of(o, "town"), std::vector<std::string>{"Bergen"});
  // The field that held its data value already is not counted.
  EXPECT_EQ(o.session().form_messages(),
            std::vector<std::string>{"4 form field values were taken from this form's XFA data (filled in by another "
                                     "viewer): city, agree, picks, town"});
  EXPECT_FALSE(o.session().changed());
  // Saved, the values stay without a further update.
  const FileBytes saved = o.engine.save_incremental_bytes(o.id).value();
  test::Opened again;
  test::open(again, saved);
  EXPECT_EQ(value_of(again, "city"), std::vector<std::string>{"Oslo"});
  EXPECT_TRUE(again.session().form_messages().empty());
}

TEST(XfaValues, FillingAndResettingWriteTheDataBack) {
  test::Opened o;
  test::open(o, xfa_form());
  ASSERT_EQ(o.apply(FillField{"city", fv::Text{"Bergen & <Co>"}}), "ok");
  EXPECT_EQ(data_value(o, "city"), "Bergen & <Co>");
  EXPECT_EQ(data_value(o, "name"), "Ann");
  const cos::ObjectId first = datasets_stream(o);
  ASSERT_EQ(o.apply(FillField{"agree", fv::Check{false}}), "ok");
  EXPECT_EQ(data_value(o, "agree"), "");
  // The second write replaced the stream the first one added.
  EXPECT_EQ(datasets_stream(o), first);
  EXPECT_TRUE(o.session().form_messages().empty());
  ASSERT_EQ(o.apply(ClearForm{std::vector<std::string>{"city"}}), "ok");
  EXPECT_EQ(data_value(o, "city"), "");
  // Undone, the data is as it was with the field.
  ASSERT_TRUE(o.engine.undo(o.id).ok());
  EXPECT_EQ(data_value(o, "city"), "Bergen & <Co>");

  const FileBytes saved = o.engine.save_full_bytes(o.id).value();
  expect_peers_accept(o, saved, false);
  // Opened again, the fields show what was filled.
  test::Opened again;
  test::open(again, saved);
  EXPECT_EQ(value_of(again, "city"), std::vector<std::string>{"Bergen & <Co>"});
  EXPECT_TRUE(again.session().form_messages().empty());
}

TEST(XfaValues, WarningsOfTheWriteBecomeFormMessages) {
  // The data node of city holds elements: the value is not written and the
  // field is named.
  std::string datasets = kDatasets;
  datasets.replace(datasets.find("<city>Oslo</city>"), 17, "<city><a/></city>");
  test::Opened o;
  test::open(o, xfa_form(datasets));
  ASSERT_EQ(o.apply(FillField{"city", fv::Text{"Bergen"}}), "ok");
  EXPECT_EQ(o.session().form_messages(),
            std::vector<std::string>{"XFA data not written for fields whose data node holds structured content: city"});
  EXPECT_EQ(value_of(o, "city"), std::vector<std::string>{"Bergen"});
}

TEST(XfaValues, TakenValuesMessage) {
  const struct {
    std::vector<std::string> names;
    const char* message;
  } cases[] = {
      {{"a"}, "1 form field value were taken from this form's XFA data (filled in by another viewer): a"},
      {{"a", "b", "c", "d", "e"},
       "5 form field values were taken from this form's XFA data (filled in by another viewer): a, b, c, d, e"},
      {{"a", "b", "c", "d", "e", "f", "g"},
       "7 form field values were taken from this form's XFA data (filled in by another viewer): a, b, c, d, e and 2 "
       "more"},
  };
  for (const auto& c : cases) EXPECT_EQ(taken_values_message(c.names), c.message);
}

TEST(XfaValues, FillsACorpusForm) {
  VL_SKIP_WITHOUT_CORPUS();
  test::Opened o;
  test::open(o, std::make_shared<const base::ReadOnlyBytes>(
                    testkit::read_file(testkit::corpus_dir() / "pdfjs__annotation-button-widget.pdf")));
  // Its data agrees with its fields: a radio group's data holds the export
  // value ("2") of the state it is in (/1).
  EXPECT_TRUE(o.session().form_messages().empty()) << o.session().form_messages()[0];
  const std::string box = "formulier1[0].#subform[0].Selectievakje1[0]";
  const std::string radio = "formulier1[0].#subform[0].LijstKeuzerondje[1]";
  ASSERT_EQ(o.apply(FillField{box, fv::Check{true}}), "ok");
  ASSERT_EQ(o.apply(FillField{radio, fv::Radio{"2"}}), "ok");
  const auto data = ::vl::xfa::script::read_data(o.session().parsed()->document);
  ASSERT_TRUE(data.has_value());
  // The "#subform" step is no data group.
  EXPECT_EQ(::vl::xfa::data::value_at_path(*data, {{"formulier1", 0}, {"Selectievakje1", 0}}), "1");
  EXPECT_EQ(::vl::xfa::data::value_at_path(*data, {{"formulier1", 0}, {"LijstKeuzerondje", 1}}), "2");
  EXPECT_EQ(::vl::xfa::data::value_at_path(*data, {{"formulier1", 0}, {"LijstKeuzerondje", 0}}), "2");

  const FileBytes saved = o.engine.save_incremental_bytes(o.id).value();
  // The file itself has recoverable faults (qpdf's 3) before the update.
  expect_peers_accept(o, saved, true);
  test::Opened again;
  test::open(again, saved);
  EXPECT_TRUE(again.session().form_messages().empty());
  EXPECT_EQ(value_of(again, radio), value_of(o, radio));
  EXPECT_EQ(value_of(again, box), value_of(o, box));
}

}  // namespace
}  // namespace vl::engine
