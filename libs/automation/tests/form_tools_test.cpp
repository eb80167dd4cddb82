#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "forms/read_fields.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

struct FormSession {
  Session session;
  Json doc;
  FormSession() {
    const auto id =
        session.engine().open_bytes("form.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(2)));
    doc = id.value();
  }
  Json args(Json more) {
    more["doc"] = doc;
    return more;
  }
};

TEST(FormTools, AddListChangeReorderAndDelete) {
  FormSession f;
  EXPECT_EQ(call(f.session, "form_fields", f.args({})), Json({{"count", 0}, {"fields", Json::array()}}));
  Json added = call(f.session, "form_add_field", f.args({{"page", 1}, {"type", "text"}, {"rect", {10, 10, 110, 30}}}));
  EXPECT_EQ(added["field"], "Text1");
  EXPECT_EQ(added["undo"], "Add field");
  added = call(f.session, "form_add_field",
               f.args({{"page", 1}, {"type", "radio"}, {"rect", {10, 40, 30, 60}}, {"export", "A"}}));
  EXPECT_EQ(added["field"], "Group1");
  added =
      call(f.session, "form_add_field",
           f.args({{"page", 1}, {"type", "radio"}, {"rect", {40, 40, 60, 60}}, {"export", "B"}, {"group", "Group1"}}));
  EXPECT_EQ(added["field"], "Group1");

  Json listed = call(f.session, "form_fields", f.args({}));
  ASSERT_EQ(listed["count"], 2);
  const Json& text = listed["fields"][0];
  EXPECT_EQ(text["name"], "Text1");
  EXPECT_EQ(text["type"], "text");
  EXPECT_EQ(text["value"], nullptr);
  EXPECT_EQ(text["page"], 1);
  EXPECT_EQ(text["rect"], Json({10, 10, 110, 30}));
  EXPECT_EQ(text["multiline"], false);
  const Json& radio = listed["fields"][1];
  EXPECT_EQ(radio["value"], nullptr);
  EXPECT_EQ(radio["options"], Json({"A", "B"}));
  EXPECT_EQ(radio["check_style"], "Circle");

  Json changed = call(f.session, "form_set_props",
                      f.args({{"field", "Text1"},
                              {"name", "Name"},
                              {"tooltip", "Your name"},
                              {"appearance", {{"border", "red"}, {"fill", "none"}, {"font", "courier"}}}}));
  EXPECT_EQ(changed["field"], "Name");
  EXPECT_EQ(changed["undo"], "Change field properties");
  listed = call(f.session, "form_fields", f.args({}));
  EXPECT_EQ(listed["fields"][0]["tooltip"], "Your name");
  changed = call(f.session, "form_set_props", f.args({{"fields", {"Name", "Group1"}}, {"required", true}}));
  EXPECT_EQ(changed["fields"], Json({"Name", "Group1"}));
  listed = call(f.session, "form_fields", f.args({}));
  EXPECT_EQ(listed["fields"][0]["required"], true);
  EXPECT_EQ(listed["fields"][1]["required"], true);
  // The change of both fields is one undo step; the rename before it stays.
  call(f.session, "edit_undo", f.args({}));
  listed = call(f.session, "form_fields", f.args({}));
  EXPECT_EQ(listed["fields"][0]["name"], "Name");
  EXPECT_EQ(listed["fields"][0]["required"], false);
  EXPECT_EQ(listed["fields"][1]["required"], false);

  Json order = call(f.session, "form_tab_order", f.args({{"field", "Name"}, {"move", "later"}}));
  EXPECT_EQ(order["tab_order"], Json({"Group1", "Name"}));
  EXPECT_EQ(order["undo"], "Set tab order");
  // By rows the text field, higher on the page, comes first again.
  order = call(f.session, "form_tab_order", f.args({{"order", "rows"}}));
  EXPECT_EQ(order["tab_order"], Json({"Name", "Group1"}));

  EXPECT_EQ(call(f.session, "form_delete_field", f.args({{"field", "Name"}}))["undo"], "Delete field");
  EXPECT_EQ(call(f.session, "form_fields", f.args({}))["count"], 1);
  call(f.session, "edit_undo", f.args({}));
  EXPECT_EQ(call(f.session, "form_fields", f.args({}))["count"], 2);
}

TEST(FormTools, ArgumentMessages) {
  FormSession f;
  call(f.session, "form_add_field",
       f.args({{"page", 1}, {"type", "text"}, {"rect", {10, 10, 110, 30}}, {"name", "T"}}));
  Json thousand_and_one = Json::array();
  for (int i = 0; i <= 1000; ++i) thousand_and_one.push_back("f" + std::to_string(i));
  const struct {
    const char* tool;
    Json args;
    std::string message;
  } rows[] = {
      {"form_add_field", {{"page", 1}, {"type", "Text"}, {"rect", {0, 0, 9, 9}}}, "unknown field type Text"},
      {"form_add_field", {{"page", 1}, {"type", "text"}, {"rect", {0, 0, 9}}}, "rect must be 4 numbers"},
      {"form_add_field", {{"page", 1}, {"type", "text"}, {"rect", {0, 0, 0.5, 9}}}, "rect is empty"},
      {"form_add_field",
       {{"page", 1}, {"type", "text"}, {"rect", {0, 0, 1e39, 9}}},
       "rect must be finite and within 10,000,000 points"},
      {"form_add_field",
       {{"page", 1}, {"type", "text"}, {"rect", {0, 0, 50, 50}}, {"name", "T"}},
       "a field named T already exists"},
      {"form_set_props", Json::object(), "give either field or fields, not both"},
      {"form_set_props", {{"field", "T"}, {"fields", {"T"}}}, "give either field or fields, not both"},
      {"form_set_props", {{"fields", Json::array()}}, "fields must contain between 1 and 1000 names"},
      {"form_set_props", {{"fields", thousand_and_one}}, "fields must contain between 1 and 1000 names"},
      {"form_set_props", {{"fields", {"T", "T"}}}, "field T is listed more than once"},
      {"form_set_props",
       {{"fields", {"T"}}, {"rect", {0, 0, 9, 9}}},
       "rect applies to one field; use field instead of fields"},
      {"form_set_props", {{"field", "T"}}, "nothing to change"},
      {"form_set_props", {{"field", "X"}, {"tooltip", "t"}}, "there is no field named X (see form_fields)"},
      {"form_set_props", {{"field", "T"}, {"max_length", -1}}, "max_length must be 0 (no limit) or more"},
      {"form_set_props", {{"field", "T"}, {"max_length", 10001}}, "max_length must be at most 10,000"},
      {"form_set_props", {{"field", "T"}, {"font_size", 0.5}}, "font_size must be 0 (automatic) or from 1 to 400"},
      {"form_set_props", {{"field", "T"}, {"font_size", 401}}, "font_size must be 0 (automatic) or from 1 to 400"},
      {"form_set_props",
       {{"field", "T"}, {"rect", {0, 0, 1e39, 9}}},
       "rect must be finite and within 10,000,000 points"},
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"width", 12.5}}}},
       "appearance.width must be between 0 and 12 points"},
      {"form_set_props", {{"field", "T"}, {"appearance", {{"style", "Dashed"}}}}, "unknown style \"Dashed\""},
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"font", "arial"}}}},
       "unknown font \"arial\" (helvetica, times, courier)"},
      {"form_set_props", {{"field", "T"}, {"appearance", {{"font", 1}}}}, "appearance.font must be a string"},
      {"form_set_props", {{"field", "T"}, {"appearance", {{"fill", 1}}}}, "fill must be a colour or \"none\""},
      // Unknown keys come first; then border, fill, text_color, width,
      // style, font in that order.
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"border", "#12"}, {"glow", 1}}}},
       "unknown appearance property \"glow\""},
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"font", "arial"}, {"width", 20}}}},
       "appearance.width must be between 0 and 12 points"},
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"width", 20}, {"text_color", 3}}}},
       "text_color must be a colour or \"none\""},
      {"form_set_props",
       {{"field", "T"}, {"appearance", {{"border", "#12"}}}},
       "\"#12\" is not a colour (use #RRGGBB or a name)"},
      {"form_set_props", {{"field", "T"}, {"appearance", {{"glow", 1}}}}, "unknown appearance property \"glow\""},
      {"form_set_props", {{"field", "T"}, {"flags", {{"scroll", 1}}}}, "flags.scroll must be true or false"},
      {"form_set_props", {{"field", "T"}, {"flags", {{"bold", true}}}}, "unknown flag bold"},
      {"form_set_props", {{"field", "T"}, {"rotation", 45}}, "rotation must be 0, 90, 180 or 270, not 45"},
      {"form_set_props",
       {{"field", "T"}, {"check_style", "tick"}},
       "unknown check style tick (check, circle, cross, diamond, square, star)"},
      {"form_set_props", {{"field", "T"}, {"align", "middle"}}, "unknown alignment middle (left, center, right)"},
      {"form_delete_field", {{"field", "X"}}, "there is no field named X (see form_fields)"},
      {"form_tab_order", Json::object(), "missing argument order"},
      {"form_tab_order", {{"order", "zigzag"}}, "unknown order zigzag (row, column, structure, annotations)"},
      {"form_tab_order", {{"field", "T"}, {"move", "up"}}, "move must be earlier or later, not up"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(refusal(f.session, row.tool, f.args(row.args)), row.message);
  }
  // Nothing above changed the document.
  EXPECT_EQ(call(f.session, "form_fields", f.args({}))["count"], 1);
}

TEST(FormTools, TextColourNoneIsBlack) {
  FormSession f;
  call(f.session, "form_add_field",
       f.args({{"page", 1}, {"type", "text"}, {"rect", {10, 10, 110, 30}}, {"name", "T"}}));
  const auto default_appearance = [&] {
    const auto parsed = f.session.engine().parsed_document(f.doc.get<engine::DocumentId>());
    return forms::read_fields(**parsed).at(0).default_appearance;
  };
  call(f.session, "form_set_props", f.args({{"field", "T"}, {"appearance", {{"text_color", "#FF0000"}}}}));
  EXPECT_EQ(default_appearance(), "/Helv 12 Tf 1 0 0 rg");
  // "none" is no colour for the text: it reads as black, not as "keep red".
  call(f.session, "form_set_props", f.args({{"field", "T"}, {"appearance", {{"text_color", "none"}}}}));
  EXPECT_EQ(default_appearance(), "/Helv 12 Tf 0 0 0 rg");
}

}  // namespace
}  // namespace vl::automation
