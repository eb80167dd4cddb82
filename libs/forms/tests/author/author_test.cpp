/*
 * Checks creating, restyling, changing, copying and deleting form fields on small documents built
 * in memory. Successful edits are read back either through read_fields, which shows the fields as
 * a reader sees them, or as the exact text of single objects, where key order counts. Refused
 * edits are compared by their message, and many of them also by the document's object number or
 * list of changed objects, since a refusal must leave no trace. In these documents object 2 is the
 * catalog and the pages follow from object 3, so the tests address them by number.
 */
#include <gtest/gtest.h>

#include <limits>

#include "cos/names.hpp"
#include "forms/author/create.hpp"
#include "forms/author/look.hpp"
#include "forms/author/props.hpp"
#include "forms/author/setup.hpp"
#include "forms/author/structure.hpp"
#include "forms/read_fields.hpp"
#include "test_support.hpp"

namespace vl::forms::author {
namespace {

namespace names = cos::names;
namespace k = new_kinds;
using test::dict_at;
using test::text_of;

// Every ordered comparison with NaN is false, so a check written as "too small" or "too large"
// lets it through. The rows that use it make sure the range checks refuse it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

cos::Document blank_pages(int count) {
  std::vector<std::string> annots(static_cast<std::size_t>(count), "[]");
  cos::Document doc = test::form_document({annots, "[]", "", {}});
  cos::Dictionary catalog = dict_at(doc, 2);
  // The helper's document comes with a form. Taking it out of the catalog makes the first edit
  // create one from nothing.
  catalog.remove(names::kAcroForm);
  doc.set_object(2, 0, cos::Object(catalog));
  return doc;
}

// Points into the vector passed in, so that vector must outlive the result. Gives null when no
// field has the name.
const Field* find(const std::vector<Field>& fields, std::string_view name) {
  for (const Field& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

TEST(Author, EnsureAcroformKeys) {
  cos::Document doc = blank_pages(1);
  const auto id = ensure_acroform(doc);
  ASSERT_TRUE(id.ok());
  // The default appearance names Helv, so /DR has to define that font for the form to be usable on
  // its own. Times and Courier are there for the other font choices.
  EXPECT_EQ(text_of(*doc.object(id->number)),
            "<</Fields []/DA (/Helv 0 Tf 0 g)/DR <</Font <</Helv <</Type /Font/Subtype /Type1/BaseFont /Helvetica"
            "/Encoding /WinAnsiEncoding>>/TiRo <</Type /Font/Subtype /Type1/BaseFont /Times-Roman/Encoding "
            "/WinAnsiEncoding>>/Cour <</Type /Font/Subtype /Type1/BaseFont /Courier/Encoding /WinAnsiEncoding>>>>>>>>");
  // The catalog must point at the very object whose id was returned, or later edits would go to a
  // form nobody reads.
  EXPECT_EQ(dict_at(doc, 2).get_reference(names::kAcroForm), std::optional<cos::ObjectId>(*id));
  // A direct form moves into an object of its own with its keys.
  cos::Document direct = test::form_document({{"[]"}, "[]", "/NeedAppearances true", {}});
  const auto moved = ensure_acroform(direct);
  ASSERT_TRUE(moved.ok());
  EXPECT_TRUE(dict_at(direct, moved->number).contains_key("NeedAppearances"));
}

TEST(Author, BaseWidgetDictionary) {
  // Annotation flag 4 makes the field print. The border colour, white background and one-point
  // solid border are written out, so a new field is visible before any styling.
  EXPECT_EQ(text_of(cos::Object(new_widget_dict({3, 0}, {100, 650, 200, 700}))),
            "<</Type /Annot/Subtype /Widget/Rect [100 650 200 700]/P 3 0 R/F 4/MK <</BC [0.55 0.55 0.55]"
            "/BG [1 1 1]>>/BS <</W 1/S /S>>>>");
}

TEST(Author, NineKindsWithFlagsAndNames) {
  struct Row {
    NewFieldKind kind;
    const char* name;
    // The kind expected when the field is read back. Dates return as text and images as push
    // buttons, because neither has a field type of its own in PDF.
    std::optional<FieldKind> read_kind;
    std::uint32_t flags;
  };
  const Row rows[] = {
      {k::Text{}, "Text1", FieldKind::Text, 0},
      {k::Text{true}, "Text2", FieldKind::Text, 4096},
      {k::Date{}, "Date1", FieldKind::Text, 0},
      {k::CheckBox{}, "Check Box1", FieldKind::CheckBox, 0},
      {k::Radio{"Yes", std::nullopt}, "Group1", FieldKind::Radio, 49152},
      {k::Combo{{"a", "b"}, false}, "Dropdown1", FieldKind::Combo, 131072},
      {k::Combo{{"a"}, true}, "Dropdown2", FieldKind::Combo, 393216},
      {k::List{{"a"}, true}, "List Box1", FieldKind::List, 2097152},
      {k::List{{}, false}, "List Box2", FieldKind::List, 0},
      {k::Button{"Go"}, "Button1", FieldKind::PushButton, 65536},
      {k::Image{}, "Image1", FieldKind::PushButton, 65536},
      {k::Signature{}, "Signature1", FieldKind::Signature, 0},
  };
  cos::Document doc = blank_pages(1);
  double y = 10;
  for (const Row& row : rows) {
    // Each kind numbers its names separately, so the second text field becomes Text2 while the
    // first date field is still Date1.
    const auto made = create_field(doc, 0, {10, y, 60, y + 20}, row.kind, std::nullopt);
    ASSERT_TRUE(made.ok()) << made.error().fmt();
    EXPECT_EQ(*made, row.name);
    y += 22;
  }
  const std::vector<Field> fields = read_fields(doc);
  ASSERT_EQ(fields.size(), std::size(rows));
  for (const Row& row : rows) {
    const Field* f = find(fields, row.name);
    ASSERT_NE(f, nullptr) << row.name;
    EXPECT_EQ(f->kind, *row.read_kind) << row.name;
    EXPECT_EQ(f->flags, row.flags) << row.name;
    ASSERT_EQ(f->widgets.size(), 1u);
    EXPECT_EQ(f->widgets[0].page, std::optional<std::uint64_t>(0));
  }
  // Flags of 0 are left out rather than written as /Ff 0; reading a field without the key gives 0
  // as well.
  EXPECT_FALSE(dict_at(doc, find(fields, "Text1")->id.number).contains_key(names::kFf));
  // A date field differs from a text field through its two scripts, one for formatting and one for
  // keystrokes. The backslashes escape the parentheses inside the PDF strings.
  const cos::Dictionary date = dict_at(doc, find(fields, "Date1")->id.number);
  EXPECT_EQ(text_of(*date.get(names::kAA)),
            "<</F <</S /JavaScript/JS (AFDate_FormatEx\\(\"mm/dd/yyyy\"\\);)>>/K <</S /JavaScript/JS "
            "(AFDate_KeystrokeEx\\(\"mm/dd/yyyy\"\\);)>>>>");
  const Field* radio = find(fields, "Group1");
  EXPECT_EQ(radio->widgets[0].on_state, std::optional<std::string>("Yes"));
  // A new radio button starts unselected: its appearance offers the state Yes, but the current
  // state is Off.
  EXPECT_EQ(radio->widgets[0].appearance_state, std::optional<std::string>("Off"));
}

TEST(Author, GeneratedNamesSkipParents) {
  cos::Document doc = test::form_document({{"[]"},
                                           "[10 0 R 11 0 R 12 0 R]",
                                           "",
                                           {{10, "<< /T (Text1) /FT /Tx >>"},
                                            {11, "<< /T (Text3) /FT /Tx >>"},
                                            {12, "<< /T (Text2) /Kids [13 0 R] >>"},
                                            {13, "<< /T (x) /FT /Tx /Parent 12 0 R >>"}}});
  // Text1 and Text3 are fields. Text2 is only the parent of Text2.x and so is not in the list
  // under its own name, yet a field called Text2 would clash with it. The next free name is Text4.
  EXPECT_EQ(unique_field_name(read_fields(doc), "Text"), "Text4");
  // A name of blanks counts as no name and gets a generated one, while other names lose the blanks
  // at both ends.
  EXPECT_EQ(*create_field(doc, 0, {0, 0, 50, 20}, k::Text{}, std::string("   ")), "Text4");
  EXPECT_EQ(*create_field(doc, 0, {0, 0, 50, 20}, k::Text{}, std::string("  Total ")), "Total");
}

TEST(Author, CreateMessages) {
  struct Row {
    std::uint64_t page;
    std::array<double, 4> rect;
    NewFieldKind kind;
    std::optional<std::string> name;
    const char* message;
  };
  // Page indices start at 0 but messages count from 1: with five pages, index 5 is reported as
  // page 6. A radio button can't use Off as its export value because that name stands for the
  // unselected state.
  const Row rows[] = {
      {5, {0, 0, 50, 20}, k::Text{}, std::nullopt, "page 6 does not exist"},
      {0, {0, 0, 3.99, 20}, k::Text{}, std::nullopt, "the field is too small"},
      {0, {0, 0, kNaN, 20}, k::Text{}, std::nullopt, "the field is too small"},
      {0, {0, 0, 50, 20}, k::Text{}, std::string("a.b"), "field names can't contain a period"},
      {0, {0, 0, 50, 20}, k::Text{}, std::string("Taken"), "a field named Taken already exists"},
      {0,
       {0, 0, 50, 20},
       k::Radio{" ", std::nullopt},
       std::nullopt,
       "a radio button needs an export value other than Off"},
      {0,
       {0, 0, 50, 20},
       k::Radio{"Off", std::nullopt},
       std::nullopt,
       "a radio button needs an export value other than Off"},
  };
  for (const Row& row : rows) {
    cos::Document doc =
        test::form_document({{"[]", "[]", "[]", "[]", "[]"}, "[10 0 R]", "", {{10, "<< /T (Taken) /FT /Tx >>"}}});
    const std::uint32_t before = doc.next_object_number();
    const auto made = create_field(doc, row.page, row.rect, row.kind, row.name);
    ASSERT_FALSE(made.ok()) << row.message;
    EXPECT_EQ(made.error().fmt(), row.message);
    // An unchanged next number shows that the checks ran before any object was allotted.
    EXPECT_EQ(doc.next_object_number(), before) << row.message;
  }
  // Exactly 4 points is enough.
  cos::Document doc = blank_pages(1);
  EXPECT_TRUE(create_field(doc, 0, {0, 0, 4, 4}, k::Text{}, std::nullopt).ok());
}

TEST(Author, RadioJoinsGroupAndSplitsMergedGroup) {
  cos::Document doc = blank_pages(1);
  ASSERT_EQ(*create_field(doc, 0, {0, 0, 20, 20}, k::Radio{"a", std::nullopt}, std::string("G")), "G");
  // Joining an existing group wins over the name given, so "other" is ignored and the group's name
  // is returned.
  ASSERT_EQ(*create_field(doc, 0, {30, 0, 50, 20}, k::Radio{"b", std::string("G")}, std::string("other")), "G");
  const Field g = read_fields(doc).at(0);
  ASSERT_EQ(g.widgets.size(), 2u);
  EXPECT_EQ(g.widgets[1].on_state, std::optional<std::string>("b"));

  // A radio field that is its own widget: the new button must show up as
  // a second widget of it, not vanish behind a widget with /Kids.
  cos::Document merged =
      test::form_document({{"[10 0 R]"},
                           "[10 0 R]",
                           "",
                           {{10,
                             "<< /T (M) /FT /Btn /Ff 49152 /Subtype /Widget /Rect [0 0 20 20] /V /Off "
                             "/AP << /N << /x 30 0 R /Off 30 0 R >> >> /A << /S /Named /N /NextPage >> >>"},
                            {30, "<< >>"}}});
  ASSERT_TRUE(create_field(merged, 0, {30, 0, 50, 20}, k::Radio{"y", std::string("M")}, std::nullopt).ok());
  const std::vector<Field> fields = read_fields(merged);
  ASSERT_EQ(fields.size(), 1u);
  ASSERT_EQ(fields[0].widgets.size(), 2u);
  // The old button keeps its state and its place as the first widget, and the new one follows.
  EXPECT_EQ(fields[0].widgets[0].on_state, std::optional<std::string>("x"));
  EXPECT_EQ(fields[0].widgets[1].on_state, std::optional<std::string>("y"));
  // Object 10 is now purely the field. Had it kept /Rect, it would look like a widget and a parent
  // of widgets at once.
  EXPECT_FALSE(dict_at(merged, 10).contains_key(names::kRect));
}

TEST(Author, ReadLookAndPatchDefaultAppearance) {
  const cos::Document doc = test::form_document(
      {{"[10 0 R 11 0 R]"},
       "[10 0 R 11 0 R]",
       "",
       {{10, "<< /T (a) /FT /Tx /Rect [0 0 9 9] /DA (/Cour 10 Tf 0 0 0 1 k) /BS << /S /Dashed /W 0 >> >>"},
        {11,
         "<< /T (b) /FT /Tx /Rect [0 0 9 9] /DA (/TiRo 9 Tf 1 0 0 rg) /MK << /BC [0.5] /BG [1 (a) 0 0] >> "
         "/BS << /S /I >> >>"}}});
  const std::vector<Field> fields = read_fields(doc);
  // The CMYK colour 0 0 0 1 comes out as RGB black. /Dashed is not the style name /D, so the
  // border reads as solid, and without /MK neither border nor background has a colour.
  EXPECT_EQ(field_properties(doc, fields[0]),
            (FieldLook{std::nullopt, std::nullopt, 0, {0, 0, 0}, FieldFont::Courier, BorderStyle::Solid}));
  // One grey component spreads to all three channels, the string in /BG is skipped, and a missing
  // /W means width 1.
  EXPECT_EQ(field_properties(doc, fields[1]),
            (FieldLook{Rgb{0.5, 0.5, 0.5}, Rgb{1, 0, 0}, 1, {1, 0, 0}, FieldFont::TimesRoman, BorderStyle::Inset}));
  AppearancePatch cour;
  cour.font = FieldFont::Courier;
  // Only what the patch or the size names is replaced; the colour 0 g is carried over.
  EXPECT_EQ(patch_default_appearance("/Helv 0 Tf 0 g", 11.0, cour), "/Cour 11 Tf 0 g");
  // With no Tf to change, one is appended using Helv. The size is capped at 300, as the next line
  // shows.
  EXPECT_EQ(patch_default_appearance("0 g", 9.0, {}), "0 g /Helv 9 Tf");
  EXPECT_EQ(patch_default_appearance("0 g", 500.0, {}), "0 g /Helv 300 Tf");
  AppearancePatch red;
  red.text_colour = std::optional<Rgb>(Rgb{1, 0, 0});
  // The new colour goes at the end and the old 0.5 g is removed.
  EXPECT_EQ(patch_default_appearance("/Helv 12 Tf 0.5 g", std::nullopt, red), "/Helv 12 Tf 1 0 0 rg");
  EXPECT_EQ(patch_default_appearance("/Helv 12 Tf", std::nullopt, red), "/Helv 12 Tf 1 0 0 rg");
  // A complete look caps the size at 100, lower than the 300 allowed when patching.
  EXPECT_EQ(look_default_appearance(FieldFont::TimesRoman, 150, {0.5, 0, 1}), "/TiRo 100 Tf 0.5 0 1 rg");
  // The box turns about its centre (50, 10): 100 by 20 becomes 20 by 100, so x runs from 40 to 60
  // and y from -40 to 60. A box only 3 points high gives no result.
  EXPECT_EQ(turn_rect_quarter({0, 0, 100, 20}), (std::array<double, 4>{40, -40, 60, 60}));
  EXPECT_EQ(turn_rect_quarter({0, 0, 100, 3}), std::nullopt);
}

TEST(Author, AppearancePatchChecks) {
  struct Row {
    AppearancePatch patch;
    const char* message;  // nullptr: accepted
  };
  // A colour change has two layers: unset leaves the colour alone, and set but empty, as in the
  // last row, asks for no colour. This builds the third case, a change to a given colour.
  const auto colour = [](double r, double g, double b) { return ColourChange(std::optional<Rgb>(Rgb{r, g, b})); };
  // Width 12 is still allowed. In the row with both a width of 20 and a red of 2, the colour
  // message shows that colours are checked before the width.
  const Row rows[] = {
      {{12.0, {}, {}, {}, {}, {}}, nullptr},
      {{12.5, {}, {}, {}, {}, {}}, "border width must be between 0 and 12 points"},
      {{kNaN, {}, {}, {}, {}, {}}, "border width must be between 0 and 12 points"},
      {{{}, {}, {}, colour(0, 0, 1.01), {}, {}}, "appearance colours must be finite RGB values between 0 and 1"},
      {{{}, colour(kNaN, 0, 0), {}, {}, {}, {}}, "appearance colours must be finite RGB values between 0 and 1"},
      {{20.0, {}, colour(2, 0, 0), {}, {}, {}}, "appearance colours must be finite RGB values between 0 and 1"},
      {{{}, ColourChange(std::optional<Rgb>()), {}, {}, {}, {}}, nullptr},
  };
  for (const Row& row : rows) {
    const auto checked = validate_appearance_patch(row.patch);
    if (row.message == nullptr) {
      EXPECT_TRUE(checked.ok());
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error().fmt(), row.message);
    }
  }
}

// a.b has two widgets, objects 20 and 21, and shares its parent with a.c. Object 15 is another
// field c at the top level, so only full names tell the two apart. The box has flags 132, which is
// 128 for locked plus 4 for print. Neither a.c nor the top-level c has a widget.
cos::Document props_document() {
  return test::form_document({{"[20 0 R 21 0 R 13 0 R 14 0 R]"},
                              "[10 0 R 13 0 R 14 0 R 15 0 R]",
                              "",
                              {{10, "<< /T (a) /Kids [11 0 R 12 0 R] >>"},
                               {11, "<< /T (b) /FT /Tx /Parent 10 0 R /Kids [20 0 R 21 0 R] >>"},
                               {12, "<< /T (c) /FT /Tx /Parent 10 0 R >>"},
                               {20, "<< /Subtype /Widget /Parent 11 0 R /Rect [100 100 200 120] >>"},
                               {21, "<< /Subtype /Widget /Parent 11 0 R /Rect [0 0 50 50] >>"},
                               {13, "<< /T (box) /FT /Btn /Subtype /Widget /Rect [0 0 20 20] /F 132 >>"},
                               {14, "<< /T (list) /FT /Ch /Subtype /Widget /Rect [0 0 50 50] /Opt [(b) (A)] >>"},
                               {15, "<< /T (c) /FT /Tx >>"}}});
}

TEST(Author, PropertyMessages) {
  struct Row {
    const char* field;
    FieldProps props;
    const char* message;
  };
  // Builds a request with just the named members set; whatever is left unset must not be changed.
  const auto with = [](auto set) {
    FieldProps p;
    set(p);
    return p;
  };
  const Row rows[] = {
      {"a.b", with([](FieldProps& p) { p.font_size = -1; }), "font size must be a finite, non-negative number"},
      {"a.b", with([](FieldProps& p) { p.font_size = kNaN; }), "font size must be a finite, non-negative number"},
      {"a.b", with([](FieldProps& p) {
         p.look = FieldLook{};
         p.appearance = AppearancePatch{};
       }),
       "give an appearance patch or a complete look, not both"},
      {"a.b", with([](FieldProps& p) {
         p.look = FieldLook{};
         p.look->border_colour = Rgb{kNaN, 0, 0};
       }),
       "appearance colours must be finite RGB values between 0 and 1"},
      {"a.b", with([](FieldProps& p) {
         p.look = FieldLook{};
         p.look->border_width = kNaN;
       }),
       "border width must be between 0 and 12 points"},
      {"zz", FieldProps{}, "there is no field named zz"},
      {"a.b", with([](FieldProps& p) {
         p.rotation = WidgetRotation{0, 45};
       }),
       "rotation must be 0, 90, 180 or 270 degrees"},
      {"a.b", with([](FieldProps& p) {
         // Widget indices start at 0 and a.b has two, so index 2 is refused and reported as widget
         // 3.
         p.rotation = WidgetRotation{2, 90};
       }),
       "a.b has no widget 3"},
      {"a.b", with([](FieldProps& p) {
         p.rect = WidgetRect{0, {0, 0, 3, 50}};
       }),
       "the field is too small"},
      {"a.b", with([](FieldProps& p) {
         p.rect = WidgetRect{5, {0, 0, 30, 50}};
       }),
       "a.b has no widget 6"},
      {"box", with([](FieldProps& p) { p.tooltip = "x"; }), "box is locked: unlock it first"},
      {"box", with([](FieldProps& p) {
         p.tooltip = "x";
         // Asking for the lock again doesn't lift it. A locked field accepts other changes only
         // together with locked = false.
         p.locked = true;
       }),
       "box is locked: unlock it first"},
      {"a.b", with([](FieldProps& p) { p.name = "  "; }), "field names can't be empty or contain a period"},
      {"a.b", with([](FieldProps& p) { p.name = "a.c"; }), "field names can't be empty or contain a period"},
      {"a.b", with([](FieldProps& p) { p.name = "c"; }), "a field named a.c already exists"},
      {"a.b", with([](FieldProps& p) {
         // Comb cells divide the width by the character limit, and a.b has no /MaxLen.
         p.flags = {{kFlagComb, true}};
       }),
       "a comb of characters needs a character limit"},
      {"a.b", with([](FieldProps& p) { p.align = 3; }), "alignment is 0 (left), 1 (centre) or 2 (right)"},
      {"list", with([](FieldProps& p) { p.options = std::vector<std::string>{}; }), "a list needs at least one option"},
      {"a.b", with([](FieldProps& p) { p.check_style = CheckStyle::Star; }),
       "only check boxes and radio buttons have a check style"},
      {"a.b", with([](FieldProps& p) {
         p.rotation = WidgetRotation{1, 90};
         p.rect.reset();
       }),
       nullptr},
  };
  for (const Row& row : rows) {
    // A fresh document for each row, so the accepted row can't affect the others and both counters
    // start from the same state.
    cos::Document doc = props_document();
    const std::uint32_t before = doc.next_object_number();
    const std::size_t changed = doc.changed_number_list().size();
    const auto applied = apply_field_props(doc, row.field, row.props);
    if (row.message == nullptr) {
      EXPECT_TRUE(applied.ok()) << applied.error().fmt();
      continue;
    }
    ASSERT_FALSE(applied.ok()) << row.message;
    EXPECT_EQ(applied.error().fmt(), row.message);
    // A refusal writes nothing.
    EXPECT_EQ(doc.next_object_number(), before) << row.message;
    EXPECT_EQ(doc.changed_number_list().size(), changed) << row.message;
  }
}

TEST(Author, PropertyChanges) {
  cos::Document doc = props_document();
  FieldProps rename;
  // A rename replaces just the last part of the name, after trimming it. The call returns the new
  // full name, which the following steps have to use.
  rename.name = " d ";
  EXPECT_EQ(*apply_field_props(doc, "a.b", rename), "a.d");
  FieldProps turn;
  turn.rotation = WidgetRotation{0, 90};
  ASSERT_TRUE(apply_field_props(doc, "a.d", turn).ok());
  // The rectangle [100 100 200 120] turns about its centre (150, 110), so 100 by 20 becomes 20 by
  // 100. The new angle goes to /MK /R, and the rectangle must change with it or the text would be
  // squeezed into the old shape.
  EXPECT_EQ(text_of(*dict_at(doc, 20).get(names::kRect)), "[140 60 160 160]");
  EXPECT_EQ(text_of(*dict_at(doc, 20).get_dict(names::kMK)->get(names::kR)), "90");
  turn.rotation = WidgetRotation{0, 0};
  ASSERT_TRUE(apply_field_props(doc, "a.d", turn).ok());
  // The angle was the sole entry in /MK, so going back to 0 removes the whole dictionary instead
  // of leaving an empty one.
  EXPECT_FALSE(dict_at(doc, 20).contains_key(names::kMK));

  FieldProps lock;
  // Unlocking in the same request lets the tooltip through. Afterwards only the lock bit is gone:
  // 132 - 128 = 4.
  lock.locked = false;
  lock.tooltip = "Tip";
  ASSERT_TRUE(apply_field_props(doc, "box", lock).ok());
  EXPECT_EQ(dict_at(doc, 13).get_i64(names::kF), std::optional<std::int64_t>(4));
  FieldProps dv;
  dv.default_value = std::optional<std::string>("Yes");
  dv.check_style = CheckStyle::Cross;
  ASSERT_TRUE(apply_field_props(doc, "box", dv).ok());
  // For a check box the default is a state, so it is written as a name, not as a string.
  EXPECT_EQ(text_of(*dict_at(doc, 13).get(names::kDV)), "/Yes");
  // Check styles are stored as the caption character, and 8 stands for the cross.
  EXPECT_EQ(text_of(*dict_at(doc, 13).get_dict(names::kMK)->get(names::kCA)), "(8)");

  FieldProps sort;
  // Turning the sort flag on also reorders the options already stored, so b, A becomes A, b.
  sort.flags = {{0x80000, true}};
  ASSERT_TRUE(apply_field_props(doc, "list", sort).ok());
  EXPECT_EQ(text_of(*dict_at(doc, 14).get(names::kOpt)), "[(A) (b)]");

  FieldProps look;
  // Unlike a patch, a complete look with a finite colour of 2 or a width of 20 is not refused. A
  // NaN in either place still is, as the message table shows.
  look.look = FieldLook{Rgb{2, 0, 0}, std::nullopt, 20, {0, 0, 1}, FieldFont::Courier, BorderStyle::Dashed};
  look.font_size = 9;
  ASSERT_TRUE(apply_field_props(doc, "c", look).ok());
  const cos::Dictionary c = dict_at(doc, 15);
  // FieldLook has no font size, so the 9 comes from font_size. The font and colour come from the
  // look, and all three end up in the field's own /DA, which works even though this field has no
  // widget.
  EXPECT_EQ(text_of(*c.get(names::kDA)), "(/Cour 9 Tf 0 0 1 rg)");
}

TEST(Author, DeleteAndDuplicate) {
  cos::Document doc = test::form_document(
      {{"[20 0 R 30 0 R 21 0 R]", "[22 0 R 11 0 R]"},
       "[10 0 R 11 0 R]",
       "",
       {{10, "<< /T (box) /FT /Btn /Kids [20 0 R 21 0 R 22 0 R] >>"},
        {20, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 9 9] >>"},
        {21, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 9 9] >>"},
        {22, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 9 9] >>"},
        {30, "<< /Subtype /Text /Rect [0 0 9 9] >>"},
        {11,
         "<< /T (m) /FT /Tx /Subtype /Widget /Rect [5 5 50 25] /P 4 0 R /StructParent 3 /A << /S /Named /N /X >> "
         "/AA << /U << /S /Named /N /Y >> /K << /S /JavaScript /JS (k) >> >> >>"}}});
  // The widgets lie on two pages, so both /Annots arrays have to be cleaned. The text annotation
  // 30 between them stays.
  ASSERT_TRUE(delete_field(doc, "box").ok());
  EXPECT_EQ(text_of(*dict_at(doc, 3).get(names::kAnnots)), "[30 0 R]");
  EXPECT_EQ(text_of(*dict_at(doc, 4).get(names::kAnnots)), "[11 0 R]");
  EXPECT_EQ(text_of(*dict_at(doc, 2).get_dict(names::kAcroForm)->get(names::kFields)), "[11 0 R]");
  EXPECT_EQ(delete_field(doc, "box").error().fmt(), "there is no field named box");

  EXPECT_EQ(duplicate_field(doc, "m", {2}).error().fmt(), "page 3 does not exist");
  // Field m sits on the second page, so index 0 gets the copy.
  EXPECT_EQ(*duplicate_field(doc, "m", {0}), 1u);
  // Both pages now hold a widget of m, and a page that already has one is passed over, hence 0 new
  // widgets and no error.
  EXPECT_EQ(*duplicate_field(doc, "m", {0, 1}), 0u);
  const Field m = read_fields(doc).at(0);
  ASSERT_EQ(m.widgets.size(), 2u);
  const cos::Dictionary field = dict_at(doc, 11);
  // The single object has been split: rectangle and action move to a widget of their own, and
  // object 11 remains as the parent of both.
  EXPECT_FALSE(field.contains_key(names::kRect));
  EXPECT_FALSE(field.contains_key(names::kA));
  // Additional actions are divided by whom they concern: the keystroke script K stays with the
  // field, while the mouse action U goes to each widget.
  EXPECT_EQ(text_of(*field.get(names::kAA)), "<</K <</S /JavaScript/JS (k)>>>>");
  for (const Widget& w : m.widgets) {
    const cos::Dictionary d = dict_at(doc, w.id.number);
    EXPECT_EQ(text_of(*d.get(names::kA)), "<</S /Named/N /X>>");
    EXPECT_EQ(text_of(*d.get(names::kAA)), "<</U <</S /Named/N /Y>>>>");
  }
  // The number ties one annotation to its place in the structure tree, so a copy must not carry
  // it.
  EXPECT_FALSE(dict_at(doc, m.widgets[1].id.number).contains_key(names::kStructParent));
  // The page lists the split-off widget in place of object 11, which can't be an annotation any
  // longer.
  EXPECT_EQ(text_of(*dict_at(doc, 4).get(names::kAnnots)), "[" + m.widgets[0].id.fmt() + "]");
}

TEST(Author, StructureAndLookMessages) {
  cos::Document doc = test::form_document(
      {{"[]", "[]"}, "[10 0 R]", "", {{10, "<< /T (bare) /FT /Tx >>"}, {11, "(not a dictionary)"}}});
  const std::size_t changed = doc.changed_number_list().size();
  // A field without widgets has nothing to copy.
  EXPECT_EQ(duplicate_field(doc, "bare", {1}).error().fmt(), "bare has no widget");
  EXPECT_EQ(duplicate_field(doc, "none", {1}).error().fmt(), "there is no field named none");
  EXPECT_EQ(doc.changed_number_list().size(), changed);
  Widget widget;
  // The widget is made by hand to point at object 11, a string, because reading the form wouldn't
  // produce such a widget.
  widget.id = {11, 0};
  AppearancePatch patch;
  patch.border_width = 2;
  EXPECT_EQ(apply_appearance_patch(doc, widget, patch).error().fmt(), "the widget is not a dictionary");
  // A patch that touches neither /MK nor /BS reads nothing.
  EXPECT_TRUE(apply_appearance_patch(doc, widget, AppearancePatch{}).ok());
  EXPECT_EQ(doc.changed_number_list().size(), changed);
}

}  // namespace
}  // namespace vl::forms::author
