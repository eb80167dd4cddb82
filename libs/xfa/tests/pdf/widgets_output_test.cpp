/*
 * Checks the PDF dictionaries that write_layout makes from laid-out field widgets. The tests fill
 * in widget records, and write() spreads them over pages, runs write_layout on a small document
 * and collects the widget dictionaries by walking /Kids and then the /Annots of each page. The
 * collected widgets therefore stand in the order of the records, and tests pick them by index.
 * They belong to the document inside the returned Written, which has to stay alive while they are
 * read.
 */
#include <gtest/gtest.h>

#include <string>

#include "cos/stream.hpp"
#include "test_support.hpp"
#include "xfa/output.hpp"

namespace vl::xfa::pdf {
namespace {

namespace wk = layout::widget_kinds;

// The data path is built from the name: "T" gives "form1[0].T[0]", which a test reads back from
// the /VLSom entry.
layout::FieldWidget widget(layout::WidgetKind kind, std::string name) {
  layout::FieldWidget w;
  w.kind = std::move(kind);
  w.rect = layout::Rect::make(10, 10, 100, 20);
  w.name = name;
  w.data_path = "form1[0]." + name + "[0]";
  w.appearance = layout::widget_appearance(nullptr, false);
  return w;
}

struct Written {
  cos::Document doc = cos::Document::new_document();
  LayoutInfo info;
  std::vector<const cos::Dictionary*> widgets;
  const cos::Dictionary& form() const { return *doc.object(doc.root_id()->number)->as_dict()->get_dict("AcroForm"); }
  const cos::Dictionary& at(const cos::Object& ref) const { return *doc.object(ref.as_reference()->number)->as_dict(); }
};

// The widgets laid out on pages of two each.
std::unique_ptr<Written> write(std::vector<layout::FieldWidget> records) {
  // Kept on the heap so that the document does not move when the result is returned, as the widget
  // pointers lead into it.
  auto out = std::make_unique<Written>();
  test::FormDocument form;
  // Object 1 becomes an empty page tree. write_layout has to add its pages there, and the loop
  // below reads them back from the same object.
  form.document().set_object(1, 0, test::pdf_object("<< /Type /Pages /Kids [] /Count 0 >>"));
  form.with_catalog("");
  out->doc = form.document();
  layout::Layout l;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Even indexes open a page: records 0 and 1 share the first, 2 and 3 the second. Index 0 opens
    // one too, so back() has a page to return.
    if (i % 2 == 0) l.pages.push_back(layout::Page{{}, 612, 792});
    l.pages.back().items.push_back(layout::FieldItem{std::make_shared<layout::FieldWidget>(records[i])});
  }
  auto info = write_layout(out->doc, l);
  EXPECT_TRUE(info.ok()) << (info.ok() ? "" : info.error().fmt());
  if (info.ok()) out->info = *info;
  for (const cos::Object& k : *out->doc.object(1)->as_dict()->get("Kids")->as_array()) {
    const cos::Dictionary& page = *out->doc.object(k.as_reference()->number)->as_dict();
    for (const cos::Object& a : *page.get("Annots")->as_array()) out->widgets.push_back(&out->at(a));
  }
  return out;
}

std::string text_of(const cos::Dictionary& d, std::string_view key) {
  const cos::Object* v = d.get(key);
  return v != nullptr && v->as_string() != nullptr ? cos::PdfString::to_text(v->as_string()->bytes) : "<none>";
}

TEST(XfaWidgets, FlagsAndEntriesByKind) {
  layout::FieldWidget text = widget(wk::Text{}, "T");
  // Above the limit of 100000 that /MaxLen is expected to be cut to.
  text.max_chars = 250000;
  // PDF knows the alignments 0, 1 and 2 only, so for 3 no /Q is expected.
  text.alignment = 3;
  text.value = "x";
  text.default_value = "y";
  layout::FieldWidget password = widget(wk::Password{}, "P");
  password.read_only = true;
  password.multi_line = true;
  layout::FieldWidget drop = widget(wk::Choice{{{"a", "A"}, {"b", "b"}}, false, true, true}, "D");
  // Not one of the two options. The value is still written as /V, but there is no option index to
  // put into /I.
  drop.value = "zzz";
  layout::FieldWidget list = widget(wk::Choice{{}, true, false, true}, "L");
  layout::FieldWidget button = widget(wk::Button{"Send"}, "B");
  button.action = layout::button_actions::JavaScript{"a();b();"};
  layout::FieldWidget date = widget(wk::Date{"yyyy-mm-dd"}, "Dt");
  const auto w = write({text, password, drop, list, button, date});
  ASSERT_EQ(w->widgets.size(), 6U);
  const cos::Dictionary& t = *w->widgets[0];
  EXPECT_EQ(t.get_i64("MaxLen"), 100000);
  EXPECT_FALSE(t.contains_key("Q"));
  EXPECT_EQ(text_of(t, "V"), "x");
  EXPECT_EQ(text_of(t, "DV"), "y");
  EXPECT_EQ(text_of(t, "VLSom"), "form1[0].T[0]");
  // 1 for read-only, 4096 for multi-line and 8192 for password add up to 12289.
  EXPECT_EQ(w->widgets[1]->get_i64("Ff"), 12289);
  // 131072 for a combo box, 262144 for an editable one and 2097152 for multiple selection add up
  // to 2490368.
  EXPECT_EQ(w->widgets[2]->get_i64("Ff"), 2490368);
  EXPECT_TRUE(w->widgets[2]->contains_key("V"));
  EXPECT_FALSE(w->widgets[2]->contains_key("I"));
  // The last flag is true here as it is for the drop-down, yet it adds no bit to a list box, and
  // /Ff is left out when it would be 0.
  EXPECT_FALSE(w->widgets[3]->contains_key("Ff"));
  const cos::Dictionary& b = *w->widgets[4];
  EXPECT_EQ(b.get_i64("Ff"), 65536);
  // A script action is only marked with a true /VLXfaClick. It does not become an /A action, so
  // the script text is not found there.
  ASSERT_NE(b.get("VLXfaClick"), nullptr);
  EXPECT_EQ(b.get("VLXfaClick")->as_bool(), true);
  EXPECT_FALSE(b.contains_key("A"));
  EXPECT_EQ(text_of(*b.get_dict("MK"), "CA"), "Send");
  const cos::Dictionary& aa = *w->widgets[5]->get_dict("AA");
  EXPECT_EQ(text_of(*aa.get_dict("F"), "JS"), "AFDate_FormatEx(\"yyyy-mm-dd\");");
  EXPECT_EQ(text_of(*aa.get_dict("K"), "JS"), "AFDate_KeystrokeEx(\"yyyy-mm-dd\");");
  EXPECT_EQ(w->info.fields, 6U);
  EXPECT_EQ(w->form().get_array("Fields")->size(), 6U);
  EXPECT_TRUE(w->form().get("DA") != nullptr);
  EXPECT_TRUE(w->form().get_dict("DR")->get_dict("Font")->contains_key("ZaDb"));
  EXPECT_EQ(w->form().get_dict("DR")->get_dict("Font")->len(), 13U);
}

TEST(XfaWidgets, CheckBoxesShowTheirState) {
  layout::FieldWidget on = widget(wk::CheckBox{"Yes please", false}, "C1");
  // The value equals the box's on value, so the box is on. The space becomes an underscore in the
  // state name, and /V, /AS and the key in /N must all use that same name.
  on.value = "Yes please";
  layout::FieldWidget off = widget(wk::CheckBox{"a b", false}, "C2");
  // Only the default matches the on value. The box stays off, and unlike for the text field no /DV
  // is written.
  off.default_value = "a b";
  const auto w = write({on, off});
  const cos::Dictionary& c1 = *w->widgets[0];
  EXPECT_TRUE(c1.get("V")->is_name("Yes_please"));
  EXPECT_TRUE(c1.get("AS")->is_name("Yes_please"));
  const cos::Dictionary& n = *c1.get_dict("AP")->get_dict("N");
  ASSERT_TRUE(n.contains_key("Yes_please"));
  ASSERT_TRUE(n.contains_key("Off"));
  // The on appearance is drawn, not an empty placeholder.
  const auto on_stream = w->doc.object(n.get("Yes_please")->as_reference()->number);
  EXPECT_FALSE(on_stream->as_stream()->decoded_content()->empty());
  const cos::Dictionary& c2 = *w->widgets[1];
  EXPECT_TRUE(c2.get("V")->is_name("Off"));
  EXPECT_FALSE(c2.contains_key("DV"));
}

TEST(XfaWidgets, RadioButtonsShareOneParentPerGroup) {
  std::vector<layout::FieldWidget> radios;
  for (int i = 1; i <= 3; ++i) {
    // One group name with the on values "1", "2" and "3". Only the second radio carries a value,
    // and the group must take it over.
    layout::FieldWidget r = widget(wk::Radio{"G", std::to_string(i), false}, "R");
    r.data_path = "form1[0].G[0].R[" + std::to_string(i - 1) + "]";
    if (i == 2) r.value = "2";
    radios.push_back(r);
  }
  const auto w = write(radios);
  ASSERT_EQ(w->widgets.size(), 3U);
  EXPECT_EQ(w->info.fields, 1U);
  const cos::Object& parent_ref = *w->widgets[0]->get("Parent");
  for (const cos::Dictionary* r : w->widgets) {
    EXPECT_EQ(*r->get("Parent"), parent_ref);
    // Name and value belong to the parent, since the three widgets are one field.
    EXPECT_FALSE(r->contains_key("T"));
    EXPECT_FALSE(r->contains_key("V"));
    EXPECT_FALSE(r->contains_key("DA"));
  }
  const cos::Dictionary& parent = w->at(parent_ref);
  // 32768 for a radio button and 16384 for not switching off on a second click add up to 49152.
  EXPECT_EQ(parent.get_i64("Ff"), 49152);
  EXPECT_TRUE(parent.get("V")->is_name("2"));
  EXPECT_EQ(parent.get_array("Kids")->size(), 3U);
  // The group's path is the widgets' path without its last step: "form1[0].G[0].R[1]" becomes
  // "form1[0].G[0]".
  EXPECT_EQ(text_of(parent, "VLSom"), "form1[0].G[0]");
  EXPECT_TRUE(w->widgets[1]->get("AS")->is_name("2"));
}

TEST(XfaWidgets, BorderStyles) {
  layout::FieldWidget none = widget(wk::Text{}, "N");
  // Style None wins over the colour and the width of 3: the width is written as 0 and /MK is left
  // out.
  none.appearance = {layout::Colour{1, 0, 0}, std::nullopt, 3, layout::BorderStyle::None};
  layout::FieldWidget under = widget(wk::Text{}, "U");
  // Too wide on purpose, as 30 is expected to come out as 12. The 0.01 below is raised to 0.1 in
  // the same way.
  under.appearance = {layout::Colour{0, 0, 0}, std::nullopt, 30, layout::BorderStyle::Underline};
  layout::FieldWidget thin = widget(wk::Text{}, "S");
  thin.appearance = {layout::Colour{0, 0, 0}, std::nullopt, 0.01, layout::BorderStyle::Solid};
  const auto w = write({none, under, thin});
  EXPECT_EQ(w->widgets[0]->get_dict("BS")->get_f64("W"), 0);
  EXPECT_TRUE(w->widgets[0]->get_dict("BS")->get("S")->is_name("S"));
  EXPECT_FALSE(w->widgets[0]->contains_key("MK"));
  EXPECT_EQ(w->widgets[1]->get_dict("BS")->get_f64("W"), 12);
  EXPECT_TRUE(w->widgets[1]->get_dict("BS")->get("S")->is_name("U"));
  EXPECT_EQ(w->widgets[2]->get_dict("BS")->get_f64("W"), 0.1);
}

}  // namespace
}  // namespace vl::xfa::pdf
