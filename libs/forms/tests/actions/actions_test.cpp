/*
 * Exercises reading and writing field actions on a small form built in memory. Each test builds a
 * document, reads actions through read_field_actions or stores a list with set_field_actions, then
 * checks either the typed list or the raw widget dictionaries. The raw checks matter because a
 * field reads as its first widget does, so what was stored on the second widget shows up only in
 * its own dictionary.
 */
#include <gtest/gtest.h>

#include "forms/actions/field_actions.hpp"
#include "test_support.hpp"

namespace vl::forms::actions {
namespace {

using test::dict_at;
using test::text_of;

// Pages 3 and 4; a push button B (10) with two widgets (11, 12), a radio
// group R (20) whose buttons (21, 22) each have their own mouse-up action,
// and a text field T (30) that is its own widget.
cos::Document actions_document(const std::string& first_widget_extra = "",
                               const std::string& second_widget_extra = "") {
  // The extras are spliced in just before the closing brackets of widgets 11 and 12, so each must
  // consist of whole key and value pairs. The radio buttons differ in on-state and script, and 21
  // alone starts with an On Focus action, which lets a test tell a change of one trigger from a
  // copy of the whole set.
  return test::form_document(
      {{"[11 0 R 21 0 R 22 0 R 30 0 R]", "[12 0 R]"},
       "[10 0 R 20 0 R 30 0 R]",
       "",
       {{10, "<< /FT /Btn /Ff 65536 /T (B) /Kids [11 0 R 12 0 R] >>"},
        {11,
         "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /Rect [0 0 10 10] /P 3 0 R " + first_widget_extra + " >>"},
        {12,
         "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /Rect [0 0 10 10] /P 4 0 R " + second_widget_extra + " >>"},
        {20, "<< /FT /Btn /Ff 49152 /T (R) /Kids [21 0 R 22 0 R] >>"},
        {21,
         "<< /Type /Annot /Subtype /Widget /Parent 20 0 R /Rect [0 0 10 10] /AP << /N << /a 40 0 R >> >> "
         "/A << /S /JavaScript /JS (one) >> /AA << /Fo << /S /Named /N /Print >> >> >>"},
        {22,
         "<< /Type /Annot /Subtype /Widget /Parent 20 0 R /Rect [20 0 30 10] /AP << /N << /b 40 0 R >> >> "
         "/A << /S /JavaScript /JS (two) >> >>"},
        {30, "<< /FT /Tx /T (T) /Type /Annot /Subtype /Widget /Rect [0 50 100 70] >>"},
        {40, "<< /Length 0 >>\nstream\n\nendstream"},
        {50, "[3 0 R /XYZ 0 0 0]"}}});
}

// A failed read is recorded and gives an empty list, so the calling test carries on without
// touching a missing value.
std::vector<TriggerAction> read(const cos::Document& doc, const char* field) {
  auto r = read_field_actions(doc, field);
  EXPECT_TRUE(r.ok()) << r.error().fmt();
  return r.ok() ? *r : std::vector<TriggerAction>();
}

// Each row is stored on the first widget of B and read back twice, as typed actions and as
// descriptions. Order counts in both lists: in the submit row /Fo is stored before /D, yet Mouse
// Down is expected before On Focus. In the hide row the number 7 among the field names is skipped.
TEST(FieldActions, ReadingEachKind) {
  struct Case {
    const char* what;
    std::string stored;  // the first widget's action entries
    // Page numbers are zero-based here and one-based in descriptions: object 4 is the second page,
    // so it reads as GoTo{1} and is described as "page 2".
    std::vector<TriggerAction> expected;
    std::vector<std::string> descriptions;
  };
  const Case cases[] = {
      {"mouse up only in /AA /U",
       "/AA << /U << /S /URI /URI (https://a.example) >> >>",
       {{Trigger::MouseUp, kinds::Uri{"https://a.example"}}},
       {"Open a web link: https://a.example"}},
      {"a named destination is no action", "/A << /S /GoTo /D (chapter) >>", {}, {}},
      {"a page of the document",
       "/A << /S /GoTo /D [4 0 R /Fit] >>",
       {{Trigger::MouseUp, kinds::GoTo{1}}},
       {"Go to a page view: page 2"}},
      {"hide without /H hides; /H false shows",
       "/AA << /E << /S /Hide /T (T) >> /X << /S /Hide /T [(T) (B) 7] /H false >> >>",
       {{Trigger::MouseEnter, kinds::Hide{{"T"}, true}}, {Trigger::MouseExit, kinds::Hide{{"T", "B"}, false}}},
       {"Hide a field: T", "Show a field: T, B"}},
      {"reset with and without the exclude flag",
       "/AA << /D << /S /ResetForm /Fields [(T)] /Flags 1 >> /Bl << /S /ResetForm >> >>",
       {{Trigger::MouseDown, kinds::ResetForm{{"T"}, true}}, {Trigger::OnBlur, kinds::ResetForm{{}, false}}},
       {"Reset a form: T", "Reset a form"}},
      {"submit through a file dictionary, a script, another type",
       "/A << /S /SubmitForm /F << /FS /URL /F (https://s.example) >> >> /AA << /Fo << /S /JavaScript /JS (x) >> "
       "/D << /S /Launch >> >>",
       {{Trigger::MouseUp, kinds::SubmitForm{"https://s.example"}},
        {Trigger::MouseDown, kinds::Other{"Launch"}},
        {Trigger::OnFocus, kinds::JavaScript{"x"}}},
       {"Submit a form: https://s.example", "Launch", "Run a JavaScript"}},
  };
  for (const Case& c : cases) {
    // A new document per row keeps one row's entries from reaching the next.
    const cos::Document doc = actions_document(c.stored);
    const std::vector<TriggerAction> got = read(doc, "B");
    EXPECT_EQ(got, c.expected) << c.what;
    std::vector<std::string> described;
    for (const auto& [trigger, action] : got) described.push_back(describe(action));
    EXPECT_EQ(described, c.descriptions) << c.what;
  }
  // Only the first widget counts.
  EXPECT_TRUE(read(actions_document("", "/A << /S /Named /N /Print >>"), "B").empty());
  // An unknown field is an error, unlike a field without actions, which reads as an empty list.
  EXPECT_EQ(read_field_actions(actions_document(), "Nope").error().fmt(), "there is no field named Nope");
}

// Both widgets start with a Mouse Enter and a Launch action. The list then written replaces the
// whole set: triggers it leaves out are removed, and of two entries for one trigger the first
// wins.
TEST(FieldActions, WritingRebuildsWhatChangedOnEveryWidget) {
  cos::Document doc = actions_document("/AA << /E << /S /Named /N /Print >> /D << /S /Launch >> >>",
                                       "/AA << /E << /S /Named /N /Print >> /D << /S /Launch >> >>");
  const std::vector<TriggerAction> list = {{Trigger::MouseUp, kinds::ResetForm{{"T"}, true}},
                                           {Trigger::MouseDown, kinds::Other{"Launch"}},
                                           {Trigger::MouseUp, kinds::JavaScript{"ignored"}},
                                           {Trigger::OnBlur, kinds::GoTo{1}}};
  ASSERT_TRUE(set_field_actions(doc, "B", list).ok());
  // Four entries go in and three come back, because the second Mouse Up entry, the "ignored"
  // script, is dropped.
  const std::vector<TriggerAction> expected = {{Trigger::MouseUp, kinds::ResetForm{{"T"}, true}},
                                               {Trigger::MouseDown, kinds::Other{"Launch"}},
                                               {Trigger::OnBlur, kinds::GoTo{1}}};
  EXPECT_EQ(read(doc, "B"), expected);
  const cos::Dictionary one = dict_at(doc, 11);
  const cos::Dictionary two = dict_at(doc, 12);
  // A separate object per widget; the Launch action kept as it was; the
  // missing Mouse Enter removed.
  EXPECT_NE(text_of(*one.get("A")), text_of(*two.get("A")));
  // The rebuilt action is reached through a reference, and its exclude flag, true in the list, is
  // stored as /Flags 1.
  EXPECT_EQ(text_of(*dict_at(doc, one.get("A")->as_reference()->number).get("Flags")), "1");
  EXPECT_EQ(text_of(*one.get("AA")).find("/E"), std::string::npos);
  // Other carries just the type name, so the stored dictionary itself has to be kept for the
  // action to survive.
  EXPECT_EQ(*two.get("AA")->as_dict()->get("D"), test::object_of("<< /S /Launch >>"));

  // An empty list clears every trigger, and the /AA dictionary goes as well rather than staying
  // behind empty.
  ASSERT_TRUE(set_field_actions(doc, "B", {}).ok());
  for (const std::uint32_t w : {11U, 12U}) {
    EXPECT_FALSE(dict_at(doc, w).contains_key("A"));
    // The Launch action was never listed as Other here: it goes too.
    EXPECT_FALSE(dict_at(doc, w).contains_key("AA"));
  }
  // GoTo{2} means the third page of a document that has two; the message counts from one.
  EXPECT_EQ(set_field_actions(doc, "B", {{Trigger::MouseUp, kinds::GoTo{2}}}).error().fmt(),
            "the document has no page 3");
}

TEST(FieldActions, RadioButtonsKeepTheirOwnActions) {
  cos::Document doc = actions_document();
  // The group shows the first button's actions; only On Focus changes.
  std::vector<TriggerAction> list = read(doc, "R");
  // Index 1 is used next. The list holds Mouse Up first, script "one", then On Focus.
  ASSERT_EQ(list.size(), 2U);
  list[1].second = kinds::Named{"NextPage"};
  ASSERT_TRUE(set_field_actions(doc, "R", list).ok());
  // The list carried script "one" for Mouse Up, yet button 22 must still have "two": an entry
  // equal to what the group already showed is not written to the other buttons.
  EXPECT_NE(text_of(*dict_at(doc, 21).get("A")).find("(one)"), std::string::npos);
  EXPECT_NE(text_of(*dict_at(doc, 22).get("A")).find("(two)"), std::string::npos);
  EXPECT_EQ(read(doc, "R")[1].second, FieldAction(kinds::Named{"NextPage"}));
  // Button 22 had no /AA before, so finding /Fo there shows that the changed trigger was written
  // beyond the first button.
  const cos::Object* second_focus = dict_at(doc, 22).get("AA")->as_dict()->get("Fo");
  ASSERT_NE(second_focus, nullptr);
}

// Mouse Up may be stored in /AA under /U. Writing back the very list that was read moves it to /A
// and removes the /AA left empty.
TEST(FieldActions, MouseUpInUMovesToA) {
  cos::Document doc = actions_document("/AA << /U << /S /URI /URI (u) >> >>");
  ASSERT_TRUE(set_field_actions(doc, "B", read(doc, "B")).ok());
  const cos::Dictionary widget = dict_at(doc, 11);
  // The unchanged action arrives as the same direct dictionary, not as a reference to a rebuilt
  // object.
  EXPECT_EQ(*widget.get("A"), test::object_of("<< /S /URI /URI (u) >>"));
  EXPECT_FALSE(widget.contains_key("AA"));
}

}  // namespace
}  // namespace vl::forms::actions
