// What a script does to fields besides their values: a button's display
// and a field's colours reach the document, and a change a field cannot
// take is named in the document's warnings.
#include <gtest/gtest.h>

#include "cos/resolve.hpp"
#include "forms/read_fields.hpp"
#include "testkit/peer_tool.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;

// A session rooted in its own scratch folder, with a one-page document open that holds the button
// Button3 and the text field A. dir is declared before session, so it is made first and removed
// last.
struct ScriptSession {
  testkit::ScratchDir dir;
  Session session;
  Json doc;
  ScriptSession() {
    EXPECT_TRUE(session.with_root(dir.path()).ok());
    doc = test::open_pdf(session, test::numbered_pdf(1));
    call(session, "form_add_field",
         args({{"page", 1}, {"type", "button"}, {"name", "Button3"}, {"caption", "Go"}, {"rect", {10, 10, 110, 30}}}));
    call(session, "form_add_field", args({{"page", 1}, {"type", "text"}, {"name", "A"}, {"rect", {10, 40, 110, 60}}}));
  }
  Json args(Json more) {
    more["doc"] = doc;
    return more;
  }
  Json run(const std::string& script) { return call(session, "js_run", args({{"script", script}})); }
  // Asked of the engine anew on each call, so a test sees the document as the last script or tool
  // left it. The document must still be open.
  const cos::Document& file() { return **session.engine().parsed_document(doc.get<engine::DocumentId>()); }
  // The named field's first widget dictionary.
  cos::Dictionary widget(std::string_view name) {
    for (const forms::Field& f : forms::read_fields(file())) {
      if (f.name == name)
        return *cos::dictionary(file(), cos::Resolved<cos::Object>(file().object(f.widgets[0].id.number)));
    }
    // A function that returns a value cannot use ASSERT or FAIL, so an unknown name records a
    // failure and gives an empty dictionary.
    ADD_FAILURE() << "no field " << name;
    return {};
  }
};

TEST(ScriptFieldChanges, ButtonDisplayChangesItsWidgetFlags) {
  ScriptSession s;
  ASSERT_NE(s.widget("Button3").get("AP"), nullptr);
  // A copy, because widget() returns a temporary and the scripts below change the document; each
  // later appearance is compared with it.
  const cos::Object kept = *s.widget("Button3").get("AP");
  const struct {
    const char* display;
    std::int64_t flags;
  } rows[] = {{"hidden", 6}, {"noPrint", 0}, {"noView", 36}, {"visible", 4}};
  // F adds up annotation flag bits: hidden 2, print 4, no view 32. So hidden is 2 + 4 = 6 and
  // noView is 32 + 4 = 36. The rows share one button, so visible must also clear the 32 that
  // noView left.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.display);
    s.run(std::string("getField('Button3').display = display.") + row.display);
    EXPECT_EQ(s.widget("Button3").get_i64("F"), row.flags);
    ASSERT_NE(s.widget("Button3").get("AP"), nullptr);
    EXPECT_TRUE(*s.widget("Button3").get("AP") == kept);
  }
  // A button holds no value: the script's is not applied, and said so.
  s.run("getField('Button3').value = 'x'");
  const Json info = call(s.session, "doc_info", s.args({}));
  EXPECT_NE(info.dump().find("a script set a value for Button3, which is a button and holds none"), std::string::npos)
      << info["warnings"];
}

TEST(ScriptFieldChanges, ColoursAreReadFromAndWrittenToTheField) {
  ScriptSession s;
  // A field without colours reads as transparent.
  call(s.session, "form_set_props", s.args({{"field", "A"}, {"appearance", {{"fill", "none"}}}}));
  EXPECT_EQ(s.run("getField('A').fillColor.toString()")["result"], "T");
  EXPECT_EQ(s.run("getField('A').textColor.toString()")["result"], "G,0");
  s.run("var f = getField('A'); f.fillColor = color.red; f.textColor = ['RGB', 0, 0, 1];");
  EXPECT_EQ(s.run("getField('A').fillColor.toString()")["result"], "RGB,1,0,0");
  EXPECT_EQ(s.run("getField('A').textColor.toString()")["result"], "RGB,0,0,1");
  // One grey level comes back as three equal RGB components.
  s.run("getField('A').fillColor = ['G', 0.5]");
  EXPECT_EQ(s.run("getField('A').fillColor.toString()")["result"], "RGB,0.5,0.5,0.5");

  s.run("getField('A').fillColor = color.red");
  // The relative path lands in the session's root, which is the scratch folder that s.dir /
  // "red.pdf" names below.
  call(s.session, "doc_save", s.args({{"path", "red.pdf"}, {"full", true}}));
  if (!testkit::tool_available("qpdf")) return;
  const auto run = testkit::run_tool({"qpdf", "--json", "--json-key=qpdf", (s.dir / "red.pdf").string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Json objects = Json::parse(run.out)["qpdf"][1];
  bool red = false;
  for (const auto& [key, object] : objects.items()) {
    // Stream objects have no "value" in qpdf's JSON; they give null here and are passed over.
    const Json value = object.value("value", Json());
    if (value.is_object() && value.value("/T", "") == "u:A") {
      red = value["/MK"]["/BG"] == Json({1, 0, 0}) &&
            value["/DA"].get<std::string>().find("0 0 1 rg") != std::string::npos;
    }
  }
  EXPECT_TRUE(red) << objects;
}

}  // namespace
}  // namespace vl::automation
