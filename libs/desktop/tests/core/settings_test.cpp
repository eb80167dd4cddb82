/*
 * Checks how the settings are turned into one JSON text and read back. Stored values end up in two
 * objects: most in Settings, but the date format, the JavaScript and modification-date switches
 * and the trusted certificates in engine::Engine, so saving and loading take both. Tests usually
 * begin with initial_settings on an empty environment, run a stored text through load_settings and
 * look at the pair. The round trip saves, loads into a second pair and saves again; the tables
 * feed in odd values to see whether they are clamped, dropped or replaced by the default.
 */
#include "desktop/settings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "engine/engine.hpp"
#include "memory_storage.hpp"
#include "platform/whole_file.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::desktop {
namespace {

// The map moves into the lambda, so the returned lookup owns its values and stays usable after the
// argument is gone. The return type is spelled out because the two returns differ, nullopt and a
// string.
Environment environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> std::optional<std::string> {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

// The default look of each comment tool, in the list's order.
std::string default_comment_styles() {
  const nlohmann::json red = {0.89, 0.13, 0.13}, blue = {0.0, 0.47, 0.84}, pencil = {0.0, 0.4, 0.87},
                       black = {0.0, 0.0, 0.0};
  // width is a double so that 2 is dumped as 2.0, the form in the record; an int would print as 2
  // and the texts would differ.
  const struct {
    const char* tool;
    nlohmann::json color;
    double width;
  } tools[] = {
      {"eraser", pencil, 2},
      {"replace", red, 1},
      {"attach", blue, 1},
      {"polygon", red, 2},
      {"polyline", red, 2},
      {"cloud", red, 2},
      {"callout", black, 1},
      {"caret", blue, 1},
      {"note", {1.0, 0.82, 0.0}, 1},
      {"freetext", black, 0},
      {"highlight", {1.0, 0.94, 0.0}, 1},
      {"underline", blue, 1},
      {"strikeout", red, 1},
      {"squiggly", {0.18, 0.62, 0.36}, 1},
      {"ink", pencil, 2},
      {"line", red, 2},
      {"arrow", red, 2},
      {"square", red, 2},
      {"circle", red, 2},
  };
  // A JSON array keeps the order of its elements, so the rows above must stand in the order the
  // program writes them. The members of each object are sorted by key when dumped, so their order
  // here does not matter.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& t : tools) {
    list.push_back({{"color", t.color},
                    {"fill", nullptr},
                    {"opacity", 1.0},
                    {"tool", std::string("comment.") + t.tool},
                    {"width", t.width}});
  }
  return list.dump();
}

// The record as the program saves it: core's members and its units' own.
std::string saved_by_the_program(const Settings& settings) {
  App app{register_units};
  app.settings() = settings;
  test::MemoryStorage storage;
  app.save(storage);
  return storage.get_string(kSettingsKey).value_or("");
}

TEST(Settings, FreshRecordWritesItsDefaultsInKeyOrderWithoutWhiteSpace) {
  const Settings settings = initial_settings(environment({}));
  // Built from default_layout at run time, so a change to the default workspace does not break
  // this test, only a change in how it is embedded.
  const std::string workspace = nlohmann::json(docking::to_json(docking::default_layout())).dump();
  // An unset optional is written as null and stays in the record. The author is Guest, since the
  // empty environment names no user.
  EXPECT_EQ(
      saved_by_the_program(settings),
      R"({"actions":[],"author":"Guest","autosave_enabled":true,"autosave_minutes":1,)"
      R"("combine_columns":{"order":["name","pages","size","modified","warnings"],"widths":null},"combine_view":"grid",)"
      R"("combine_zoom":1.0,"comment_styles":)" +
          default_comment_styles() +
          R"(,"comments_panel_closed":false,"custom_stamps":[],"date_format":"m/d/yyyy","date_language":null,)"
          R"("default_layout":"continuous","default_mode":"all","default_zoom":"fit-width","digital_ids":[],"docking":)" +
          workspace +
          R"(,"docking_left_open":true,"docking_right":null,"flatten_fill_sign":false,"highlight_fields":false,)"
          R"("initials":null,"javascript":true,"language":"auto","last_session":null,"page_cache_mib":64,)"
          R"("page_shadows_enabled":true,)"
          R"("pinned_folders":[],"recent":[],"recent_limit":12,"reopen_last_session":false,"signature":null,)"
          R"("signature_image":null,"signature_text":null,"theme":"Light","trusted":[],"ui_scale":null,)"
          R"("update_pdf_modification_date":true})");
}

// USER wins over the other two, and USERNAME and LOGNAME each serve when USER is unusable. The
// order between those two is left open here.
TEST(Settings, DefaultAuthorIsTheFirstUsableUserVariable) {
  const struct {
    std::map<std::string, std::string> variables;
    std::string author;
  } cases[] = {
      {{}, "Guest"},
      {{{"USER", "ada"}, {"USERNAME", "bob"}, {"LOGNAME", "cy"}}, "ada"},
      {{{"USER", "  "}, {"USERNAME", " bob "}}, " bob "},  // blank skipped, kept untrimmed
      {{{"USER", "\xff"}, {"LOGNAME", "cy"}}, "cy"},       // not UTF-8
      {{{"USER", ""}}, "Guest"},
  };
  for (const auto& c : cases) EXPECT_EQ(default_author(environment(c.variables)), c.author);
}

TEST(Settings, WrittenRecordReadsBackToTheSameText) {
  testkit::ScratchDir scratch;
  Settings settings = initial_settings(environment({}));
  engine::Engine engine;
  // The path is an existing folder on purpose: loading drops recent entries whose path is not
  // found, and the second save would then differ from the first.
  settings.recent = {{"a.pdf", scratch.path().string(), 3, 1200}};
  settings.recent_limit = 5;
  settings.theme = ThemePreference::Dark;
  settings.default_mode = Mode::Sign;
  settings.default_zoom = {1.25f, FitMode::None};
  settings.ui_scale = 1.1f;
  settings.docking.right_panel = RightPanel::Bookmarks;
  settings.docking.tools_open = false;
  ASSERT_TRUE(settings.docking.workspace.set_panel_visible(docking::Panel::Tools, false).ok());
  settings.pinned_folders = {"/srv/a", "/srv/b"};
  settings.combine_view = CombineView::List;
  settings.combine_zoom = 0.7f;
  settings.author = "Ada";
  settings.reopen_last_session = true;
  // Unlike a recent entry, a session file is not looked up on disk when read, so a made-up path
  // survives.
  settings.last_session = {{{"/srv/a/x.pdf", 3}}, std::string("/srv/a/x.pdf")};
  ASSERT_TRUE(engine.set_date_format("yyyy-mm-dd").ok());
  engine.set_javascript_enabled(false);
  const std::string text = save_settings(settings, engine);
  EXPECT_NE(text.find(R"("default_zoom":"125%")"), std::string::npos);
  // 1.1f is slightly above 1.1. The comma in the expected text demands the short decimal, where
  // the widened float would print more digits.
  EXPECT_NE(text.find(R"("ui_scale":1.1,)"), std::string::npos);
  EXPECT_NE(text.find(R"("last_session":{"active":"/srv/a/x.pdf","files":[{"page":3,"path":"/srv/a/x.pdf"}]})"),
            std::string::npos);
  EXPECT_NE(text.find(R"("recent":[{"name":"a.pdf","pages":3,"path":)"), std::string::npos);

  Settings read = initial_settings(environment({}));
  engine::Engine read_engine;
  load_settings(read, read_engine, text);
  EXPECT_EQ(save_settings(read, read_engine), text);
  EXPECT_EQ(read.docking.workspace, settings.docking.workspace);
  EXPECT_FALSE(read.docking.tools_open);
}

// The stored workspace comes back when it passes its check, and decides the
// tools panel unless the record says; a refused one leaves the default
// workspace, the tools panel open and no side panel.
TEST(Settings, StoredWorkspaceIsCheckedWithItsPanelFlags) {
  docking::Workspace no_tools = docking::default_layout();
  ASSERT_TRUE(no_tools.set_panel_visible(docking::Panel::Tools, false).ok());
  const nlohmann::json closed = docking::to_json(no_tools);
  // Reads, but fails the check: no document view.
  const docking::Workspace no_canvas{docking::dock::Layout{docking::dock::Node{docking::dock::Tabs{{"tools"}, 0}}, {}},
                                     {}};
  // Makes sure the workspace really is invalid; otherwise the case built on it would take the
  // accepting path.
  ASSERT_FALSE(no_canvas.validate().ok());
  // A refused docking value also discards the two flags next to it: 5, with docking_left_open
  // false and Pages, still gives an open tools panel and no right one. A missing docking value is
  // no refusal, so in the last case both flags count over the default workspace. In the third case
  // docking_left_open true overrides the closed panel in the workspace.
  const struct {
    nlohmann::json record;
    bool workspace_kept;  // else the default
    bool tools_open;
    std::optional<RightPanel> right;
  } cases[] = {
      {{{"docking", closed}}, true, false, std::nullopt},
      {{{"docking", closed}, {"docking_right", "Pages"}}, true, false, RightPanel::Pages},
      {{{"docking", closed}, {"docking_left_open", true}}, true, true, std::nullopt},
      {{{"docking", 5}, {"docking_left_open", false}, {"docking_right", "Pages"}}, false, true, std::nullopt},
      {{{"docking", {{"layout", {{"root", "x"}}}}}, {"docking_left_open", false}}, false, true, std::nullopt},
      {{{"docking", docking::to_json(no_canvas)}, {"docking_right", "Pages"}}, false, true, std::nullopt},
      {nlohmann::json::parse(R"({"docking":{"layout":{"root":{"Tabs":{"panels":["palette"],"active":0}}}}})"), false,
       true, std::nullopt},
      {{{"docking_left_open", false}, {"docking_right", "Fields"}}, false, false, RightPanel::Fields},
  };
  for (const auto& c : cases) {
    Settings settings = initial_settings(environment({}));
    engine::Engine engine;
    load_settings(settings, engine, c.record.dump());
    // In the third case the workspace still equals no_tools while tools_open is true: the flag is
    // held apart, and loading does not write it into the workspace.
    EXPECT_EQ(settings.docking.workspace, c.workspace_kept ? no_tools : docking::default_layout()) << c.record;
    EXPECT_EQ(settings.docking.tools_open, c.tools_open) << c.record;
    EXPECT_EQ(settings.docking.right_panel, c.right) << c.record;
  }
}

// One member changed in a stored record, and what a fresh state makes of it.
struct ReadCase {
  std::string stored;
  std::function<bool(const Settings&, const engine::Engine&)> holds;
};

// Out-of-range numbers meet one of two fates. Clamped: recent_limit 1000 to 100, autosave_minutes
// 500 to 99, combine_zoom 5 to 2. Replaced by the default: recent_limit -1 gives 12,
// page_cache_mib 8 gives 64, ui_scale 0.4 and 3.5 give none. Letter case matters for theme and
// docking_right, but not for default_zoom, default_layout and language.
TEST(Settings, StoredMembersAreReadTolerantly) {
  const std::string long_name(250, 'n');
  const ReadCase cases[] = {
      {R"({"recent_limit":1000})", [](const Settings& s, auto&) { return s.recent_limit == 100; }},
      {R"({"recent_limit":-1})", [](const Settings& s, auto&) { return s.recent_limit == 12; }},
      {R"({"recent_limit":"3"})", [](const Settings& s, auto&) { return s.recent_limit == 12; }},
      {R"({"autosave_minutes":0})", [](const Settings& s, auto&) { return s.autosave_minutes == 1; }},
      {R"({"autosave_minutes":500})", [](const Settings& s, auto&) { return s.autosave_minutes == 99; }},
      {R"({"autosave_minutes":2.5})", [](const Settings& s, auto&) { return s.autosave_minutes == 1; }},
      {R"({"ui_scale":0.4})", [](const Settings& s, auto&) { return !s.ui_scale; }},
      {R"({"ui_scale":3.5})", [](const Settings& s, auto&) { return !s.ui_scale; }},
      {R"({"ui_scale":1.25})", [](const Settings& s, auto&) { return s.ui_scale == 1.25f; }},
      {R"({"combine_zoom":5})", [](const Settings& s, auto&) { return s.combine_zoom == 2.0f; }},
      {R"({"combine_zoom":"big"})", [](const Settings& s, auto&) { return s.combine_zoom == 1.0f; }},
      {R"({"page_cache_mib":256})", [](const Settings& s, auto&) { return s.page_cache_mib == 256; }},
      {R"({"page_cache_mib":8})", [](const Settings& s, auto&) { return s.page_cache_mib == 64; }},
      {R"({"page_cache_mib":-5})", [](const Settings& s, auto&) { return s.page_cache_mib == 64; }},
      {R"({"page_cache_mib":"96"})", [](const Settings& s, auto&) { return s.page_cache_mib == 64; }},
      {R"({"default_zoom":"FIT-PAGE"})", [](const Settings& s, auto&) { return s.default_zoom.fit == FitMode::Page; }},
      {R"({"default_zoom":"150 %"})",
       [](const Settings& s, auto&) {
         // A blank before the percent sign is accepted, a second percent sign is not. The number
         // is a percentage, so 150 becomes 1.5.
         return s.default_zoom == DefaultZoom{1.5f, FitMode::None};
       }},
      {R"({"default_zoom":"150%%"})", [](const Settings& s, auto&) { return s.default_zoom == DefaultZoom{}; }},
      {R"({"default_zoom":"7"})", [](const Settings& s, auto&) { return s.default_zoom == DefaultZoom{}; }},
      {R"({"default_zoom":"6401"})", [](const Settings& s, auto&) { return s.default_zoom == DefaultZoom{}; }},
      {R"({"default_layout":"Two-Paged"})", [](const Settings& s, auto&) { return s.default_layout == "two-up"; }},
      {R"({"default_layout":"grid"})", [](const Settings& s, auto&) { return s.default_layout == "continuous"; }},
      {R"({"theme":"dark"})", [](const Settings& s, auto&) { return s.theme == ThemePreference::Light; }},
      {R"({"theme":"System"})", [](const Settings& s, auto&) { return s.theme == ThemePreference::System; }},
      {R"({"default_mode":"edit"})", [](const Settings& s, auto&) { return s.default_mode == Mode::Edit; }},
      {R"({"author":"   "})", [](const Settings& s, auto&) { return s.author == "Guest"; }},
      {R"({"author":"  Ada  "})", [](const Settings& s, auto&) { return s.author == "Ada"; }},
      {R"({"author":")" + long_name + R"("})",
       [](const Settings& s, auto&) { return s.author == std::string(200, 'n'); }},
      {R"({"language":"EN"})", [](const Settings& s, auto&) { return s.language == "en"; }},
      {R"({"language":"xx"})", [](const Settings& s, auto&) { return s.language == "auto"; }},
      {R"({"docking_right":"Pages"})",
       [](const Settings& s, auto&) { return s.docking.right_panel == RightPanel::Pages; }},
      {R"({"docking_right":"pages"})", [](const Settings& s, auto&) { return !s.docking.right_panel; }},
      {R"({"pinned_folders":["/a","/b","/c","/d","/e","/f","/g","/h","/i"]})",
       [](const Settings& s, auto&) { return s.pinned_folders.size() == 8 && s.pinned_folders.back() == "/h"; }},
      {R"({"pinned_folders":["/a/","rel",7,"/a"," /b "]})",
       [](const Settings& s, auto&) {
         // The ending slash of /a/ goes, so the later /a is a duplicate; rel is not absolute, 7 is
         // no string, and " /b " is trimmed.
         return s.pinned_folders == std::vector<std::string>{"/a", "/b"};
       }},
      {R"({"date_format":"qq"})", [](auto&, const engine::Engine& e) { return e.date_format() == "m/d/yyyy"; }},
      {R"({"date_format":"d.m.yyyy"})", [](auto&, const engine::Engine& e) { return e.date_format() == "d.m.yyyy"; }},
      {R"({"javascript":false,"update_pdf_modification_date":0})",
       [](auto&, const engine::Engine& e) { return !e.javascript_enabled() && e.update_mod_date(); }},
      {R"({"recent":[{"name":"x","path":"/no/such/file.pdf","pages":1,"size":2}]})",
       [](const Settings& s, auto&) { return s.recent.empty(); }},
      {R"({"recent":[["x","/","1","2"]]})", [](const Settings& s, auto&) { return s.recent.empty(); }},
      {R"({"recent":[["root","/",1,2]]})",
       [](const Settings& s, auto&) {
         // A recent entry may also be a sequence of name, path, pages and size. The last two must
         // be numbers: the case before, with "1" and "2" as strings, loses the entry.
         return s.recent == std::vector<RecentFile>{{"root", "/", 1, 2}};
       }},
      {R"({"last_session":[1]})", [](const Settings& s, auto&) { return s.last_session == LastSession{}; }},
      {R"({"last_session":{"files":[{"path":""},{"path":"/b"},{"path":"/c","page":-1},{"path":"/d","page":2.5},)"
       R"({"path":"/e","page":"3"},{"path":"/f","page":4},7],"active":""}})",
       [](const Settings& s, auto&) {
         // A file needs a non-empty path; a page that is negative, fractional or a string only
         // falls back to 0 and does not cost the file. The empty active text stays an empty
         // string, not nullopt.
         return s.last_session == LastSession{{{"/b", 0}, {"/c", 0}, {"/d", 0}, {"/e", 0}, {"/f", 4}}, std::string()};
       }},
      // Wrong types everywhere: every default stays.
      {R"({"theme":1,"autosave_enabled":"yes","recent":{},"docking_left_open":null,"author":[]})",
       [](const Settings& s, auto&) {
         return s.theme == ThemePreference::Light && s.autosave_enabled && s.recent.empty() && s.docking.tools_open &&
                s.author == "Guest";
       }},
  };
  for (const ReadCase& c : cases) {
    Settings settings = initial_settings(environment({}));
    engine::Engine engine;
    load_settings(settings, engine, c.stored);
    EXPECT_TRUE(c.holds(settings, engine)) << c.stored;
  }
}

TEST(Settings, TextThatIsNoObjectChangesNothing) {
  for (const std::string stored : {"not json", "", "[]", "12", "{}", R"({"theme":"Dark")"}) {
    Settings settings = initial_settings(environment({}));
    // This value and the scale below differ from the defaults, Light and none, so that a reset
    // would show.
    settings.theme = ThemePreference::Dark;
    settings.ui_scale = 2;
    engine::Engine engine;
    load_settings(settings, engine, stored);
    EXPECT_EQ(settings.theme, ThemePreference::Dark) << stored;
    // The interface scale is always replaced once the text parses.
    const bool parses = !nlohmann::json::parse(stored, nullptr, false).is_discarded();
    // "[]", "12" and "{}" parse, so the scale is cleared though nothing gives a new one; "not
    // json", the empty text and the unclosed object do not, so it stays 2. The false passed to
    // parse turns off exceptions: a failed parse comes back as a discarded value.
    EXPECT_EQ(settings.ui_scale.has_value(), !parses) << stored;
  }
}

// All twenty entries share the path /, which exists, so none is dropped for a missing file, and
// equal paths are not merged. With the default limit of 12, names 0 to 11 remain.
TEST(Settings, StoredRecentListIsCutToTheLimitKeepingItsOrder) {
  nlohmann::json recent = nlohmann::json::array();
  for (int i = 0; i < 20; ++i)
    recent.push_back({{"name", std::to_string(i)}, {"path", "/"}, {"pages", i}, {"size", 1}});
  Settings settings = initial_settings(environment({}));
  engine::Engine engine;
  load_settings(settings, engine, nlohmann::json{{"recent", recent}}.dump());
  ASSERT_EQ(settings.recent.size(), 12u);
  EXPECT_EQ(settings.recent.front().name, "0");
  EXPECT_EQ(settings.recent.back().name, "11");
}

TEST(Settings, TrustedCertificatesAreKeptAsPem) {
  // The certificate is made on the spot, so a machine without openssl skips the test and does not
  // fail it.
  if (!testkit::tool_available("openssl")) GTEST_SKIP() << "no openssl";
  testkit::ScratchDir scratch;
  const auto made = testkit::run_tool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                       "ec_paramgen_curve:P-256", "-nodes", "-subj", "/CN=Trusted Test", "-days", "2",
                                       "-keyout", (scratch / "k.pem").string(), "-out", (scratch / "c.pem").string()});
  ASSERT_TRUE(made.exited_with(0)) << made.describe() << made.err;
  auto pem = platform::read_whole_file(scratch / "c.pem");
  ASSERT_TRUE(pem.ok());
  const std::string certificate(base::as_chars(*pem.value()));
  Settings settings = initial_settings(environment({}));
  engine::Engine engine;
  // A string that is no certificate is skipped; the valid one is kept.
  load_settings(settings, engine, nlohmann::json{{"trusted", {"not a certificate", certificate}}}.dump());
  ASSERT_TRUE(engine.trusted_certificates());
  ASSERT_EQ(engine.trusted_certificates()->size(), 1u);
  EXPECT_EQ(engine.trusted_certificates()->front().display_name(), "Trusted Test");
  const nlohmann::json written = nlohmann::json::parse(save_settings(settings, engine));
  ASSERT_EQ(written["trusted"].size(), 1u);
  EXPECT_EQ(written["trusted"][0], engine.trusted_certificates()->front().to_pem());
  // A list holding anything but strings leaves the list as it was.
  load_settings(settings, engine, R"({"trusted":[1]})");
  // The list with a number in it is refused whole, whereas a string that is no certificate costs
  // just that element.
  EXPECT_EQ(engine.trusted_certificates()->size(), 1u);
}

TEST(Settings, DefaultZoomTextsAndLayoutKeys) {
  EXPECT_EQ(default_zoom_text({1.25f, FitMode::None}), "125%");
  // 0.125 is exact in binary, so 12.5 is a true tie and shows which way it is rounded.
  EXPECT_EQ(default_zoom_text({0.125f, FitMode::None}), "13%");  // halves away from zero
  EXPECT_EQ(default_zoom_text({2, FitMode::Page}), "fit-page");
  // Height is written as fit-width, and the scale of 2 is ignored once a fit is set.
  EXPECT_EQ(default_zoom_text({2, FitMode::Height}), "fit-width");
  EXPECT_EQ(read_layout_key(" SINGLE "), "single");
  EXPECT_EQ(read_layout_key("two-page"), "two-up");
  EXPECT_FALSE(read_layout_key("two up"));
  // A drive path stays as text, its root with its separator.
  EXPECT_EQ(normalize_pinned_folder("C:\\"), "C:\\");
  EXPECT_EQ(normalize_pinned_folder("C:\\Scans\\"), "C:\\Scans");
  // Without a separator after the colon, the path depends on the drive's current folder, so it is
  // not absolute.
  EXPECT_EQ(normalize_pinned_folder("C:Scans"), std::nullopt);
  EXPECT_EQ(normalize_pinned_folder("/"), "/");
  // The length 4 is needed: built from the literal alone, the string would end at the zero byte
  // and be the valid path /a.
  EXPECT_EQ(normalize_pinned_folder(std::string("/a\0b", 4)), std::nullopt);
}

TEST(Settings, StoredPinnedFoldersKeepTheFirstEightGoodOnes) {
  nlohmann::json value = nlohmann::json::array();
  value.push_back("/one/");
  value.push_back(7);
  value.push_back("/one");
  value.push_back("relative/path");
  // 4,101 characters, too long for a pinned folder.
  value.push_back("/" + std::string(4100, 'x'));
  value.push_back(nullptr);
  value.push_back("C:\\Scans\\");
  // Eleven more good folders. Refused elements do not count towards the eight: /one and C:\Scans
  // take two places, /f2 to /f7 the other six, and /f8 to /f12 fall off.
  for (int i = 2; i <= 12; ++i) value.push_back("/f" + std::to_string(i));
  Settings settings;
  engine::Engine engine;
  load_settings(settings, engine, nlohmann::json{{"pinned_folders", value}}.dump());
  EXPECT_EQ(settings.pinned_folders,
            (std::vector<std::string>{"/one", "C:\\Scans", "/f2", "/f3", "/f4", "/f5", "/f6", "/f7"}));
}

}  // namespace
}  // namespace vl::desktop
