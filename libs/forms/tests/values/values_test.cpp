/*
 * Checks how field values are accepted, stored, reset and calculated. The cases write a form as
 * PDF text, change it through the setting, resetting or calculating functions, and read the
 * outcome from raw entries such as /V, /AS and /I or through read_fields. Setting a value also
 * runs the calculations, so changing n moves total as well. A refused request must leave the
 * document's objects as they were, which objects_of makes comparable. The last case puts a
 * misbehaving script runner in the path from typed text to stored value.
 */
#include "forms/values.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/af/descriptions.hpp"
#include "forms/read_fields.hpp"
#include "test_support.hpp"

namespace vl::forms {
namespace {

namespace fv = field_values;
using test::dict_at;
using test::field_named;
using test::form_document;
using test::text_of;

// The appearance streams only have to exist: the names of a box's or radio button's states come
// from the keys under /AP /N, such as /Yes, not from what is drawn.
constexpr const char* kEmptyStream = "<< /Length 0 >>\nstream\n\nendstream";

// One field of every kind, a formatted and ranged number n and a total of
// n and t.
cos::Document sample_form(const std::string& acroform_extra = "") {
  // The /Ff values are sums of PDF field flags: 1 is ReadOnly, 49152 is Radio (32768) plus
  // NoToggleToOff (16384), 131072 is Combo and 65536 is Pushbutton. The group r has no /Rect of
  // its own; its widgets are the kids 20 and 21, so the page lists those instead of 13. Under /AA
  // of n, /F and /V are the format and validate scripts, not a value.
  return form_document(
      {{"[10 0 R 11 0 R 12 0 R 20 0 R 21 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R 19 0 R]"},
       "[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R 19 0 R]",
       acroform_extra,
       {{10, "<< /T (t) /FT /Tx /MaxLen 3 /Rect [0 0 50 20] >>"},
        {11, "<< /T (ro) /FT /Tx /Ff 1 /V (keep) /Rect [0 30 50 50] >>"},
        {12,
         "<< /T (c) /FT /Btn /Rect [0 60 10 70] /V /Off /AS /Off /DV /Off /AP << /N << /Yes 30 0 R /Off 30 0 R >> "
         ">> >>"},
        {13, "<< /T (r) /FT /Btn /Ff 49152 /Kids [20 0 R 21 0 R] /V /a /DV /Off >>"},
        {20, "<< /Parent 13 0 R /Rect [20 60 30 70] /AS /a /AP << /N << /a 30 0 R /Off 30 0 R >> >> >>"},
        {21, "<< /Parent 13 0 R /Rect [40 60 50 70] /AS /Off /AP << /N << /b 30 0 R /Off 30 0 R >> >> >>"},
        {14, "<< /T (co) /FT /Ch /Ff 131072 /Opt [(x) [(ey) (Why)]] /Rect [0 80 50 100] >>"},
        {15, "<< /T (li) /FT /Ch /Opt [(a) (b)] /Rect [0 110 50 150] >>"},
        {16, "<< /T (pb) /FT /Btn /Ff 65536 /Rect [60 0 80 20] >>"},
        {17, "<< /T (sig) /FT /Sig /Rect [60 30 80 50] >>"},
        {18,
         "<< /T (n) /FT /Tx /Rect [100 0 150 20] /AA << /F << /S /JavaScript /JS "
         "(AFNumber_Format\\(2, 0, 0, 0, \"$\", true\\);) >> /V << /S /JavaScript /JS "
         "(AFRange_Validate\\(true, 0, true, 100\\);) >> >> >>"},
        {19,
         "<< /T (total) /FT /Tx /Rect [100 30 150 50] /AA << /C << /S /JavaScript /JS "
         "(AFSimple_Calculate\\(\"SUM\", \"n, t\"\\);) >> >> >>"},
        {30, kEmptyStream}}});
}

// Every object of the document in PDF syntax: what a refused value must
// leave as it was.
std::string objects_of(const cos::Document& doc) {
  std::string out;
  // Numbers up to 63 leave room above the form's highest, 30, so that an object newly added there
  // by a refused call shows up as well.
  for (std::uint32_t n = 1; n < 64; ++n) {
    if (const cos::Document::ObjectPtr object = doc.object(n))
      out += std::to_string(n) + ": " + text_of(*object) + "\n";
  }
  return out;
}

TEST(FieldValues, RefusedValuesWriteNothing) {
  struct Row {
    const char* field;
    FieldValue value;
    const char* message;
  };
  // Field names are case-sensitive, so T is not t. ro is refused even the value it already holds,
  // and r a Choice of its own option a, because the kind of value is wrong. "abcd" has 4
  // characters against a /MaxLen of 3. n fails in two ways: "abc" at the number format, 150 at the
  // range 0 to 100. The options of co are listed by their shown texts, hence Why and not ey.
  const Row rows[] = {
      {"missing", fv::Text{"1"}, "there is no field named missing"},
      {"T", fv::Text{"1"}, "there is no field named T"},
      {"ro", fv::Text{"keep"}, "ro is read-only"},
      {"t", fv::Check{true}, "t is a Text field and can't take Check(true)"},
      {"t", fv::Choice{{"a", "b\"c"}}, "t is a Text field and can't take Choice([\"a\", \"b\\\"c\"])"},
      {"t", fv::Text{"abcd"}, "t takes at most 3 characters"},
      {"n", fv::Text{"abc"}, "The value entered does not match the format of the field [ n ]"},
      {"n", fv::Text{"150"}, "Invalid value: must be greater than or equal to 0 and less than or equal to 100."},
      {"c", fv::Text{"maybe"}, "c is a check box: use true or false"},
      {"c", fv::Choice{{}}, "c is a check box: use true or false"},
      {"r", fv::Check{true}, "r is a radio group: choose one of its options"},
      {"r", fv::Choice{{"a"}}, "r is a radio group: choose one of its options"},
      {"r", fv::Radio{"z"}, "r has no option z (options: a, b)"},
      {"r", fv::Radio{std::nullopt}, "r must keep one option selected"},
      {"co", fv::Check{false}, "co can't take Check(false)"},
      {"co", fv::Choice{{"x", "ey"}}, "co takes a single value"},
      {"co", fv::Text{"zed"}, "co has no option zed (options: x, Why)"},
      {"li", fv::Choice{{"a", "b"}}, "li takes a single value"},
      {"pb", fv::Text{"1"}, "pb is a button; it has no value"},
      {"sig", fv::Text{"1"}, "sig is a signature field; sign it with Fill & Sign or a digital ID"},
  };
  for (const Row& row : rows) {
    // A fresh form for each row keeps one row's outcome from hiding or causing another's.
    cos::Document doc = sample_form();
    const std::string before = objects_of(doc);
    const auto result = set_field_value(doc, row.field, row.value);
    ASSERT_FALSE(result.ok()) << row.message;
    EXPECT_EQ(result.error().fmt(), row.message);
    // An error alone wouldn't reveal a write that was begun and then given up, so the objects
    // themselves are compared.
    EXPECT_EQ(objects_of(doc), before) << row.message;
  }
  // Without a form, the answer is about the document and not about the unknown name.
  cos::Document empty = test::document_of({});
  EXPECT_EQ(set_field_value(empty, "t", fv::Text{"1"}).error().fmt(), "the document has no form fields");
}

TEST(FieldValues, TextIsCheckedCommittedShownAndTotalled) {
  // The first text set below is é, a and b: three characters in four bytes. Its literal is split
  // because a and b are hex digits and would otherwise be read as part of the \xA9 escape.
  cos::Document doc = sample_form();
  // The limit counts characters, not bytes.
  ASSERT_TRUE(set_field_value(doc, "t",
                              fv::Text{"\xC3\xA9"
                                       "ab"})
                  .ok());
  ASSERT_TRUE(set_field_value(doc, "n", fv::Text{"$12.50"}).ok());
  // The currency sign and the trailing zero belong to the format, so /V gets only 12.5.
  EXPECT_EQ(text_of(*dict_at(doc, 18).get("V")), "(12.5)");
  // The total sums n and t (t reads as 0) and is rewritten once.
  const std::vector<Field> fields = read_fields(doc);
  EXPECT_EQ(field_named(fields, "total").value, std::vector<std::string>{"12.5"});
  // The widget of n shows the formatted number.
  const cos::Dictionary n = dict_at(doc, 18);
  const auto ap = n.get("AP")->as_dict()->get("N")->as_reference();
  // Stops the case here if the appearance isn't a reference, before the empty optional is used
  // below.
  ASSERT_TRUE(ap.has_value());
  EXPECT_NE(test::content_of(*doc.object(ap->number)->as_stream()).find("($12.50)"), std::string::npos);
  // The empty text removes /V.
  ASSERT_TRUE(set_field_value(doc, "n", fv::Text{""}).ok());
  EXPECT_EQ(dict_at(doc, 18).get("V"), nullptr);
  // With n empty the sum falls from 12.5 to 0, and total stores "0" rather than losing its value.
  EXPECT_EQ(field_named(read_fields(doc), "total").value, std::vector<std::string>{"0"});
}

TEST(FieldValues, CheckBoxWordsAndOff) {
  struct Row {
    FieldValue value;
    bool checked;
  };
  // Words count without regard to case or surrounding blanks, as " YES " shows. Off can be said by
  // a word, by the empty text, or by a Radio that is empty or names Off.
  const Row rows[] = {
      {fv::Text{" YES "}, true},      {fv::Text{"Checked"}, true},      {fv::Text{"x"}, true},
      {fv::Text{"1"}, true},          {fv::Text{"Yes"}, true},          {fv::Check{true}, true},
      {fv::Text{""}, false},          {fv::Text{"Off"}, false},         {fv::Text{"no"}, false},
      {fv::Text{"unchecked"}, false}, {fv::Radio{std::nullopt}, false}, {fv::Radio{"Off"}, false},
  };
  for (const Row& row : rows) {
    cos::Document doc = sample_form();
    // Starting from the opposite state makes each row cause a change; the form's box is off to
    // begin with, so the off rows would otherwise pass untouched.
    ASSERT_TRUE(set_field_value(doc, "c", fv::Check{!row.checked}).ok());
    ASSERT_TRUE(set_field_value(doc, "c", row.value).ok()) << describe(row.value);
    // /AS picks the appearance that is drawn and /V is the field's value. Both must move together,
    // or the page would show something other than what is stored.
    EXPECT_EQ(text_of(*dict_at(doc, 12).get("AS")), row.checked ? "/Yes" : "/Off") << describe(row.value);
    EXPECT_EQ(text_of(*dict_at(doc, 12).get("V")), row.checked ? "/Yes" : "/Off") << describe(row.value);
  }
}

TEST(FieldValues, RadioAndChoices) {
  cos::Document doc = sample_form();
  // The form starts with a selected, so choosing b must also turn off the widget of a.
  ASSERT_TRUE(set_field_value(doc, "r", fv::Radio{"b"}).ok());
  EXPECT_EQ(text_of(*dict_at(doc, 21).get("AS")), "/b");
  EXPECT_EQ(text_of(*dict_at(doc, 20).get("AS")), "/Off");
  // Why is the shown text of the option pair [(ey) (Why)]. The choice is made by that text, but /V
  // gets the export value ey, and /I the option's index counted from zero.
  ASSERT_TRUE(set_field_value(doc, "co", fv::Text{"Why"}).ok());
  EXPECT_EQ(text_of(*dict_at(doc, 14).get("V")), "(ey)");
  EXPECT_EQ(text_of(*dict_at(doc, 14).get("I")), "[1]");
  // A list box with MultiSelect keeps the entry order.
  cos::Document multi = form_document(
      {{"[15 0 R]"}, "[15 0 R]", "", {{15, "<< /T (li) /FT /Ch /Ff 2097152 /Opt [(a) (b)] /Rect [0 0 50 40] >>"}}});
  // The options are a, b and the choice is b, a. /V keeps the order of the choice, and /I runs
  // parallel to it.
  ASSERT_TRUE(set_field_value(multi, "li", fv::Choice{{"b", "a"}}).ok());
  EXPECT_EQ(text_of(*dict_at(multi, 15).get("V")), "[(b) (a)]");
  EXPECT_EQ(text_of(*dict_at(multi, 15).get("I")), "[1 0]");
  // An editable combo box stores a typed text and drops /I.
  cos::Document edit = form_document(
      {{"[14 0 R]"}, "[14 0 R]", "", {{14, "<< /T (co) /FT /Ch /Ff 393216 /Opt [(x)] /I [0] /Rect [0 0 50 20] >>"}}});
  // 393216 is Combo (131072) plus Edit (262144), so a text outside /Opt is allowed. The old /I [0]
  // would still point to x and has to go.
  ASSERT_TRUE(set_field_value(edit, "co", fv::Text{"typed"}).ok());
  EXPECT_EQ(text_of(*dict_at(edit, 14).get("V")), "(typed)");
  EXPECT_EQ(dict_at(edit, 14).get("I"), nullptr);
}

TEST(FieldValues, ResetTurnsOffDefaultsWithOff) {
  cos::Document doc = sample_form();
  // c and t are moved off their defaults so that the reset has work to do; r already differs from
  // its /DV, as a is selected.
  ASSERT_TRUE(set_field_value(doc, "c", fv::Check{true}).ok());
  ASSERT_TRUE(set_field_value(doc, "t", fv::Text{"ab"}).ok());
  // An unknown name fails before anything is reset.
  const std::string before = objects_of(doc);
  // c is a known field and comes first, so it would be reset already if names were looked up one
  // at a time.
  EXPECT_EQ(reset_fields(doc, std::vector<std::string>{"c", "Missing"}).error().fmt(),
            "there is no field named Missing");
  EXPECT_EQ(objects_of(doc), before);
  // /DV /Off is off for the box and for the radio group with NoToggleToOff.
  const auto reset = reset_fields(doc, std::nullopt);
  ASSERT_TRUE(reset.ok()) << reset.error().fmt();
  // ro (read-only fields are reset too), c, r, t and total, which the
  // recalculation then computes again.
  EXPECT_EQ(*reset, 5u);
  EXPECT_EQ(text_of(*dict_at(doc, 12).get("AS")), "/Off");
  EXPECT_EQ(text_of(*dict_at(doc, 20).get("AS")), "/Off");
  EXPECT_EQ(text_of(*dict_at(doc, 13).get("V")), "/Off");
  // t has no /DV, so its reset removes /V, while r has one and gets it written as its value.
  EXPECT_EQ(dict_at(doc, 10).get("V"), nullptr);
  // All off, the group may be set off again despite NoToggleToOff.
  EXPECT_TRUE(set_field_value(doc, "r", fv::Radio{std::nullopt}).ok());
  // Only the recomputed total differs from its (empty) default now.
  EXPECT_EQ(*reset_fields(doc, std::nullopt), 1u);
}

TEST(FieldValues, CalculationOrderTakesFirstOccurrencesWithinBounds) {
  // /CO lists c2 then c1 twice; c3 is calculated too. Each adds 1 to the
  // field before it in the order, so the order shows in the values.
  const auto calc = [](const char* name, const char* expression) {
    // The script comes from the library's own writer. It is dereferenced unchecked, so each
    // expression given here has to be one it can turn into a script.
    const std::string script = *af::calculation_script(af::calculations::Notation{expression});
    std::string literal;
    // A PDF literal string is delimited by parentheses, so those in the script, and backslashes,
    // need a backslash before them: f(1) is written f\(1\).
    for (const char c : script)
      literal += c == '(' || c == ')' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return std::string("<< /T (") + name + ") /FT /Tx /Rect [0 0 5 5] /AA << /C << /S /JavaScript /JS (" + literal +
           ") >> >> >>";
  };
  // The order is c2, c1 and then c3, which /CO doesn't list: 1 + 1 = 2, 2 + 1 = 3, 3 + 1 = 4. In
  // the order of /Fields, c1 would be computed before c2 had a value. The reference to 99 leads to
  // no object and is passed over.
  cos::Document doc = form_document({{"[10 0 R 11 0 R 12 0 R 13 0 R]"},
                                     "[10 0 R 11 0 R 12 0 R 13 0 R]",
                                     "/CO [12 0 R 11 0 R 11 0 R 99 0 R]",
                                     {{10, "<< /T (base) /FT /Tx /V (1) /Rect [0 0 5 5] >>"},
                                      {11, calc("c1", "c2 + 1")},
                                      {12, calc("c2", "base + 1")},
                                      {13, calc("c3", "c1 + 1")}}});
  const auto changed = run_calculations_without_scripts(doc);
  ASSERT_TRUE(changed.ok());
  // One for each calculated field; the second mention of c1 adds nothing.
  EXPECT_EQ(*changed, 3u);
  const std::vector<Field> fields = read_fields(doc);
  EXPECT_EQ(field_named(fields, "c2").value, std::vector<std::string>{"2"});
  EXPECT_EQ(field_named(fields, "c1").value, std::vector<std::string>{"3"});
  EXPECT_EQ(field_named(fields, "c3").value, std::vector<std::string>{"4"});
  // Computed again, nothing changes.
  EXPECT_EQ(*run_calculations_without_scripts(doc), 0u);

  // A /CO of 100,000 references to one field is one computation.
  std::string co = "/CO [";
  for (int i = 0; i < 100'000; ++i) co += "11 0 R ";
  co += "]";
  cos::Document hostile =
      form_document({{"[10 0 R 11 0 R]"},
                     "[10 0 R 11 0 R]",
                     co,
                     {{10, "<< /T (base) /FT /Tx /V (1) /Rect [0 0 5 5] >>"}, {11, calc("c1", "base + 1")}}});
  // c1 goes from no value to 2 and is counted once, however often /CO names it.
  EXPECT_EQ(*run_calculations_without_scripts(hostile), 1u);
}

TEST(FieldValues, LookupTakesChildrenByPrefix) {
  // Amounts stands for the names that begin with "Amounts.", so the sum is 2 + 3 = 5. Comparing
  // the bare prefix without the dot would take in Amounts10 and give 105.
  cos::Document doc = form_document({{"[10 0 R 11 0 R 12 0 R 13 0 R]"},
                                     "[10 0 R 11 0 R 12 0 R 13 0 R]",
                                     "",
                                     {{10, "<< /T (Amounts.1) /FT /Tx /V (2) /Rect [0 0 5 5] >>"},
                                      {11, "<< /T (Amounts.2) /FT /Tx /V (3) /Rect [0 0 5 5] >>"},
                                      {12, "<< /T (Amounts10) /FT /Tx /V (100) /Rect [0 0 5 5] >>"},
                                      {13,
                                       "<< /T (sum) /FT /Tx /Rect [0 0 5 5] /AA << /C << /S /JavaScript /JS "
                                       "(AFSimple_Calculate\\(\"SUM\", \"Amounts\"\\)) >> >> >>"}}});
  ASSERT_TRUE(run_calculations_without_scripts(doc).ok());
  EXPECT_EQ(field_named(read_fields(doc), "sum").value, std::vector<std::string>{"5"});
}

// A runner that rejects validation, changes another field, and throws on
// formatting.
class HostileRunner : public scripting::ScriptRunner {
 public:
  // The script text and the field are ignored; the outcome depends only on the event and the
  // value.
  scripting::ScriptOutcome run(scripting::FieldEvent event, std::string_view, const Field&, std::string_view value,
                               const std::vector<Field>&) override {
    if (event == scripting::FieldEvent::Format) throw std::runtime_error("host failed");
    scripting::ScriptOutcome out{std::string(value), {}, std::nullopt, true};
    if (event == scripting::FieldEvent::Keystroke) {
      out.value = std::string(value) + "!";
      out.changes.push_back({"c", std::vector<std::string>{"Off"}, 1, true, std::nullopt, std::nullopt, std::nullopt});
      // s is the field being set, so applying this change would compete with the value returned
      // for the event itself.
      out.changes.push_back({"s", std::vector<std::string>{"ignored"}, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt});
    }
    // The text seen here has already been through the keystroke event, so a typed "no" arrives as
    // "no!".
    if (event == scripting::FieldEvent::Validate && value == "no!") out.accepted = false;
    return out;
  }
};

TEST(FieldValues, ScriptsThroughTheRunner) {
  // The scripts k, v and f only have to be present so that s has something to run for each event.
  cos::Document doc = form_document(
      {{"[10 0 R 12 0 R]"},
       "[10 0 R 12 0 R]",
       "",
       {{10,
         "<< /T (s) /FT /Tx /Rect [0 0 50 20] /AA << /K << /S /JavaScript /JS (k\\(\\);) >> /V << /S /JavaScript "
         "/JS (v\\(\\);) >> /F << /S /JavaScript /JS (f\\(\\);) >> >> >>"},
        {12,
         "<< /T (c) /FT /Btn /Ff 2 /F 4 /Rect [0 60 10 70] /V /Yes /AS /Yes /AP << /N << /Yes 30 0 R /Off 30 0 R "
         ">> >> >>"},
        {30, kEmptyStream}}});
  HostileRunner runner;
  // The keystroke script's text reaches the validate script and is stored;
  // its change turns c off ("Off" is no on value), hides it and locks it;
  // its change of s itself is not applied; the throwing format script
  // leaves the value drawn.
  ASSERT_TRUE(set_field_value_with(doc, "s", fv::Text{"ok"}, runner).ok());
  EXPECT_EQ(text_of(*dict_at(doc, 10).get("V")), "(ok!)");
  EXPECT_EQ(text_of(*dict_at(doc, 12).get("AS")), "/Off");
  // /F goes from 4 to 6: Hidden (2) is added and Print (4) stays. Likewise /Ff goes from 2 to 3,
  // as ReadOnly (1) joins Required (2).
  EXPECT_EQ(text_of(*dict_at(doc, 12).get("F")), "6");
  EXPECT_EQ(text_of(*dict_at(doc, 12).get("Ff")), "3");
  // A rejecting validate script without a message gives the default one.
  EXPECT_EQ(set_field_value_with(doc, "s", fv::Text{"no"}, runner).error().fmt(),
            "The value entered is not valid for the field [ s ]");
  // The rejected text leaves the value of the first call in place.
  EXPECT_EQ(text_of(*dict_at(doc, 10).get("V")), "(ok!)");
}

}  // namespace
}  // namespace vl::forms
