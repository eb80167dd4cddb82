/*
 * Checks field tab order, which shows in two places: the sequence of widget references in a page's
 * /Annots and the page's /Tabs name. Each case builds a small form in memory, with its pages from
 * object 3 on, calls move_field_tab or set_tab_order, and compares the resulting objects as PDF
 * text. Page arguments count from zero while messages count from one, so index 1 is object 4 and
 * is called page 2.
 */
#include "forms/tab_order.hpp"

#include <gtest/gtest.h>

#include "cos/names.hpp"
#include "forms/read_fields.hpp"
#include "test_support.hpp"

namespace vl::forms {
namespace {

namespace names = cos::names;
using test::dict_at;
using test::text_of;

// Fields A (widgets 20, 22) and B (21) interleaved on page 1, C on page 2.
cos::Document interleaved(const std::string& annots = "[20 0 R 21 0 R 22 0 R 40 0 R]") {
  // Object 40 is an annotation without a field behind it. It stands in the array of page 1 to show
  // that a move leaves entries other than widgets in their slots.
  return test::form_document({{annots, "[23 0 R]"},
                              "[10 0 R 11 0 R 12 0 R]",
                              "",
                              {{10, "<< /T (A) /FT /Tx /Kids [20 0 R 22 0 R] >>"},
                               {11, "<< /T (B) /FT /Tx /Kids [21 0 R] >>"},
                               {12, "<< /T (C) /FT /Tx /Kids [23 0 R] >>"},
                               {20, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 9 9] >>"},
                               {21, "<< /Subtype /Widget /Parent 11 0 R /Rect [0 0 9 9] >>"},
                               {22, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 9 9] >>"},
                               {23, "<< /Subtype /Widget /Parent 12 0 R /Rect [0 0 9 9] >>"},
                               {40, "<< /Subtype /Text /Rect [0 0 9 9] >>"}}});
}

std::string annots_of(const cos::Document& doc, std::uint32_t page) {
  // The page must have /Annots, since the entry is dereferenced unchecked. An indirect entry comes
  // back as its reference, such as "50 0 R", not as the array behind it.
  const cos::Dictionary d = dict_at(doc, page);
  return text_of(*d.get(names::kAnnots));
}

TEST(TabOrder, MoveExchangesFieldsAndKeepsSlots) {
  cos::Document doc = interleaved();
  cos::Dictionary page = dict_at(doc, 3);
  // Under /Tabs /R a viewer goes by rows whatever the array says, so a move by hand only takes
  // effect once the key is gone.
  page.set(names::kTabs, cos::Object::name("R"));
  doc.set_object(3, 0, cos::Object(page));
  ASSERT_TRUE(move_field_tab(doc, "B", true).ok());
  // Slots 0 to 2 held A, B, A and now hold B, A, A; object 40 keeps slot 3.
  EXPECT_EQ(annots_of(doc, 3), "[21 0 R 20 0 R 22 0 R 40 0 R]");
  EXPECT_FALSE(dict_at(doc, 3).contains_key(names::kTabs));
  // First earlier and last later change nothing.
  const std::string before = annots_of(doc, 3);
  ASSERT_TRUE(move_field_tab(doc, "B", true).ok());
  // A counts as last although C follows on page 2: a move stays within the page.
  ASSERT_TRUE(move_field_tab(doc, "A", false).ok());
  EXPECT_EQ(annots_of(doc, 3), before);
}

TEST(TabOrder, IndirectAnnotsAreRewrittenInPlace) {
  cos::Document doc = interleaved("50 0 R");
  doc.set_object(50, 0, test::object_of("[20 0 R 21 0 R 22 0 R]"));
  ASSERT_TRUE(move_field_tab(doc, "A", false).ok());
  EXPECT_EQ(text_of(*doc.object(50)), "[21 0 R 20 0 R 22 0 R]");
  // The page must go on pointing to object 50. A direct array put in its place would leave the
  // shared object with the old order.
  EXPECT_EQ(annots_of(doc, 3), "50 0 R");
}

TEST(TabOrder, SameNamedFieldsKeepTheirWidgets) {
  // Two terminal fields named "A": moving the second must not drop the
  // first one's widget from /Annots.
  cos::Document doc = test::form_document({{"[20 0 R 21 0 R 22 0 R]"},
                                           "[10 0 R 11 0 R 12 0 R]",
                                           "",
                                           {{10, "<< /T (A) /FT /Tx /Kids [20 0 R] >>"},
                                            {11, "<< /T (B) /FT /Tx /Kids [21 0 R] >>"},
                                            {12, "<< /T (A) /FT /Tx /Kids [22 0 R] >>"},
                                            {20, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 9 9] >>"},
                                            {21, "<< /Subtype /Widget /Parent 11 0 R /Rect [0 0 9 9] >>"},
                                            {22, "<< /Subtype /Widget /Parent 12 0 R /Rect [0 0 9 9] >>"}}});
  ASSERT_TRUE(move_field_tab(doc, "B", false).ok());
  // B trades slots with the second A (object 12), so 20 stays first. Going by name alone would
  // take 20 and 22 for widgets of one field.
  EXPECT_EQ(annots_of(doc, 3), "[20 0 R 22 0 R 21 0 R]");
}

TEST(TabOrder, Messages) {
  cos::Document doc = interleaved();
  struct Row {
    const char* name;
    const char* message;
  };
  // Object 13 is field and widget in one, listed in /Fields but in no page's /Annots.
  doc.set_object(13, 0, test::object_of("<< /T (off) /FT /Tx /Rect [0 0 9 9] >>"));
  // These are copies, so each level has to be put back: the fields into the form, the form into
  // the catalog, the catalog into the document.
  cos::Dictionary form = *dict_at(doc, 2).get_dict(names::kAcroForm);
  form.set(names::kFields, test::object_of("[10 0 R 11 0 R 12 0 R 13 0 R]"));
  cos::Dictionary catalog = dict_at(doc, 2);
  catalog.set(names::kAcroForm, cos::Object(form));
  doc.set_object(2, 0, cos::Object(catalog));
  const Row rows[] = {
      {"nope", "there is no field named nope"},
      {"off", "off is not on a page"},
  };
  for (const Row& row : rows) EXPECT_EQ(move_field_tab(doc, row.name, true).error().fmt(), row.message);
  EXPECT_EQ(set_tab_order(doc, {0, 7}, TabOrder::Column).error().fmt(), "page 8 does not exist");
  // The bad index 7 doesn't undo index 0, which comes before it in the list: page 1 has its /Tabs
  // /C.
  EXPECT_EQ(dict_at(doc, 3).get(names::kTabs)->is_name("C"), true);
}

TEST(TabOrder, SetAndClear) {
  cos::Document doc = interleaved();
  ASSERT_TRUE(set_tab_order(doc, {1}, TabOrder::Structure).ok());
  EXPECT_TRUE(dict_at(doc, 4).get(names::kTabs)->is_name("S"));
  // Page index 0 never had /Tabs, so clearing an absent key has to succeed too.
  ASSERT_TRUE(set_tab_order(doc, {1, 0}, TabOrder::Unspecified).ok());
  EXPECT_FALSE(dict_at(doc, 4).contains_key(names::kTabs));
  EXPECT_FALSE(dict_at(doc, 3).contains_key(names::kTabs));
}

}  // namespace
}  // namespace vl::forms
