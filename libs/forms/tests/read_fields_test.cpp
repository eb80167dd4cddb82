/*
 * Checks what read_fields makes of small hand-written forms, from plain inheritance to parent
 * loops, unusable numbers and oversized scripts. form_document takes the /Annots text of each
 * page, the /Fields array, extra entries for the form dictionary and a list of numbered objects.
 * The tests number their own objects from 10 upwards; the first page is object 3 and the second is
 * object 4. Records come out in tree order, and a field found through page annotations comes after
 * them, so checks can index the result directly. read_field_tree and field_full_name are tested on
 * documents built the same way.
 */
#include "forms/read_fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cos/names.hpp"
#include "forms/error.hpp"
#include "forms/texts.hpp"
#include "test_support.hpp"

namespace vl::forms {
namespace {

using test::form_document;
using test::FormSpec;

// A document without a form gives an empty list instead of an error, so the NoFields text is
// checked on an Error built by hand.
TEST(ReadFields, EmptyWithoutForm) {
  EXPECT_TRUE(read_fields(cos::Document::new_document()).empty());
  EXPECT_EQ(Error(Error::NoFields{}).fmt(), "the document has no form fields");
}

TEST(ReadFields, ErrorTexts) {
  // Pinned: callers and tools show these as they stand.
  EXPECT_EQ(Error(Error::NoSuchField{"a.b"}).fmt(), "there is no field named a.b");
  EXPECT_EQ(Error(Error::ReadOnly{"Name"}).fmt(), "Name is read-only");
  // invalid shows its message as given, while the two kinds above put a field name into a fixed
  // sentence.
  EXPECT_EQ(Error::invalid("the field is too small").fmt(), "the field is too small");
}

// Object 11 is the field: its kids 12 and 13 carry no /T and so count as its widgets, while 10
// lends the first part of the name and some attributes. /FT, /Ff and /MaxLen come down from 10,
// /DA comes from the form dictionary, and /Q 2 on 11 wins over the form's /Q 1.
TEST(ReadFields, InheritsAttributesAndJoinsNames) {
  const cos::Document doc =
      form_document({{"[12 0 R 13 0 R]"},
                     "[10 0 R]",
                     "/DA (/Helv 9 Tf 0 g) /Q 1",
                     {{10, "<< /T (top) /FT /Tx /Ff 4096 /Kids [11 0 R] /MaxLen 8 >>"},
                      {11, "<< /T (name) /Parent 10 0 R /Kids [12 0 R 13 0 R] /V (hello) /DV (x) /TU (Tip) /Q 2 >>"},
                      {12, "<< /Subtype /Widget /Parent 11 0 R /Rect [100 200 50 20] /F 132 >>"},
                      {13, "<< /Subtype /Widget /Parent 11 0 R /Rect [1 2 3] /F 2 /MK << /R -90 >> >>"}}});
  const std::vector<Field> fields = read_fields(doc);
  ASSERT_EQ(fields.size(), 1u);
  const Field& f = fields[0];
  EXPECT_EQ(f.name, "top.name");
  EXPECT_EQ(f.id, (cos::ObjectId{11, 0}));
  EXPECT_EQ(f.kind, FieldKind::Text);
  EXPECT_EQ(f.flags, 4096u);
  EXPECT_EQ(f.value, std::vector<std::string>{"hello"});
  EXPECT_EQ(f.default_value, std::vector<std::string>{"x"});
  EXPECT_EQ(f.default_appearance, "/Helv 9 Tf 0 g");
  EXPECT_EQ(f.quadding, 2);
  EXPECT_EQ(f.max_length, std::optional<std::uint64_t>(8));
  EXPECT_EQ(f.tooltip, std::optional<std::string>("Tip"));
  ASSERT_EQ(f.widgets.size(), 2u);
  // The corners are put in order, lower left first: [100 200 50 20] gives the smaller x and y, 50
  // and 20, and then the larger, 100 and 200.
  EXPECT_EQ(f.widgets[0].rect, (std::array<double, 4>{50, 20, 100, 200}));
  // /F 132 is 128 + 4, the Locked and Print bits of the annotation flags.
  EXPECT_TRUE(f.widgets[0].locked);
  EXPECT_EQ(f.widgets[0].page, std::optional<std::uint64_t>(0));
  // Three numbers do not make a rectangle. The widget stays in the list with zeros, and its flags
  // and rotation are still read.
  EXPECT_EQ(f.widgets[1].rect, (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_TRUE(f.widgets[1].hidden);
  // A negative /R is brought into the range from 0 up to 360: -90 + 360 = 270.
  EXPECT_EQ(f.widgets[1].rotation, 270);
}

TEST(ReadFields, KindFromTypeAndFlags) {
  struct Row {
    const char* entries;
    // nullopt means that read_fields must return no record at all, not a record of unknown kind.
    std::optional<FieldKind> kind;
  };
  // A button is a check box unless a flag bit says otherwise: 32768 marks a radio button and 65536
  // a push button, so 98304 has both bits set. For a choice field, 131072 separates a combo box
  // from a list.
  const Row rows[] = {
      {"/FT /Tx", FieldKind::Text},
      {"/FT /Btn", FieldKind::CheckBox},
      {"/FT /Btn /Ff 32768", FieldKind::Radio},
      {"/FT /Btn /Ff 98304", FieldKind::PushButton},  // push button wins over radio
      {"/FT /Ch /Ff 131072", FieldKind::Combo},
      {"/FT /Ch", FieldKind::List},
      {"/FT /Sig", FieldKind::Signature},
      {"/FT /Xx", std::nullopt},  // unknown type: no record
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    const cos::Document doc = form_document(
        {{"[10 0 R]"}, "[10 0 R]", "", {{10, std::string("<< /T (f) /Rect [0 0 10 10] ") + row.entries + " >>"}}});
    const std::vector<Field> fields = read_fields(doc);
    if (!row.kind) {
      EXPECT_TRUE(fields.empty()) << row.entries;
      continue;
    }
    // The size is asserted first because the next line indexes fields[0]; with an empty result
    // that would be undefined behaviour.
    ASSERT_EQ(fields.size(), 1u) << row.entries;
    EXPECT_EQ(fields[0].kind, *row.kind) << row.entries;
  }
}

// The kid has its own /Ff, but -1, 4294967296 (2^32, one past the largest 32-bit value) and 1.5 do
// not fit an unsigned 32-bit integer. Such an entry counts as absent, so the parent's 32768 is
// inherited and the kind stays Radio.
TEST(ReadFields, FlagsOutside32BitsAreIgnored) {
  for (const char* ff : {"-1", "4294967296", "1.5"}) {
    const cos::Document doc =
        form_document({{"[11 0 R]"},
                       "[10 0 R]",
                       "",
                       {{10, "<< /T (p) /FT /Btn /Ff 32768 /Kids [11 0 R] /MaxLen 5 >>"},
                        {11, std::string("<< /T (k) /Parent 10 0 R /Rect [0 0 9 9] /MaxLen -1 /Ff ") + ff + " >>"}}});
    const std::vector<Field> fields = read_fields(doc);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].flags, 32768u) << ff;
    EXPECT_EQ(fields[0].kind, FieldKind::Radio) << ff;
    // /MaxLen follows another rule than /Ff: the kid's -1 hides the parent's 5 instead of letting
    // it through, so the field ends up with no limit.
    EXPECT_EQ(fields[0].max_length, std::nullopt);
  }
}

TEST(ReadFields, OffButtonHasNoValue) {
  // An off box reads as empty, like a box without /V, so that a later
  // reset, fill or script does not take it for a box set to "Off".
  struct Row {
    const char* entries;
    std::vector<std::string> value;
    std::vector<std::string> default_value;
  };
  // The rule for /Off holds for check boxes and radio buttons, and for /V and /DV separately: /V
  // /Yes with /DV /Off keeps "Yes" and drops the default. In the choice row, the array [(a) /b 3]
  // keeps the string and the name in order and leaves out the number.
  const Row rows[] = {
      {"/FT /Btn /V /Off /DV /Off", {}, {}},           {"/FT /Btn /Ff 32768 /V /Off /DV /Off", {}, {}},
      {"/FT /Btn /V /Yes /DV /Off", {"Yes"}, {}},      {"/FT /Btn", {}, {}},
      {"/FT /Tx /V /Off /DV (Off)", {"Off"}, {"Off"}},  // a text field's "Off" is text
      {"/FT /Ch /V [(a) /b 3] ", {"a", "b"}, {}},
  };
  for (const Row& row : rows) {
    const cos::Document doc = form_document(
        {{"[10 0 R]"}, "[10 0 R]", "", {{10, std::string("<< /T (f) /Rect [0 0 10 10] ") + row.entries + " >>"}}});
    const std::vector<Field> fields = read_fields(doc);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].value, row.value) << row.entries;
    EXPECT_EQ(fields[0].default_value, row.default_value) << row.entries;
  }
}

TEST(ReadFields, FieldKidsAndWidgetKids) {
  // A merged field keeps its own id as widget even with /Kids; a node with
  // a titled kid reads only that kid; a terminal without /Rect and /Kids
  // has no widgets.
  const cos::Document doc = form_document({{"[10 0 R]"},
                                           "[10 0 R 11 0 R 14 0 R]",
                                           "",
                                           {{10, "<< /T (merged) /FT /Tx /Rect [0 0 10 10] /Kids [20 0 R] >>"},
                                            {20, "<< /Subtype /Widget /Rect [0 0 5 5] >>"},
                                            {11, "<< /T (mixed) /FT /Tx /Kids [12 0 R 13 0 R] >>"},
                                            {12, "<< /T (titled) /Parent 11 0 R /Rect [0 0 5 5] >>"},
                                            {13, "<< /Subtype /Widget /Parent 11 0 R /Rect [0 0 5 5] >>"},
                                            {14, "<< /T (bare) /FT /Tx >>"}}});
  const std::vector<Field> fields = read_fields(doc);
  // Three records come from the three roots, but the second is object 12 and not 11: a node with a
  // titled kid is a step in the name, not a field.
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].name, "merged");
  ASSERT_EQ(fields[0].widgets.size(), 1u);
  // The kid 20 has a /Rect too, yet the field's own /Rect makes object 10 the one widget.
  EXPECT_EQ(fields[0].widgets[0].id, (cos::ObjectId{10, 0}));
  EXPECT_EQ(fields[1].name, "mixed.titled");
  // The one widget is 12 itself; its untitled sibling 13 is not added to it.
  EXPECT_EQ(fields[1].widgets.size(), 1u);
  EXPECT_EQ(fields[2].name, "bare");
  EXPECT_TRUE(fields[2].widgets.empty());
}

TEST(ReadFields, DepthLimit) {
  // Nodes at depth 0..65: the one at depth 64 is read, depth 65 is not.
  const auto chain = [](int levels) {
    std::vector<std::pair<std::uint32_t, std::string>> objects;
    for (int d = 0; d < levels; ++d) {
      const std::uint32_t n = 10 + static_cast<std::uint32_t>(d);
      // The deepest node gets a /Rect in place of /Kids and so ends the chain as its own widget.
      const bool last = d == levels - 1;
      objects.emplace_back(
          n, "<< /T (n) /FT /Tx " +
                 (last ? std::string("/Rect [0 0 5 5]") : "/Kids [" + std::to_string(n + 1) + " 0 R]") + " >>");
    }
    return read_fields(form_document({{"[]"}, "[10 0 R]", "", objects}));
  };
  EXPECT_EQ(chain(65).size(), 1u);  // deepest node at depth 64
  // A branch that goes too deep is dropped whole. Each node above the cut has /T and /FT, but none
  // of them is reported as a field in place of the one out of reach.
  EXPECT_EQ(chain(66).size(), 0u);  // deepest node at depth 65
}

TEST(ReadFields, PageWidgetsOutsideTheTree) {
  // A widget reached only through /Annots leads to its root; a looping
  // /Parent chain and a root already read add nothing.
  const cos::Document doc = form_document(
      {{"[20 0 R 21 0 R 22 0 R]"},
       "[10 0 R]",
       "",
       {{10, "<< /T (known) /FT /Tx /Kids [20 0 R] >>"},
        {20, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 5 5] >>"},
        {11, "<< /T (lost) /FT /Btn /Kids [21 0 R] >>"},
        {21, "<< /Subtype /Widget /Parent 11 0 R /Rect [0 0 5 5] /AP << /N << /Off 30 0 R /A#23B 30 0 R >> >> >>"},
        {22, "<< /Subtype /Widget /T (loop) /FT /Tx /Parent 23 0 R /Rect [0 0 5 5] >>"},
        {23, "<< /T (up) /Parent 22 0 R >>"},
        {30, "<< >>"}}});
  // The page lists three widgets: 20 leads to root 10, which the tree has already given; 21 leads
  // to 11, which /Fields does not name; 22 and 23 are each other's parent, so the climb finds no
  // root.
  const FieldTree tree = read_field_tree(doc);
  ASSERT_EQ(tree.fields.size(), 2u);
  // Counts the field "lost", which was reached from the page alone; "known" came from the tree.
  EXPECT_EQ(tree.orphan_count, 1u);
  EXPECT_EQ(tree.fields[1].name, "lost");
  ASSERT_EQ(tree.fields[1].widgets.size(), 1u);
  // The on state is the key of /AP /N that is not /Off. It is kept as written in the PDF, with its
  // escape; decode_pdf_name turns #23 into the byte 0x23, which is '#'.
  EXPECT_EQ(tree.fields[1].widgets[0].on_state, std::optional<std::string>("A#23B"));
  EXPECT_EQ(decode_pdf_name("A#23B"), base::to_vec("A#B"));
}

TEST(ReadFields, FirstPageListingAWidgetWins) {
  const cos::Document doc = form_document({{"[]", "[30 0 R 10 0 R]", "[]", "[]", "[10 0 R]"},
                                           "[10 0 R]",
                                           "",
                                           {{10, "<< /T (f) /FT /Tx /Rect [0 0 5 5] >>"}, {30, "<< >>"}}});
  const std::vector<Field> fields = read_fields(doc);
  ASSERT_EQ(fields.size(), 1u);
  // Pages 1 and 4, counted from 0, both list widget 10, and the earlier one is kept.
  EXPECT_EQ(fields[0].widgets[0].page, std::optional<std::uint64_t>(1));
  // The widget stands second in its page's /Annots, but entry 30 is an empty dictionary and no
  // field widget, so it takes up no tab position.
  EXPECT_EQ(fields[0].widgets[0].tab_order, 0u);
}

TEST(ReadFields, NonFiniteRectReadsAsZero) {
  // Infinite and NaN corners would reach appearance content as "inf".
  cos::Document doc = form_document({{"[10 0 R 11 0 R]"},
                                     "[10 0 R 11 0 R]",
                                     "",
                                     {{10, "<< /T (a) /FT /Tx >>"}, {11, "<< /T (b) /FT /Tx /Rect [0 0 10 10] >>"}}});
  // PDF syntax has no way to write infinity or NaN, so these rectangles are built as objects in
  // memory and put into the parsed document.
  const double inf = std::numeric_limits<double>::infinity();
  cos::Dictionary a = test::dict_at(doc, 10);
  a.set(cos::names::kRect,
        cos::Object(cos::Object::Array{cos::Object(0), cos::Object(0), cos::Object(inf), cos::Object(5)}));
  // The entry was set on a local dictionary; set_object puts the changed one into the document,
  // where read_fields looks.
  doc.set_object(10, 0, cos::Object(a));
  cos::Dictionary b = test::dict_at(doc, 11);
  b.set(cos::names::kRect,
        cos::Object(cos::Object::Array{cos::Object(std::nan("")), cos::Object(0), cos::Object(4), cos::Object(5)}));
  doc.set_object(11, 0, cos::Object(b));
  for (const Field& f : read_fields(doc)) {
    // An unusable /Rect still makes the field its own widget, unlike a missing one. One bad corner
    // is enough to turn all four numbers into zeros.
    ASSERT_EQ(f.widgets.size(), 1u);
    EXPECT_EQ(f.widgets[0].rect, (std::array<double, 4>{0, 0, 0, 0})) << f.name;
  }
}

TEST(ReadFields, OptionsAndExportValues) {
  // Builds a radio group whose /Kids are given by the caller, with an on state named after each
  // widget's object number, such as s20.
  const auto radio = [](const std::string& kids) {
    std::vector<std::pair<std::uint32_t, std::string>> objects{
        {10, "<< /T (r) /FT /Btn /Ff 32768 /Opt [(a) [(x) (Shown)] 7 [(y)]] /Kids [" + kids + "] >>"}};
    // Widget 22 is made in both cases. When /Kids leaves it out, the page still lists it, but its
    // parent 10 has already been read, so no second field comes of it.
    for (std::uint32_t n = 20; n < 23; ++n) {
      objects.emplace_back(n, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 5 5] /AP << /N << /Off 30 0 R /s" +
                                  std::to_string(n) + " 30 0 R >> >> >>");
    }
    objects.emplace_back(30, "<< >>");
    return read_fields(form_document({{"[20 0 R 21 0 R 22 0 R]"}, "[10 0 R]", "", objects}))[0];
  };
  const Field two = radio("20 0 R 21 0 R");
  // A plain string is both export value and shown text; a pair gives them separately. The number 7
  // and the array with one string are neither, and are skipped.
  EXPECT_EQ(two.options, (std::vector<FieldOption>{{"a", "a"}, {"x", "Shown"}}));
  // With two widgets and two options, widgets and options pair up by position, so widget 1 exports
  // "x" although its on state is s21. widget_on_state goes the other way, from "x" to s21.
  EXPECT_EQ(two.widget_export_value(0), std::optional<std::string>("a"));
  EXPECT_EQ(two.widget_export_value(1), std::optional<std::string>("x"));
  EXPECT_EQ(two.widget_on_state("x"), std::optional<std::string>("s21"));
  const Field three = radio("20 0 R 21 0 R 22 0 R");
  // Two options cannot cover three widgets, so the third exports the name of its own on state.
  EXPECT_EQ(three.widget_export_value(2), std::optional<std::string>("s22"));
  EXPECT_EQ(three.widget_on_state("s20"), std::optional<std::string>("s20"));
}

TEST(ReadFields, ScriptsAreReadWithinBounds) {
  // A script stream past the bound is not decoded but still counts as a
  // script the field has.
  const std::string big(300'000, ' ');
  // /Length must count the three bytes of "x()" after the blanks, 300003 in all, or the stream
  // would not match its own dictionary.
  const std::string script_stream =
      "<< /Length " + std::to_string(big.size() + 3) + " >>\nstream\n" + big + "x()\nendstream";
  // Each /AA entry takes another path: /F is a format call that is recognised, /K holds nothing
  // but blanks, /V is the oversized stream and /C is a short stream of 7 bytes.
  const cos::Document doc =
      form_document({{"[10 0 R]"},
                     "[10 0 R]",
                     "",
                     {{10,
                       "<< /T (f) /FT /Tx /Rect [0 0 5 5] /AA << /F << /S /JavaScript /JS (AFNumber_Format\\(2\\)) >> "
                       "/K << /S /JavaScript /JS (  ) >> /V << /S /JavaScript /JS 11 0 R >> /C << /S /JavaScript /JS "
                       "12 0 R >> >> >>"},
                      {11, script_stream},
                      {12, "<< /Length 7 >>\nstream\nsum(1);\nendstream"}}});
  const Field f = read_fields(doc)[0];
  // The recognised format is read as its description, not kept as text.
  EXPECT_EQ(f.scripts.unsupported, (std::vector<std::string>{"validate", "calculate"}));
  EXPECT_EQ(f.scripts.format, af::Format(af::formats::Number{"", true, 2, 0, 0}));
  EXPECT_EQ(f.scripts.format_script, std::nullopt);
  EXPECT_EQ(f.scripts.keystroke_script, std::nullopt);
  EXPECT_EQ(f.scripts.validate_script, std::nullopt);
  EXPECT_EQ(f.scripts.calculate_script, std::optional<std::string>("sum(1);"));
}

// The button is a push button by its /Ff 65536. Field "other" is there so that actions can point
// at a field by reference, as 11 0 R.
TEST(ReadFields, ButtonActions) {
  struct Row {
    const char* action;
    ButtonAction expected;
  };
  namespace ba = button_actions;
  // Field references turn into full names, so 11 0 R reads as "other", while the number 5 in
  // /Fields is dropped. Page 4 0 R is the second page, index 1. In /State, a name sets the
  // operation for the groups after it; /X is unknown, so group 21 is left out. A script that is a
  // plain app.alert becomes an Alert, and one that is not recognised stays JavaScript with the
  // blanks around it removed.
  const Row rows[] = {
      {"/A << /S /ResetForm /Fields [(a) 11 0 R 5] /Flags 1 >>", ba::ResetForm{{"a", "other"}, true}},
      {"/A << /S /Named /N /NextPage >>", ba::Named{"NextPage"}},
      {"/A << /S /URI /URI (http://x.test) >>", ba::Uri{"http://x.test"}},
      {"/A << /S /GoTo /D [4 0 R /Fit] >>", ba::GoToPage{1}},
      {"/A << /S /Hide /T 11 0 R /H false >>", ba::Hide{{"other"}, false}},
      {"/A << /S /SetOCGState /State [/OFF 20 0 R /X 21 0 R /Toggle 22 0 R] >>",
       ba::SetOcgState{{{1, {20, 0}}, {2, {22, 0}}}, true}},
      {"/A << /S /SubmitForm /F << /F (http://s.test) >> >>", ba::SubmitForm{"http://s.test"}},
      {"/AA << /U << /S /JavaScript /JS (app.alert\\(1\\)) >> >>", ba::Alert{"1"}},
      {"/A << /S /JavaScript /JS ( this.submitForm\\(\\); ) >>", ba::JavaScript{"this.submitForm();"}},
  };
  for (const Row& row : rows) {
    const cos::Document doc =
        form_document({{"[10 0 R]", "[]"},
                       "[10 0 R 11 0 R]",
                       "",
                       {{10, std::string("<< /T (b) /FT /Btn /Ff 65536 /Rect [0 0 5 5] ") + row.action + " >>"},
                        {11, "<< /T (other) /FT /Tx >>"}}});
    // /Fields lists object 10 first, so index 0 is the button under test.
    const Field f = read_fields(doc)[0];
    EXPECT_EQ(f.button_action, std::optional<ButtonAction>(row.expected)) << row.action;
  }
}

TEST(ReadFields, TabOrderByRowsAndByAnnots) {
  // /Tabs /R: tops 1 point apart share a row and go left to right; /Tabs
  // /Row is not a tab order and keeps the /Annots order.
  const auto order = [](const char* tabs) {
    cos::Document doc = form_document({{"[10 0 R 11 0 R 12 0 R]"},
                                       "[10 0 R 11 0 R 12 0 R]",
                                       "",
                                       {{10, "<< /T (low) /FT /Tx /Rect [0 0 20 20] >>"},
                                        {11, "<< /T (right) /FT /Tx /Rect [100 180 120 200] >>"},
                                        {12, "<< /T (left) /FT /Tx /Rect [0 181 20 201] >>"}}});
    // Object 3 is the page; /Tabs is added after building.
    cos::Dictionary page = test::dict_at(doc, 3);
    page.set(cos::names::kTabs, cos::Object::name(tabs));
    doc.set_object(3, 0, cos::Object(page));
    std::vector<std::string> names(3);
    // Puts each name at its tab position. at() throws when the position is 3 or more, where plain
    // indexing would write past the vector.
    for (const Field& f : read_fields(doc)) names.at(f.widgets[0].tab_order) = f.name;
    return names;
  };
  // The tops are 201 for "left", 200 for "right" and 20 for "low", so the first two form one row
  // and "low" comes after them.
  EXPECT_EQ(order("R"), (std::vector<std::string>{"left", "right", "low"}));
  // By columns, "left" and "low" both start at x = 0 and go from top to bottom; "right" at x = 100
  // follows.
  EXPECT_EQ(order("C"), (std::vector<std::string>{"left", "low", "right"}));
  EXPECT_EQ(order("Row"), (std::vector<std::string>{"low", "right", "left"}));
}

// The name is built by climbing /Parent from an object id, so the fields need not be in /Fields,
// which is empty here. The first chain has 100 nodes, more than the climb will follow; the second
// is two nodes that are each other's parent.
TEST(ReadFields, FullNameClimbIsBounded) {
  std::vector<std::pair<std::uint32_t, std::string>> objects;
  for (std::uint32_t n = 10; n < 110; ++n) {
    objects.emplace_back(n, "<< /T (p) /Parent " + std::to_string(n + 1) + " 0 R >>");
  }
  objects.emplace_back(200, "<< /T (a) /Parent 201 0 R >>");
  objects.emplace_back(201, "<< /T (b) /Parent 200 0 R >>");
  const cos::Document doc = form_document({{"[]"}, "[]", "", objects});
  const auto deep = field_full_name(doc, {10, 0});
  ASSERT_TRUE(deep.has_value());
  EXPECT_EQ(deep->size(), 64u * 2 - 1);  // 64 nodes of "p" joined by dots
  // A loop ends the climb at the first node seen twice: 200 gives "a", 201 gives "b", and the
  // parent of 201 is 200 again. The parts so far still make a name.
  EXPECT_EQ(field_full_name(doc, {200, 0}), std::optional<std::string>("b.a"));
}

}  // namespace
}  // namespace vl::forms
