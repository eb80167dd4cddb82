/*
 * Runs the exchange between the XFA datasets packet and the AcroForm fields in both directions on
 * one small form. XfaForm builds that form in memory from a template and a datasets string, with
 * one field for each kind of conversion. Reading goes from read_fields to acroform_values. Writing
 * collects the field values as items, stores them with write_field_values and reads the data again
 * from the document. The tests index into the results, so they depend on the order in which
 * XfaForm lists its fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "forms/read_fields.hpp"
#include "test_support.hpp"
#include "xfa/document.hpp"
#include "xfa/fields.hpp"
#include "xfa/packets.hpp"

namespace vl::xfa::data {
namespace {

using test::FormDocument;
using test::ref;
namespace fv = forms::field_values;

}  // namespace

// GoogleTest finds this by argument-dependent lookup, which does not look into an unnamed
// namespace. That is why the unnamed namespace is closed before it and opened again after it. Each
// alternative of the variant is converted to a forms::FieldValue so that failures print through
// forms::describe.
void PrintTo(const FieldDataValue& v, std::ostream* out) {
  *out << v.name << "="
       << std::visit([](const auto& value) { return forms::describe(forms::FieldValue(value)); }, v.value);
}

namespace {

// The xdp:xdp element stays open here: the packets form one XML text when put together, and the
// postamble packet of XfaForm closes it.
const std::string kTemplate =
    "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\">"
    "<subform name=\"form1\"><subform name=\"page1\"><field name=\"name\"/><field name=\"agree\"/>"
    "<field name=\"plain\"/><field name=\"when\"/><exclGroup name=\"pick\"/><field name=\"menu\"/></subform>"
    "<area name=\"sect\"><field name=\"note\"/></area></subform></template>";
// The data has no group for the area: note sits directly in form1, though its field lies under
// sect. The blanks around yes, second and y check trimming. CheckBoxStatesFollowTheOnValue
// searches this text for " yes " and "<plain>yes", so those spellings must stay unique.
const std::string kDatasets =
    "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><form1><page1>"
    "<name>Ann</name><agree> yes </agree><plain>yes</plain><when>2024-03-07</when><pick> second </pick>"
    "<menu><value>x</value><value> y "
    "</value></menu><city>Oslo</city></page1><note>kept</note></form1></xfa:data></xfa:datasets>";

// An XFA form whose AcroForm fields carry the SOM names of the template:
// a text field, check boxes with and without VLItems, a date field, a
// radio group with export values, a list, a field found by its VLSom entry
// and one behind an area.
struct XfaForm {
  FormDocument f;
  // note is the id of the sect[0] node that stands for the area. The id of the text field below it
  // stays local to the constructor.
  cos::ObjectId page1, name, agree, plain, when, pick, menu, other, note;

  // A child needs its parent's id for /Parent and a parent needs its children's ids for /Kids, yet
  // an id exists only once the object is added. Parents are therefore added first without their
  // children, and set_object later writes them again under the same number with /Kids filled in.
  explicit XfaForm(const std::string& datasets = kDatasets, const std::string& template_text = kTemplate) {
    const std::string ap = ref(f.stream(""));
    const std::string t = ref(f.stream(template_text));
    const std::string d = ref(f.stream(datasets));
    const cos::ObjectId form1 = f.add_parsed("<< /T (form1[0]) >>");
    page1 = f.add_parsed("<< /T (page1[0]) /Parent " + ref(form1) + " >>");
    const std::string in_page = " /Parent " + ref(page1) + " /Subtype /Widget /Rect [0 0 10 10]";
    name = f.add_parsed("<< /T (name[0]) /FT /Tx /V (old)" + in_page + " >>");
    // VLItems holds the data value for on, then the one for off. They are separate from the
    // appearance state, which is called On: data "yes" checks the box, and an unchecked box is
    // written back as "no".
    agree = f.add_parsed("<< /T (agree[0]) /FT /Btn /V /Off /VLItems [(yes) (no)] /AP << /N << /On " + ap + " /Off " +
                         ap + " >> >>" + in_page + " >>");
    plain = f.add_parsed("<< /T (plain[0]) /FT /Btn /V /Off /AP << /N << /On " + ap + " /Off " + ap + " >> >>" +
                         in_page + " >>");
    // The data keeps dates as 2024-03-07, and the format script names the pattern the field shows,
    // here 03/07/2024.
    when = f.add_parsed(
        "<< /T (when[0]) /FT /Tx /AA << /F << /S /JavaScript /JS (AFDate_FormatEx\\(\"mm/dd/yyyy\"\\);)"
        " >> >>" +
        in_page + " >>");
    pick = f.add_parsed("<< /T (pick[0]) /FT /Btn /Ff 32768 /V /Off /Opt [(first) (second)] /Parent " + ref(page1) +
                        " >>");
    const std::string radio_widget = " /Parent " + ref(pick) + " /Subtype /Widget /Rect [0 0 10 10]";
    // The widget states 0 and 1 are indices into /Opt. State 0 thus stands for "first" and state 1
    // for "second", and it is these export values that the data holds.
    const cos::ObjectId w0 = f.add_parsed("<< /AP << /N << /0 " + ap + " /Off " + ap + " >> >>" + radio_widget + " >>");
    const cos::ObjectId w1 = f.add_parsed("<< /AP << /N << /1 " + ap + " /Off " + ap + " >> >>" + radio_widget + " >>");
    f.document().set_object(pick.number, 0,
                            test::pdf_object("<< /T (pick[0]) /FT /Btn /Ff 32768 /V /Off /Opt [(first) (second)] "
                                             "/Parent " +
                                             ref(page1) + " /Kids [" + ref(w0) + " " + ref(w1) + "] >>"));
    menu = f.add_parsed("<< /T (menu[0]) /FT /Ch /Ff 2097152 /Opt [(x) (y)]" + in_page + " >>");
    // Its name has no match in the data. The value comes from the city node that VLSom names.
    other = f.add_parsed("<< /T (other[0]) /FT /Tx /VLSom (form1[0].page1[0].city[0])" + in_page + " >>");
    note = f.add_parsed("<< /T (sect[0]) /Parent " + ref(form1) + " /Kids [] >>");
    const cos::ObjectId note_field =
        f.add_parsed("<< /T (note[0]) /FT /Tx /Parent " + ref(note) + " /Subtype /Widget /Rect [0 0 10 10] >>");
    f.document().set_object(
        note.number, 0,
        test::pdf_object("<< /T (sect[0]) /Parent " + ref(form1) + " /Kids [" + ref(note_field) + "] >>"));
    // The order of /Kids is the order of the fields in the results: agree is at index 1, plain at
    // 2 and when at 3. A new field belongs behind these, or the indices in the tests must move
    // with it.
    f.document().set_object(
        page1.number, 0,
        test::pdf_object("<< /T (page1[0]) /Parent " + ref(form1) + " /Kids [" + ref(name) + " " + ref(agree) + " " +
                         ref(plain) + " " + ref(when) + " " + ref(pick) + " " + ref(menu) + " " + ref(other) + "] >>"));
    f.document().set_object(form1.number, 0,
                            test::pdf_object("<< /T (form1[0]) /Kids [" + ref(page1) + " " + ref(note) + "] >>"));
    f.with_catalog("/AcroForm << /Fields [" + ref(form1) + "] /XFA [(template) " + t + " (datasets) " + d +
                   " (postamble) " + ref(f.stream("</xdp:xdp>")) + "] >>");
  }

  cos::Document& doc() { return f.document(); }
  // Sets an entry of a field dictionary.
  void set(cos::ObjectId id, std::string_view key, cos::Object value) {
    // Works on a copy of the dictionary and stores it under the same number and generation, so
    // references to the field stay valid. The id must belong to a dictionary object.
    cos::Dictionary dict = *doc().object(id.number)->as_dict();
    dict.set(key, std::move(value));
    doc().set_object(id.number, id.generation, cos::Object(std::move(dict)));
  }
};

TEST(FieldValues, TakesEachKindFromTheData) {
  XfaForm form;
  const auto fields = forms::read_fields(form.doc());
  // Seven fields on the page and the one behind the area. The grouping nodes form1, page1 and sect
  // do not count, and the two radio widgets belong to the single field pick.
  ASSERT_EQ(fields.size(), 8u);
  const std::vector<FieldDataValue> expected = {
      {"form1[0].page1[0].name[0]", fv::Text{"Ann"}},
      // The on value of VLItems, blanks around it allowed.
      {"form1[0].page1[0].agree[0]", fv::Check{true}},
      // Without VLItems the on value is 1, so yes is off.
      {"form1[0].page1[0].plain[0]", fv::Check{false}},
      {"form1[0].page1[0].when[0]", fv::Text{"03/07/2024"}},
      {"form1[0].page1[0].pick[0]", fv::Radio{"second"}},
      // A list's choices are the trimmed "value" children as lines.
      {"form1[0].page1[0].menu[0]", fv::Text{"x\ny"}},
      // The VLSom path wins over the full name.
      {"form1[0].page1[0].other[0]", fv::Text{"Oslo"}},
      // The area is no data group.
      {"form1[0].sect[0].note[0]", fv::Text{"kept"}},
  };
  EXPECT_EQ(acroform_values(form.doc(), fields), expected);
}

TEST(FieldValues, CheckBoxStatesFollowTheOnValue) {
  // (data value of agree (on value "yes"), of plain (on value "1")).
  const struct {
    const char* agree;
    const char* plain;
    // Blanks and line breaks around the data value are dropped, but case counts, so YES is off.
    // VLItems replaces the default on value: "1" checks plain and leaves agree off.
    bool agree_on, plain_on;
  } cases[] = {{"yes", " 1 ", true, true}, {" yes\n", "0", true, false},      {"no", "yes", false, false},
               {"1", "Off", false, false}, {"YES", "anything", false, false}, {"", "", false, false}};
  for (const auto& c : cases) {
    std::string datasets = kDatasets;
    // The 7 skips the tag <plain>, so that just the three letters of its value are replaced.
    datasets.replace(datasets.find("<plain>yes") + 7, 3, c.plain);
    datasets.replace(datasets.find(" yes "), 5, c.agree);
    XfaForm form(datasets);
    const auto values = acroform_values(form.doc(), forms::read_fields(form.doc()));
    ASSERT_GE(values.size(), 3u);
    // The decltype builds the variant type of the value member, so both sides of the comparison
    // have the same type without naming it.
    EXPECT_EQ(values[1].value, (decltype(values[1].value)(fv::Check{c.agree_on}))) << c.agree;
    EXPECT_EQ(values[2].value, (decltype(values[2].value)(fv::Check{c.plain_on}))) << c.plain;
  }
}

TEST(FieldValues, GoesOnWithoutAFormModelAndGivesNothingWithoutData) {
  // A template without a root subform: names are used as written, so the
  // field behind the area finds nothing.
  XfaForm broken(kDatasets, "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template/>");
  const auto values = acroform_values(broken.doc(), forms::read_fields(broken.doc()));
  // The seven fields of the page still match, because their names are also their paths in the
  // data. The path form1[0].sect[0].note[0] does not exist there.
  ASSERT_EQ(values.size(), 7u);
  EXPECT_EQ(values.back().name, "form1[0].page1[0].other[0]");
  // Without usable data the result is an empty list rather than a list of blank values, which
  // would clear the fields if it were applied.
  for (const std::string datasets : {"", "<xfa:datasets><other/></xfa:datasets>", "<!DOCTYPE x><x/>"}) {
    XfaForm none(datasets);
    EXPECT_TRUE(acroform_values(none.doc(), forms::read_fields(none.doc())).empty()) << datasets;
  }
}

TEST(FieldValues, WritesTheFilledValuesBack) {
  XfaForm form;
  form.set(form.name, "V", cos::Object(cos::PdfString::from_text("Bob & Co")));
  form.set(form.agree, "V", cos::Object::name("Off"));
  form.set(form.plain, "V", cos::Object::name("Off"));
  form.set(form.when, "V", cos::Object(cos::PdfString::from_text("12/25/2023")));
  form.set(form.pick, "V", cos::Object::name("0"));
  form.set(form.other, "V", cos::Object(cos::PdfString::from_text("Bergen")));
  form.set(form.menu, "V", cos::Object(cos::PdfString::from_text("y")));
  // Read after the entries above are set, so the list describes the filled form. The same list
  // serves the collecting and the write.
  const auto fields = forms::read_fields(form.doc());

  const auto items = collect_field_items(form.doc(), fields, nullptr);
  std::vector<std::string> names;
  for (const WriteItem& item : items) names.push_back(item.name + "=" + item.value);
  // The items carry the form of the data and not that of the field: the off value "no", an empty
  // text for a box without VLItems, the date with the year first, and the export value behind
  // state 0. The field other appears under its VLSom path, city[0], and a field without /V gives
  // an empty value.
  EXPECT_EQ(names, (std::vector<std::string>{"form1[0].page1[0].name[0]=Bob & Co", "form1[0].page1[0].agree[0]=no",
                                             "form1[0].page1[0].plain[0]=", "form1[0].page1[0].when[0]=2023-12-25",
                                             "form1[0].page1[0].pick[0]=first", "form1[0].page1[0].menu[0]=y",
                                             "form1[0].page1[0].city[0]=Bergen", "form1[0].sect[0].note[0]="}));

  // The list is collected as an item like the rest, but its data node has two value children that
  // a single text cannot replace. The write still succeeds and reports the field in a warning.
  auto written = write_field_values(form.doc(), nullptr, fields, std::nullopt);
  ASSERT_TRUE(written.ok()) << written.error().fmt();
  EXPECT_TRUE(written->changed);
  // The list's several values are left alone and named.
  EXPECT_EQ(written->warnings, std::vector<std::string>{"XFA data not written for fields whose data node holds "
                                                        "structured content: form1[0].page1[0].menu[0]"});
  // Reads the data from the document again, so the checks cover what was stored and not just the
  // collected items.
  const auto data = script::read_data(form.doc());
  ASSERT_TRUE(data.has_value());
  const struct {
    const char* som;
    const char* value;
  } cases[] = {{"form1[0].page1[0].name[0]", "Bob & Co"},
               {"form1[0].page1[0].agree[0]", "no"},
               {"form1[0].page1[0].plain[0]", ""},
               {"form1[0].page1[0].when[0]", "2023-12-25"},
               {"form1[0].page1[0].pick[0]", "first"},
               {"form1[0].page1[0].city[0]", "Bergen"},
               {"form1[0].note[0]", ""}};
  for (const auto& c : cases) EXPECT_EQ(value_at_path(*data, parse_path(c.som)), c.value) << c.som;
  // Still both old choices, although the field now holds just y.
  EXPECT_EQ(lookup_value(*data, parse_path("form1[0].page1[0].menu[0]")), "x\ny");
  // Read back, the data gives the fields what they hold.
  EXPECT_EQ(acroform_values(form.doc(), forms::read_fields(form.doc()))[3].value,
            (decltype(acroform_values(form.doc(), fields)[3].value)(fv::Text{"12/25/2023"})));
}

// Text is turned into a stored date only if the day exists. February 31 stays as typed, while
// 02/29/2024 becomes 2024-02-29, as 2024 is a leap year.
TEST(FieldValues, KeepsTextThatIsNoDateAsTyped) {
  for (const auto& [typed, stored] :
       {std::pair{"soon", "soon"}, std::pair{"02/31/2024", "02/31/2024"}, std::pair{"02/29/2024", "2024-02-29"}}) {
    XfaForm form;
    form.set(form.when, "V", cos::Object(cos::PdfString::from_text(typed)));
    const auto items = collect_field_items(form.doc(), forms::read_fields(form.doc()), nullptr);
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(items[3].value, stored) << typed;
  }
}

// Two failures are told apart by their text: an AcroForm without /XFA is no XFA form at all, while
// packets without a template are an XFA form that cannot be read.
TEST(FieldValues, ReadsTheTemplateOfTheDocument) {
  XfaForm form;
  auto parsed = script::parse_template(form.doc());
  ASSERT_TRUE(parsed.ok()) << parsed.error().fmt();
  EXPECT_EQ(parsed->root.base.name, "form1");

  FormDocument plain;
  EXPECT_EQ(script::parse_template(plain.with_catalog("/AcroForm << /Fields [] >>")).error().fmt(),
            "the document is not an XFA form");
  FormDocument blank;
  const std::string d = ref(blank.stream(kDatasets));
  EXPECT_EQ(script::parse_template(blank.with_catalog("/AcroForm << /XFA [(datasets) " + d + "] >>")).error().fmt(),
            "the XFA template could not be read: the XFA packets hold no template");
}

}  // namespace
}  // namespace vl::xfa::data
