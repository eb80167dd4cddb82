// Fill & Sign: typed text, marks and dates land where `at` says, sized as
// Acrobat sizes them, one undo step each, readable by pdftotext once
// saved; the date settings change only together and only when valid.
#include <gtest/gtest.h>

#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// 2026-01-05 12:00 UTC, a Monday.
constexpr std::int64_t kMonday = 1767614400;

struct Fixture {
  testkit::ScratchDir folder;
  Session session;
  Json doc;
  Fixture() {
    EXPECT_TRUE(session.with_root(folder.path()).ok());
    session.engine().set_fixed_clock([] { return kMonday; });
    doc = test::open_pdf(session, test::numbered_pdf(1));
  }
  Json add(Json extra) {
    extra["doc"] = doc;
    extra["page"] = 1;
    return call(session, "fill_sign_add", extra);
  }
  std::string refused(Json extra) {
    extra["doc"] = doc;
    extra["page"] = 1;
    return refusal(session, "fill_sign_add", extra);
  }
  Json listed() { return call(session, "comment_list", {{"doc", doc}})["comments"]; }
};

TEST(FillSign, ItemsAreSizedAndPlacedAtTheirAnchor) {
  Fixture f;
  const std::string wide(200, 'W');
  const struct {
    Json args;
    const char* undo;
    const char* contents;
    Json rect;
  } cases[] = {
      // Text hangs from its top-left corner; an empty text gets the
      // narrowest box, a very wide one the widest.
      {{{"type", "text"}, {"at", {100, 100}}, {"text", ""}}, "Add text", "", {100, 100, 120, 118}},
      {{{"type", "text"}, {"at", {0, 300}}, {"text", wide}}, "Add text", wide.c_str(), {0, 300, 600, 318}},
      {{{"type", "check"}, {"at", {200, 200}}}, "Add checkmark", "", {194, 194, 206, 206}},
      {{{"type", "cross"}, {"at", {200, 250}}}, "Add cross", "", {194, 244, 206, 256}},
      {{{"type", "dot"}, {"at", {200, 300}}}, "Add dot", "", {194, 294, 206, 306}},
      {{{"type", "line"}, {"at", {200, 350}}}, "Add line", "", {182, 348, 218, 352}},
      {{{"type", "date"}, {"at", {300, 400}}, {"format", "dd.mm.yyyy"}}, "Add text", "05.01.2026", nullptr},
  };
  std::size_t added = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump().substr(0, 80));
    EXPECT_EQ(f.add(c.args)["undo"], c.undo);
    const Json listed = f.listed();
    ASSERT_EQ(listed.size(), ++added);
    Json got;
    for (const Json& entry : listed) {
      if (entry["index"] == added) got = entry;
    }
    ASSERT_TRUE(got.is_object());
    // An empty text is listed as none.
    EXPECT_EQ(got["contents"], *c.contents ? Json(c.contents) : Json(nullptr));
    EXPECT_EQ(got["author"], "Vellarin");
    if (!c.rect.is_null()) {
      EXPECT_EQ(got["rect"], c.rect);
    }
  }
  // An empty author stays empty: none is written.
  f.add({{"type", "text"}, {"at", {10, 500}}, {"text", "Hello Fill"}, {"author", ""}});
  for (const Json& entry : f.listed()) {
    if (entry["index"] == added + 1) {
      EXPECT_EQ(entry["author"], nullptr);
    }
  }

  call(f.session, "doc_save", {{"doc", f.doc}, {"path", "filled.pdf"}});
  if (testkit::tool_available("pdftotext")) {
    const auto text = testkit::run_tool({"pdftotext", (f.folder / "filled.pdf").string(), "-"});
    EXPECT_NE(text.out.find("Hello Fill"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("05.01.2026"), std::string::npos) << text.out;
  }
}

TEST(FillSign, RefusalsChangeNothing) {
  Fixture f;
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      {{{"type", "Check"}, {"at", {1, 1}}}, "unknown type Check"},
      {{{"type", "signature"}, {"at", {1, 1}}, {"text", "Ann"}}, "unknown type signature"},
      {{{"type", "text"}, {"at", {1, 1}}}, "missing argument text"},
      {{{"type", "text"}, {"at", {1}}, {"text", "a"}}, "at must be an array of 2 numbers"},
      {{{"type", "text"}, {"at", {1e39, 1}}, {"text", "a"}}, "at must be finite and within 10,000,000 points"},
      {{{"type", "date"}, {"at", {1, 1}}, {"language", "AUTO"}},
       "unknown date language AUTO (see fill_sign_date_format)"},
      {{{"type", "date"}, {"at", {1, 1}}, {"format", "yyyy-mmmmm"}},
       "`mmmmm` is not a date code; use m, mm, mmm or mmmm"},
      {{{"type", "date"}, {"at", {1, 1}}, {"format", "d mmmm yyyy"}, {"language", "ja"}},
       "\"5 1月 2026\" can't be written into the PDF yet: Fill & Sign text is Western European only (月); pick a "
       "numeric format such as dd.mm.yyyy"},
  };
  for (const auto& c : cases) EXPECT_EQ(f.refused(c.args), c.message) << c.args;
  EXPECT_TRUE(f.listed().empty());
  EXPECT_EQ(call(f.session, "doc_info", {{"doc", f.doc}})["undo"], nullptr);
}

TEST(FillSign, DateSettingsChangeTogetherOrNotAtAll) {
  Fixture f;
  const Json fresh = call(f.session, "fill_sign_date_format", Json::object());
  EXPECT_EQ(fresh["format"], "m/d/yyyy");
  EXPECT_EQ(fresh["language"], "auto");
  EXPECT_EQ(fresh["today"], "1/5/2026");
  EXPECT_EQ(fresh["unwritable"], "");
  EXPECT_EQ(fresh["presets"].size(), 12u);
  EXPECT_EQ(fresh["presets"][11], "dddd, mmmm d, yyyy");
  ASSERT_EQ(fresh["languages"].size(), 17u);
  EXPECT_EQ(fresh["languages"][6], Json::parse(R"({"code":"de","name":"Deutsch"})"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : fresh.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "language", "languages", "presets", "today", "unwritable"}));

  // A bad pattern leaves the language as it was too.
  EXPECT_EQ(refusal(f.session, "fill_sign_date_format", {{"format", "yyyy-mmmmm"}, {"language", "de"}}),
            "`mmmmm` is not a date code; use m, mm, mmm or mmmm");
  EXPECT_EQ(call(f.session, "fill_sign_date_format", Json::object())["language"], "auto");
  EXPECT_EQ(refusal(f.session, "fill_sign_date_format", {{"language", "xx"}}),
            "unknown date language xx (use one of en, ja, zh-hans, zh-hant, cs, pt-br, de, es, fr, ru, bg, te, hu, "
            "uk, it, ar, pl)");

  const Json german = call(f.session, "fill_sign_date_format", {{"format", " d mmmm yyyy "}, {"language", " De "}});
  EXPECT_EQ(german["format"], "d mmmm yyyy");
  EXPECT_EQ(german["language"], "de");
  EXPECT_EQ(german["today"], "5 Januar 2026");
  // The settings hold for later dates of the session.
  f.add({{"type", "date"}, {"at", {10, 10}}});
  EXPECT_EQ(f.listed()[0]["contents"], "5 Januar 2026");

  const Json japanese = call(f.session, "fill_sign_date_format", {{"language", "ja"}});
  EXPECT_EQ(japanese["unwritable"], "月");
  EXPECT_EQ(call(f.session, "fill_sign_date_format", {{"format", "dd.mm.yyyy"}})["unwritable"], "");
  EXPECT_EQ(call(f.session, "fill_sign_date_format", {{"language", "auto"}})["language"], "auto");
}

}  // namespace
}  // namespace vl::automation
