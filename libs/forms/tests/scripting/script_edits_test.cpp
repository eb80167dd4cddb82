/*
 * Checks the edits that set, replace and remove scripts, on fields through set_field_script and in
 * the document's JavaScript name tree through set_document_script. scripts_document builds one
 * small form for all tests, with a calculation order or a name tree added as a test needs it.
 * Tests then look at the raw dictionaries, since the edits must also keep /CO, /AA and the order
 * of names right. Reading is covered as well: document_scripts lists names with their text, and
 * document_script_texts gives just the readable texts.
 */
#include <gtest/gtest.h>

#include "cos/pdf_string.hpp"
#include "forms/limits.hpp"
#include "forms/read_fields.hpp"
#include "forms/scripting/script_edits.hpp"
#include "test_support.hpp"

namespace vl::forms::scripting {
namespace {

using test::dict_at;
using test::object_of;

// A text field A (10) that is its own widget, a field B (11) with two
// widgets (12, 13), and a calculation order listing both.
cos::Document scripts_document(const std::string& acroform_extra = "/CO [10 0 R 11 0 R]",
                               const std::string& catalog_names = "") {
  cos::Document doc = test::form_document(
      {{"[10 0 R 12 0 R 13 0 R]"},
       "[10 0 R 11 0 R]",
       acroform_extra,
       {{10, "<< /FT /Tx /T (A) /Type /Annot /Subtype /Widget /Rect [0 0 50 20] /AA << /K 20 0 R >> >>"},
        {11, "<< /FT /Btn /Ff 65536 /T (B) /Kids [12 0 R 13 0 R] >>"},
        {12, "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [0 30 50 50] >>"},
        {13, "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [0 60 50 80] >>"},
        {20, "<< /S /JavaScript /JS (AFNumber_Keystroke\\(2, 0, 0, 0, \"\", true\\);) >>"}}});
  // Object 2 is the catalog. Without catalog_names it gets no /Names entry.
  if (!catalog_names.empty()) {
    (void)doc.update_dictionary(2, 0, [&](cos::Dictionary& d) { d.set("Names", object_of(catalog_names)); });
  }
  return doc;
}

// Follows a reference to an action dictionary and returns its /JS entry. The argument must be an
// indirect reference, because the result of as_reference is used without a check.
cos::Object js_of(const cos::Document& doc, const cos::Object& reference) {
  return *dict_at(doc, reference.as_reference()->number).get("JS");
}

TEST(FieldScripts, EventScriptsAndTheCalculationOrder) {
  cos::Document doc = scripts_document();
  ASSERT_TRUE(set_field_script(doc, "A", "calculate", std::string("event.value = 1;")).ok());
  // A was listed first: it moves to the end.
  EXPECT_EQ(*acroform_dict(doc)->get("CO"), object_of("[11 0 R 10 0 R]"));
  EXPECT_EQ(js_of(doc, *dict_at(doc, 10).get("AA")->as_dict()->get("C")),
            cos::Object::from_string(cos::PdfString::from_text("event.value = 1;")));
  ASSERT_TRUE(set_field_script(doc, "A", "calculate", std::nullopt).ok());
  // Removing the calculate script also takes the field out of /CO.
  EXPECT_EQ(*acroform_dict(doc)->get("CO"), object_of("[11 0 R]"));
  ASSERT_TRUE(set_field_script(doc, "B", "calculate", std::nullopt).ok());
  // B had no calculate script, but the removal still takes it out of the order. It was the last
  // entry, so /CO goes too instead of staying as an empty array.
  EXPECT_FALSE(acroform_dict(doc)->contains_key("CO"));
  ASSERT_TRUE(set_field_script(doc, "A", "keystroke", std::nullopt).ok());
  // The calculate script is already gone, so the keystroke script was the last entry in /AA, and
  // the emptied dictionary is removed with it.
  EXPECT_FALSE(dict_at(doc, 10).contains_key("AA"));

  // A script beyond ASCII is written as UTF-16 with its byte-order mark.
  ASSERT_TRUE(set_field_script(doc, "A", "format", std::string("event.value = \"€\";")).ok());
  // js points into this object, so the copy must be kept in a variable; a pointer into the
  // temporary returned by js_of would dangle.
  const cos::Object stored = js_of(doc, *dict_at(doc, 10).get("AA")->as_dict()->get("F"));
  const cos::PdfString* js = stored.as_string();
  ASSERT_NE(js, nullptr);
  ASSERT_GE(js->bytes.size(), 2U);
  EXPECT_EQ(js->bytes[0], 0xFE);
  EXPECT_EQ(js->bytes[1], 0xFF);
  // An ASCII script is its own bytes.
  ASSERT_TRUE(set_field_script(doc, "A", "validate", std::string("x")).ok());
  EXPECT_EQ(js_of(doc, *dict_at(doc, 10).get("AA")->as_dict()->get("V")), object_of("(x)"));
}

TEST(FieldScripts, MouseUpOnEveryWidgetAndRefusals) {
  cos::Document doc = scripts_document();
  ASSERT_TRUE(set_field_script(doc, "B", "mouse_up", std::string("app.alert(1);")).ok());
  const cos::Object a12 = *dict_at(doc, 12).get("A");
  const cos::Object a13 = *dict_at(doc, 13).get("A");
  // Each widget gets an action object of its own with the same script, so the references differ
  // and the /JS values match.
  EXPECT_NE(a12, a13);
  EXPECT_EQ(js_of(doc, a12), js_of(doc, a13));
  ASSERT_TRUE(set_field_script(doc, "B", "mouse_up", std::nullopt).ok());
  EXPECT_FALSE(dict_at(doc, 12).contains_key("A"));

  // Both refusals must come before any object is made, which the unchanged next number shows.
  // Event names are matched by case, so "Keystroke" is not "keystroke".
  const std::uint32_t before = doc.next_object_number();
  EXPECT_EQ(set_field_script(doc, "A", "Keystroke", std::string("x")).error().fmt(),
            "unknown field event Keystroke (keystroke, format, validate, calculate, mouse_up)");
  EXPECT_EQ(set_field_script(doc, "Z", "format", std::string("x")).error().fmt(), "there is no field named Z");
  EXPECT_EQ(doc.next_object_number(), before);
}

std::vector<std::string> script_names(const cos::Document& doc) {
  std::vector<std::string> out;
  for (const DocumentScript& s : document_scripts(doc)) out.push_back(s.name + "=" + s.script);
  return out;
}

TEST(DocumentScripts, AddReplaceDeleteKeepTheTreeSorted) {
  cos::Document doc = scripts_document(
      "", "<< /JavaScript << /Names [(c) << /S /JavaScript /JS (3) >> (a) << /S /JavaScript /JS (1) >> (odd)] >> >>");
  // The names are stored as c, a and are listed in order. "odd" has no value after it and is left
  // out.
  EXPECT_EQ(script_names(doc), std::vector<std::string>({"a=1", "c=3"}));
  ASSERT_TRUE(set_document_script(doc, "b", std::string("2")).ok());
  ASSERT_TRUE(set_document_script(doc, "a", std::string("one")).ok());
  EXPECT_EQ(script_names(doc), std::vector<std::string>({"a=one", "b=2", "c=3"}));
  // One flat leaf in name order; the odd last element is gone.
  const cos::Document::ObjectPtr catalog = doc.object(2);
  // flat refers to an array inside the catalog, which the catalog pointer keeps alive.
  const cos::Object::Array& flat =
      *catalog->as_dict()->get("Names")->as_dict()->get("JavaScript")->as_dict()->get("Names")->as_array();
  // Three scripts make six elements, with names at the even positions and actions at the odd ones.
  ASSERT_EQ(flat.size(), 6U);
  EXPECT_EQ(flat[0], object_of("(a)"));
  EXPECT_EQ(flat[2], object_of("(b)"));
  EXPECT_EQ(flat[4], object_of("(c)"));
  ASSERT_TRUE(set_document_script(doc, "c", std::nullopt).ok());
  // Deleting a name that is not there succeeds and changes nothing.
  ASSERT_TRUE(set_document_script(doc, "missing", std::nullopt).ok());
  EXPECT_EQ(document_script_texts(doc), std::vector<std::string>({"one", "2"}));
}

TEST(DocumentScripts, KidsAreListedNotEditedAndCyclesEnd) {
  // Node 30 lists 31 three times, and 31 points back to 30 and to itself, so a walk without a
  // limit would not end.
  cos::Document doc = scripts_document("", "<< /JavaScript 30 0 R >>");
  doc.set_object(30, 0, object_of("<< /Kids [31 0 R 31 0 R 31 0 R] >>"));
  doc.set_object(31, 0, object_of("<< /Kids [30 0 R 31 0 R] /Names [(x) << /S /JavaScript /JS (y) >>] >>"));
  const std::vector<DocumentScript> listed = document_scripts(doc);
  // Every visit of the leaf lists it again, within the node budget.
  EXPECT_GT(listed.size(), 1U);
  EXPECT_LT(listed.size(), limits::kMaxNameTreeNodes);
  EXPECT_EQ(listed.front(), (DocumentScript{"x", "y", false}));
  // A tree with /Kids can be read but not edited; the edit gives an error.
  EXPECT_EQ(set_document_script(doc, "x", std::string("z")).error().fmt(),
            "the document's JavaScript name tree has kids; edit it with a full editor");
}

TEST(DocumentScripts, LongScriptsAreListedUnreadable) {
  cos::Document doc = scripts_document("", "<< /JavaScript << /Names [(big) 30 0 R (small) 32 0 R] >> >>");
  const std::string big(limits::kMaxScriptBytes + 1, 'x');
  doc.set_object(30, 0, object_of("<< /S /JavaScript /JS 31 0 R >>"));
  // The text is one byte over the limit once decoded, though a run of one letter compresses to far
  // less. The limit must therefore hold for the decoded size.
  doc.set_object(31, 0, cos::Object(cos::Stream::new_compressed(cos::Dictionary(), base::as_bytes(big))));
  doc.set_object(32, 0, object_of("<< /S /JavaScript /JS (ok) >>"));
  // The long script keeps its place in the list with empty text and the unreadable mark, so its
  // name is still shown; document_script_texts leaves it out.
  EXPECT_EQ(document_scripts(doc), std::vector<DocumentScript>({{"big", "", true}, {"small", "ok", false}}));
  EXPECT_EQ(document_script_texts(doc), std::vector<std::string>({"ok"}));
}

// A script stream reads as a script string does: its byte order mark
// says UTF-16BE or UTF-8, else the bytes are PDFDocEncoding (E9 is é).
TEST(DocumentScripts, StreamsReadAsTextStrings) {
  // The UTF-16 rows give their length, 20 and 6, because they hold zero bytes or could, and a
  // plain literal would end at the first one. Some literals are split after \x00 so that a
  // following f, c or a is not read as part of the hex escape. The pair D83D DE00 stands for
  // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which is F0 9F 98 80 in UTF-8.
  const struct {
    const char* what;
    std::string bytes;
    const char* text;
  } table[] = {
      {"UTF-16BE",
       std::string("\xFE\xFF\x00"
                   "f\x00(\x00)\x00;\x00 \x00"
                   "c\x00"
                   "a\x00"
                   "f\x00\xE9",
                   20),
       "f(); caf\xC3\xA9"},
      {"UTF-16BE, a character past the basic plane", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9",
       "caf\xC3\xA9"},
      {"PDFDocEncoding", "caf\xE9 42", "caf\xC3\xA9 42"},
      {"PDFDocEncoding's own characters", "\x8Dquoted\x8E \x80", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\xA2"},
      {"ASCII", "f()", "f()"},
  };
  for (const auto& row : table) {
    cos::Document doc = scripts_document("", "<< /JavaScript << /Names [(A) 30 0 R] >> >>");
    doc.set_object(30, 0, object_of("<< /S /JavaScript /JS 31 0 R >>"));
    doc.set_object(31, 0, cos::Object(cos::Stream::new_compressed(cos::Dictionary(), base::as_bytes(row.bytes))));
    EXPECT_EQ(document_script_texts(doc), std::vector<std::string>{row.text}) << row.what;
  }
}

}  // namespace
}  // namespace vl::forms::scripting
