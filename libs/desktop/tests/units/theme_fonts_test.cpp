// The interface's font set: the families and their faces from Debian's
// font files, a missing or broken file falling back with a warning, the
// helpers' family and size, the fonts baked at the interface scale and
// rebuilt once per change of it, the characters texts show baked from the
// text-font library's faces, and the system face behind them all.
#include "desktop/theme_fonts.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "core/atlas_cache.hpp"
#include "desktop/core/app.hpp"
#include "desktop/fonts_ahead.hpp"
#include "desktop/shown_glyphs.hpp"
#include "desktop/system_fonts.hpp"
#include "desktop/units/units.hpp"
#include "fonts/installed_faces.hpp"
#include "fonts/script_faces.hpp"
#include "shell/test_shell.hpp"
#include "support/atlas_texels.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scoped_variable.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::desktop {
namespace {

using theme::Family;
using Faces = std::vector<std::string>;

const std::filesystem::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool debian_fonts_present() {
  const theme::FontFiles files = theme::debian_font_files();
  for (const auto* path : {&files.regular, &files.medium, &files.semibold, &files.monospace}) {
    if (!std::filesystem::exists(*path)) return false;
  }
  return std::filesystem::exists(kDejaVu);
}

// The warnings logged while it lives.
class Warnings {
 public:
  Warnings() {
    base::log::set_sink([this](base::log::Level level, std::string_view, std::string_view message) {
      if (level == base::log::Level::Warn) seen_.emplace_back(message);
    });
  }
  ~Warnings() { base::log::set_sink({}); }
  const std::vector<std::string>& seen() const { return seen_; }

 private:
  std::vector<std::string> seen_;
};

// One frame with nothing but a window, so that the shell builds and
// uploads the fonts as it does for the program.
class Blank : public shell::Application {
 public:
  void frame(shell::Context&) override {
    ImGui::Begin("blank");
    ImGui::TextUnformatted("text");
    ImGui::End();
  }
};

void draw_frame(shell::TestShell& shell, shell::Application& app) {
  shell.request_repaint();
  shell.pump_until_idle(app);
}

std::string first_face(const theme::Font& font) { return font.face->ConfigData[0].Name; }

float advance(const theme::Font& font, char32_t c) {
  const ImFontGlyph* glyph = font.face->FindGlyphNoFallback(static_cast<ImWchar>(c));
  return glyph ? glyph->AdvanceX : 0;
}

TEST(ThemeFonts, EveryFamilyFromItsOwnFaceWithTheSystemFaceLast) {
  if (!debian_fonts_present()) GTEST_SKIP() << "fonts-inter, fonts-jetbrains-mono or fonts-dejavu-core missing";
  shell::TestShell shell;
  Blank app;
  Warnings warnings;
  theme::install_fonts(theme::debian_font_files(), system_fonts::load_font_file(kDejaVu, U'\u0627'));
  draw_frame(shell, app);
  EXPECT_TRUE(warnings.seen().empty());
  EXPECT_EQ(theme::family_faces(Family::Proportional), (Faces{"Inter", "system-fallback"}));
  EXPECT_EQ(theme::family_faces(Family::Medium), (Faces{"Inter-Medium", "Inter", "system-fallback"}));
  EXPECT_EQ(theme::family_faces(Family::Semibold), (Faces{"Inter-SemiBold", "Inter", "system-fallback"}));
  EXPECT_EQ(theme::family_faces(Family::Monospace), (Faces{"JetBrainsMono", "system-fallback"}));

  const theme::Font regular = theme::proportional(13);
  const theme::Font medium = theme::medium(13);
  const theme::Font semibold = theme::semibold(13);
  const theme::Font mono = theme::font(Family::Monospace, 13);
  EXPECT_EQ(first_face(regular), "Inter");
  EXPECT_EQ(first_face(medium), "Inter-Medium");
  EXPECT_EQ(first_face(semibold), "Inter-SemiBold");
  EXPECT_EQ(first_face(mono), "JetBrainsMono");
  // The toolkit draws with the proportional family unless told otherwise.
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0], regular.face);
  // Heavier faces are wider; the monospaced one gives every letter one width.
  EXPECT_LT(advance(regular, 'W'), advance(medium, 'W'));
  EXPECT_LT(advance(medium, 'W'), advance(semibold, 'W'));
  EXPECT_EQ(advance(mono, 'i'), advance(mono, 'W'));
  // Arabic letters and the joined forms the catalogue's shaped texts use
  // come from the system face, in every family; CJK waits for a text.
  for (const theme::Font& font : {regular, medium, semibold, mono}) {
    for (const char32_t c : {U'\u0627', U'\uFE8E', U'\uFEDF'}) {
      EXPECT_GT(advance(font, c), 0) << first_face(font) << " lacks U+" << std::hex << static_cast<int>(c);
    }
    EXPECT_EQ(advance(font, U'\u65E5'), 0) << first_face(font);  // until a text shows it
    EXPECT_GT(advance(font, U'\u2026'), 0) << first_face(font);  // the ellipsis of cut texts
    EXPECT_GT(advance(font, U'\u2713'), 0) << first_face(font);  // the check mark of hints
  }
}

// The face of the table that glyphs shown beyond a family's own faces
// come from: the one between the family's own and the system face.
const fonts::Face* table_face_of(Family family) {
  const Faces faces = theme::family_faces(family);
  if (faces.size() < 3) return nullptr;
  for (const fonts::Face& face : fonts::faces()) {
    if (fonts::face_name(face) == faces[faces.size() - 2]) return &face;
  }
  return nullptr;
}

// A text in Japanese shown anywhere (here a notice) has its characters
// baked from the first face that has them, once, into every family, each
// face at the family's em, so that ideographs of two faces are as wide;
// one that no face has is looked for once and stays undrawn. A zh-hans
// interface takes them from a Simplified Chinese face instead.
TEST(ThemeFonts, CharactersATextShowsAreBakedFromTheFirstFaceThatHasThem) {
  if (!debian_fonts_present()) GTEST_SKIP() << "fonts-inter, fonts-jetbrains-mono or fonts-dejavu-core missing";
  if (fonts::cjk_faces(false).empty()) GTEST_SKIP() << "the text-font library holds no CJK face";
  shell::TestShell shell;
  App app{register_units};
  draw_frame(shell, app);
  const std::uint64_t builds = theme::font_builds();
  // "Japanese", a Simplified Chinese character the Japanese faces before
  // Noto's lack, and an unassigned character.
  app.ctx().notices().show("\u65E5\u672C\u8A9E \u7B80 \u0378");
  draw_frame(shell, app);
  EXPECT_EQ(theme::font_builds(), builds + 1);
  for (const Family family : {Family::Proportional, Family::Medium, Family::Semibold, Family::Monospace}) {
    const theme::Font font = theme::font(family, 13);
    for (const char32_t c : {U'\u65E5', U'\u672C', U'\u8A9E', U'\u7B80'}) {
      EXPECT_GT(advance(font, c), 0) << first_face(font) << " lacks U+" << std::hex << static_cast<int>(c);
    }
    EXPECT_NEAR(advance(font, U'\u7B80'), advance(font, U'\u65E5'), 0.5) << first_face(font);
    EXPECT_EQ(advance(font, U'\u0378'), 0);
    const fonts::Face* table = table_face_of(family);
    ASSERT_NE(table, nullptr) << first_face(font);
    EXPECT_TRUE(table->lists("Jpan")) << fonts::face_name(*table);
    EXPECT_EQ(theme::family_faces(family).back(), "system-fallback");
  }
  // Shown again, nothing is baked or looked for again.
  for (int frame = 0; frame < 3; ++frame) draw_frame(shell, app);
  EXPECT_EQ(theme::font_builds(), builds + 1);

  ASSERT_TRUE(app.apply_setting_override("language", "zh-hans").ok());
  draw_frame(shell, app);
  EXPECT_EQ(theme::font_builds(), builds + 2);
  const fonts::Face* table = table_face_of(Family::Proportional);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->lists("Hans"), fonts::cjk_faces(true).front()->lists("Hans")) << fonts::face_name(*table);
  EXPECT_GT(advance(theme::proportional(13), U'\u65E5'), 0);
}

// A chosen language has every character of its catalog baked, also those
// of texts painted straight onto a draw list, which no widget holds.
TEST(ThemeFonts, AChosenLanguageBakesTheCharactersOfAllItsTexts) {
  if (!debian_fonts_present()) GTEST_SKIP() << "fonts-inter, fonts-jetbrains-mono or fonts-dejavu-core missing";
  if (fonts::cjk_faces(false).empty()) GTEST_SKIP() << "the text-font library holds no CJK face";
  shell::TestShell shell;
  App app{register_units};
  ASSERT_TRUE(app.apply_setting_override("language", "ja").ok());
  for (int frame = 0; frame < 3; ++frame) draw_frame(shell, app);
  // From "Use now" on the home page's tool tiles, and from a dialog not open.
  for (const Family family : {Family::Proportional, Family::Semibold}) {
    const theme::Font font = theme::font(family, 13);
    for (const char32_t c : {U'\u4ECA', U'\u3050', U'\u58A8'}) {
      EXPECT_GT(advance(font, c), 0) << first_face(font) << " lacks U+" << std::hex << static_cast<int>(c);
    }
  }
}

// Characters no face of the program has (Thai) come from the installed
// font fontconfig chooses for them, in every family, before the system face.
TEST(ThemeFonts, CharactersNoFaceOfTheProgramHasComeFromAnInstalledFont) {
  if (!debian_fonts_present()) GTEST_SKIP() << "fonts-inter, fonts-jetbrains-mono or fonts-dejavu-core missing";
  const std::u32string thai = U"\u0E44\u0E17\u0E22";
  const fonts::FaceChoice choice = fonts::choose_installed_faces(thai);
  if (choice.faces.size() != 1) GTEST_SKIP() << "fontconfig has no single face for Thai";
  shell::TestShell shell;
  App app{register_units};
  draw_frame(shell, app);
  app.ctx().notices().show("\u0E44\u0E17\u0E22");  // "Thai"
  draw_frame(shell, app);
  for (const Family family : {Family::Proportional, Family::Medium, Family::Semibold, Family::Monospace}) {
    const theme::Font font = theme::font(family, 13);
    for (const char32_t c : thai) EXPECT_GT(advance(font, c), 0) << first_face(font);
    const Faces faces = theme::family_faces(family);
    ASSERT_GE(faces.size(), 2u);
    EXPECT_EQ(faces[faces.size() - 2], choice.faces.front().family);
    EXPECT_EQ(faces.back(), "system-fallback");
  }
}

// The glyph ids hb-shape gives for the text in the font file; with
// fallback, the face's own glyphs of its characters, unshaped.
std::vector<std::uint32_t> hb_shape_ids(const std::filesystem::path& font, const std::string& text, bool fallback) {
  std::vector<std::string> argv{"hb-shape", "--no-glyph-names", "--no-positions", "--no-clusters"};
  if (fallback) argv.emplace_back("--shapers=fallback");
  argv.push_back(font.string());
  argv.push_back(text);
  const testkit::ProcessResult run = testkit::run_tool(argv, {.seconds = 30});
  std::vector<std::uint32_t> ids;
  std::string number;
  for (const char c : run.out) {
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (!number.empty()) {
      ids.push_back(static_cast<std::uint32_t>(std::stoul(number)));
      number.clear();
    }
  }
  return ids;
}

// A Telugu interface draws its texts shaped: a run is drawn in the glyphs
// HarfBuzz's own shaper (hb-shape) gives for it, not the characters' own
// glyphs one after another, baked into every family; Latin text is drawn
// as it is. The catalog's runs are shaped when the language is chosen.
TEST(ThemeFonts, TeluguRunsAreDrawnInTheGlyphsHarfBuzzShapesThemInto) {
  if (!debian_fonts_present()) GTEST_SKIP() << "fonts-inter, fonts-jetbrains-mono or fonts-dejavu-core missing";
  if (fonts::telugu_faces().empty()) GTEST_SKIP() << "the text-font library holds no Telugu face";
  if (!testkit::tool_available("hb-shape")) GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
  testkit::ScratchDir scratch;
  const fonts::Face& face = *fonts::telugu_faces().front();
  const std::filesystem::path file = scratch / "telugu.ttf";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(face.data().data()), static_cast<std::streamsize>(face.data().size()));
  }
  shell::TestShell shell;
  App app{register_units};
  ASSERT_TRUE(app.apply_setting_override("language", "te").ok());
  for (int frame = 0; frame < 3; ++frame) draw_frame(shell, app);
  // "Preferences" and "Print" in the catalog.
  for (const std::string run : {"ప్రాధాన్యతలు", "ముద్రించు"}) {
    SCOPED_TRACE(run);
    const std::vector<std::uint32_t> shaped = hb_shape_ids(file, run, false);
    ASSERT_FALSE(shaped.empty());
    EXPECT_NE(shaped, hb_shape_ids(file, run, true));
    EXPECT_EQ(theme::shaped_glyph_ids(run), shaped);
    const std::string drawn = theme::shaped_for_drawing(run);
    EXPECT_NE(drawn, run);
    for (const Family family : {Family::Proportional, Family::Medium, Family::Semibold, Family::Monospace}) {
      const theme::Font font = theme::font(family, 13);
      std::size_t glyphs = 0;
      for (std::size_t at = 0; at < drawn.size(); ++glyphs) {
        const char32_t c = base::utf8::next_char(drawn, at);
        EXPECT_NE(font.face->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << first_face(font);
      }
      EXPECT_EQ(glyphs, shaped.size());
    }
  }
  EXPECT_EQ(theme::shaped_for_drawing("File été 日"), "File été 日");
}

// What a context's fonts look like once a frame uploaded them: the
// families' faces, the atlas's size and where and how wide some glyphs
// are, for each size baked.
struct FontSet {
  std::vector<Faces> families;
  int atlas_width = 0;
  int atlas_height = 0;
  std::vector<std::array<float, 4>> glyphs;  // advance, u0, v0, font size
  bool operator==(const FontSet&) const = default;
};

FontSet font_set() {
  FontSet set;
  for (const Family family : {Family::Proportional, Family::Medium, Family::Semibold, Family::Monospace}) {
    set.families.push_back(theme::family_faces(family));
  }
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  set.atlas_width = atlas.TexWidth;
  set.atlas_height = atlas.TexHeight;
  for (const ImFont* font : atlas.Fonts) {
    for (const char32_t c : {U'W', U'\u0416', U'\u0627', U'\u2026'}) {
      const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
      set.glyphs.push_back(
          {glyph ? glyph->AdvanceX : -1, glyph ? glyph->U0 : -1, glyph ? glyph->V0 : -1, font->FontSize * font->Scale});
    }
  }
  return set;
}

// The program bakes Debian's faces on a worker while the window comes up
// and starts the window's toolkit context with that atlas: the context
// then has the very fonts it would have baked itself, baked once. At
// another scale it bakes its own from the faces read; with nothing made
// ahead there is nothing to take.
TEST(ThemeFonts, FontsMadeAheadAreTheFontsBakedInPlace) {
  if (!debian_fonts_present()) GTEST_SKIP() << "fonts-inter, fonts-jetbrains-mono or fonts-dejavu-core missing";
  EXPECT_EQ(theme::take_fonts_ahead(), nullptr);
  FontSet in_place;
  {
    shell::TestShell shell;
    Blank app;
    theme::install_fonts(theme::debian_font_files(), system_fonts::system_fallback_font());
    draw_frame(shell, app);
    in_place = font_set();
  }
  ASSERT_EQ(in_place.families[0].front(), "Inter");
  const struct {
    const char* name;
    float factor;
    float font_size;  // of the first font baked
  } rows[] = {{"default scale: adopted", 1.0f, 13}, {"larger scale: baked anew", 1.5f, 19.5f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    theme::make_fonts_ahead();
    ImFontAtlas* ahead = theme::take_fonts_ahead();
    ASSERT_NE(ahead, nullptr);
    shell::TestShell shell({1440, 920}, 1, ahead);
    Blank app;
    EXPECT_EQ(ImGui::GetIO().Fonts, ahead);
    theme::build_fonts(row.factor);
    draw_frame(shell, app);
    EXPECT_EQ(theme::font_builds(), 1u);
    EXPECT_EQ(shell.font_uploads(), 1);
    const FontSet made = font_set();
    EXPECT_EQ(made.families, in_place.families);
    ASSERT_FALSE(made.glyphs.empty());
    EXPECT_EQ(made.glyphs[0][3], row.font_size);
    if (row.factor == 1.0f) {
      EXPECT_EQ(made, in_place);
    }
  }
  // A window that took them and ended before its first frame: the next
  // one is given nothing and bakes the faces read into its own atlas.
  theme::make_fonts_ahead();
  { shell::TestShell gone({1440, 920}, 1, theme::take_fonts_ahead()); }
  EXPECT_EQ(theme::take_fonts_ahead(), nullptr);
  shell::TestShell shell;
  Blank app;
  theme::build_fonts(1.0f);
  draw_frame(shell, app);
  EXPECT_EQ(theme::font_builds(), 1u);
  EXPECT_EQ(font_set(), in_place);
}

// The atlas made ahead with a cache folder: the texels and glyphs it was
// given, to compare.
struct MadeAhead {
  test::Picture picture;
  std::vector<float> glyphs;  // each font's size, then its glyphs' advances and corners
  bool operator==(const MadeAhead&) const = default;
};

MadeAhead made_ahead(const std::filesystem::path& cache) {
  theme::make_fonts_ahead(cache);
  ImFontAtlas* atlas = theme::take_fonts_ahead();
  MadeAhead made;
  if (atlas == nullptr) return made;
  made.picture = test::picture_of(*atlas);
  for (const ImFont* font : atlas->Fonts) {
    made.glyphs.push_back(font->FontSize);
    for (const ImFontGlyph& g : font->Glyphs)
      made.glyphs.insert(made.glyphs.end(), {g.AdvanceX, g.X0, g.Y1, g.U0, g.V1});
  }
  // Taken by the window's first frame.
  shell::TestShell shell({1440, 920}, 1, atlas);
  Blank app;
  theme::build_fonts(1.0f);
  draw_frame(shell, app);
  theme::wait_for_kept_fonts();
  return made;
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A start keeps the atlas it baked; the next takes it as it was kept, and
// one whose file was damaged, or made from other faces, bakes it anew and
// keeps that instead.
TEST(ThemeFonts, TheAtlasMadeAheadIsKeptAndOnlyASoundOneIsTaken) {
  if (!debian_fonts_present()) GTEST_SKIP() << "fonts-inter, fonts-jetbrains-mono or fonts-dejavu-core missing";
  testkit::ScratchDir dir;
  const std::filesystem::path cache = dir / "vellarin";
  const std::filesystem::path kept = theme::kept_atlas_path(cache);
  const MadeAhead baked = made_ahead(cache);
  ASSERT_GT(baked.picture.width, 0);
  const std::string first = file_bytes(kept);
  ASSERT_FALSE(first.empty());
  const std::string identity = theme::file_identity(kept);

  EXPECT_EQ(made_ahead(cache), baked);
  EXPECT_EQ(theme::file_identity(kept), identity) << "taken, not written again";

  ImFontAtlas other;
  other.AddFontDefault();
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  other.GetTexDataAsAlpha8(&pixels, &width, &height);
  std::string damaged = first;
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0xFF);
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {{"damaged", damaged}, {"made from other faces", theme::atlas_bytes(other, "the built-in face\n")}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(testkit::write_file(kept, base::as_bytes(row.bytes)));
    EXPECT_EQ(made_ahead(cache), baked);
    EXPECT_EQ(file_bytes(kept), first);
  }
}

TEST(ThemeFonts, AFileWithoutAFaceIsLoggedAndItsFamilyFallsBack) {
  if (!debian_fonts_present()) GTEST_SKIP() << "fonts-inter, fonts-jetbrains-mono or fonts-dejavu-core missing";
  testkit::ScratchDir dir;
  std::ofstream(dir / "JetBrainsMono-Regular.ttf") << "not a font";
  theme::FontFiles files = theme::debian_font_files();
  files.semibold = dir / "Inter-SemiBold.otf";  // no such file
  files.monospace = dir / "JetBrainsMono-Regular.ttf";

  shell::TestShell shell;
  Blank app;
  Warnings warnings;
  theme::install_fonts(files, std::nullopt);
  draw_frame(shell, app);
  ASSERT_EQ(warnings.seen().size(), 2u);
  EXPECT_NE(warnings.seen()[0].find(files.semibold.string()), std::string::npos) << warnings.seen()[0];
  EXPECT_NE(warnings.seen()[1].find(files.monospace.string()), std::string::npos) << warnings.seen()[1];
  EXPECT_EQ(theme::family_faces(Family::Semibold), (Faces{"Inter"}));
  EXPECT_EQ(theme::family_faces(Family::Monospace), (Faces{"built-in"}));
  EXPECT_EQ(theme::family_faces(Family::Medium), (Faces{"Inter-Medium", "Inter"}));
  EXPECT_EQ(first_face(theme::semibold(18)), "Inter");
  EXPECT_EQ(std::string(first_face(theme::font(Family::Monospace, 13))).rfind("built-in", 0), 0u);
  // Without a system face Arabic stays undrawn.
  EXPECT_EQ(advance(theme::proportional(13), U'\u0627'), 0);
}

TEST(ThemeFonts, NoFaceAtAllStartsWithTheBuiltInFont) {
  testkit::ScratchDir dir;
  const theme::FontFiles none{dir / "a.otf", dir / "b.otf", dir / "c.otf", dir / "d.ttf", dir / "e.ttf"};
  shell::TestShell shell;
  App app{register_units};
  Warnings warnings;
  theme::install_fonts(none, std::nullopt);
  draw_frame(shell, app);
  ASSERT_EQ(warnings.seen().size(), 5u);
  EXPECT_NE(warnings.seen()[4].find("icon font not found at " + (dir / "e.ttf").string()), std::string::npos);
  // The text-font library's faces may follow, for characters the window
  // showed beyond the toolkit's Latin ("…" of a cut text).
  for (const Family family : {Family::Proportional, Family::Medium, Family::Semibold, Family::Monospace}) {
    const Faces faces = theme::family_faces(family);
    ASSERT_FALSE(faces.empty());
    EXPECT_EQ(faces.front(), "built-in");
    for (std::size_t i = 1; i < faces.size(); ++i) {
      EXPECT_TRUE(std::any_of(fonts::faces().begin(), fonts::faces().end(), [&](const fonts::Face& face) {
        return fonts::face_name(face) == faces[i];
      })) << faces[i];
    }
  }
  EXPECT_GT(advance(theme::semibold(18), 'A'), 0);
  EXPECT_FALSE(app.tree().nodes.empty());  // the window drew its widgets
}

TEST(ThemeFonts, HelpersGiveTheirFamilyAtTheSizeAndTheScale) {
  if (!debian_fonts_present()) GTEST_SKIP() << "fonts-inter, fonts-jetbrains-mono or fonts-dejavu-core missing";
  shell::TestShell shell;
  App app{register_units};
  const struct {
    theme::Font (*helper)(float);
    float points;
    const char* face;
    float baked;  // the size it is drawn from, at 100 %
  } rows[] = {
      {theme::proportional, 13, "Inter", 13},         {theme::proportional, 11, "Inter", 13},
      {theme::proportional, 17, "Inter", 13},         {theme::medium, 13.5f, "Inter-Medium", 13},
      {theme::medium, 18, "Inter-Medium", 13},        {theme::semibold, 10.5f, "Inter-SemiBold", 13},
      {theme::semibold, 13.5f, "Inter-SemiBold", 13}, {theme::semibold, 17, "Inter-SemiBold", 18},
      {theme::semibold, 18, "Inter-SemiBold", 18},
  };
  for (const float scale : {1.0f, 2.0f, 1.5f}) {
    ASSERT_TRUE(app.apply_setting_override("ui-scale", std::to_string(scale * 100)).ok());
    draw_frame(shell, app);
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.face) + " " + std::to_string(row.points) + " at " + std::to_string(scale));
      const theme::Font font = row.helper(row.points);
      ASSERT_NE(font.face, nullptr);
      EXPECT_EQ(first_face(font), row.face);
      EXPECT_FLOAT_EQ(font.size, row.points * scale);
      EXPECT_FLOAT_EQ(font.face->FontSize, row.baked * scale);
    }
  }
}

TEST(ThemeFonts, AtlasIsRebuiltOncePerScaleChange) {
  shell::TestShell shell;
  App app{register_units};
  draw_frame(shell, app);
  const int uploads = shell.font_uploads();
  const std::uint64_t builds = theme::font_builds();
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(builds, 1u);
  const auto small = shell.font_atlas_size();
  for (int frame = 0; frame < 5; ++frame) draw_frame(shell, app);
  EXPECT_EQ(shell.font_uploads(), uploads);

  ASSERT_TRUE(app.apply_setting_override("ui-scale", "300").ok());
  for (int frame = 0; frame < 5; ++frame) draw_frame(shell, app);
  EXPECT_EQ(shell.font_uploads(), uploads + 1);
  EXPECT_EQ(theme::font_builds(), builds + 1);
  const auto large = shell.font_atlas_size();
  EXPECT_GT(std::uint64_t{large.first} * large.second, std::uint64_t{small.first} * small.second);
  EXPECT_FLOAT_EQ(theme::proportional(13).face->FontSize, 39);
  // The same factor again changes nothing.
  ASSERT_TRUE(app.apply_setting_override("ui-scale", "300%").ok());
  for (int frame = 0; frame < 5; ++frame) draw_frame(shell, app);
  EXPECT_EQ(shell.font_uploads(), uploads + 1);
}

// The Open button's rectangle in window points.
std::array<float, 4> open_button(App& app) {
  for (const auto& [id, node] : app.tree().nodes) {
    if (node.role == "Button" && node.label == "Open" && node.rect) return *node.rect;
  }
  ADD_FAILURE() << "no Open button";
  return {};
}

TEST(ThemeFonts, DenseScreensGetGlyphsAtTheirPixelsAndTheSameLayout) {
  shell::TestShell plain;
  App plain_app{register_units};
  draw_frame(plain, plain_app);
  const std::array<float, 4> at_one = open_button(plain_app);

  shell::TestShell dense({1440, 920}, 2);
  App app{register_units};
  draw_frame(dense, app);
  EXPECT_EQ(dense.font_uploads(), 1);  // baked for the density from the first frame
  const theme::Font body = theme::proportional(13);
  EXPECT_FLOAT_EQ(body.size, 13);
  EXPECT_FLOAT_EQ(body.face->FontSize, 26);
  EXPECT_EQ(open_button(app), at_one);

  ASSERT_TRUE(app.apply_setting_override("ui-scale", "150").ok());
  draw_frame(dense, app);
  EXPECT_EQ(dense.font_uploads(), 2);
  EXPECT_FLOAT_EQ(theme::semibold(18).size, 27);
  EXPECT_FLOAT_EQ(theme::semibold(18).face->FontSize, 54);
}

TEST(SystemFonts, AFaceIsTakenOnlyWhenItHasTheCharacter) {
  if (!debian_fonts_present()) GTEST_SKIP() << "fonts-inter, fonts-jetbrains-mono or fonts-dejavu-core missing";
  const std::optional<system_fonts::FaceData> dejavu = system_fonts::load_font_file(kDejaVu, U'\u0627');
  ASSERT_TRUE(dejavu);
  EXPECT_EQ(dejavu->index, 0);
  EXPECT_EQ(dejavu->bytes->size(), std::filesystem::file_size(kDejaVu));
  EXPECT_TRUE(system_fonts::face_maps(dejavu->bytes->span(), 0, U'\u0627'));
  EXPECT_FALSE(system_fonts::face_maps(dejavu->bytes->span(), 1, U'\u0627'));  // one face only
  EXPECT_FALSE(system_fonts::face_maps(dejavu->bytes->span().first(11), 0, U'\u0627'));
  // Inter has no Arabic.
  EXPECT_FALSE(system_fonts::load_font_file(theme::debian_font_files().regular, U'\u0627'));
  EXPECT_TRUE(system_fonts::load_font_file(theme::debian_font_files().regular, U'A'));

  testkit::ScratchDir dir;
  EXPECT_FALSE(system_fonts::load_font_file(dir.path(), U'A'));  // a folder
  EXPECT_FALSE(system_fonts::load_font_file(dir / "none.ttf", U'A'));
  std::ofstream(dir / "short.ttf") << "ttcf";
  EXPECT_FALSE(system_fonts::load_font_file(dir / "short.ttf", U'A'));
  // Cut short, its tables run past the end of the file.
  const std::filesystem::path cut = dir / "cut.ttf";
  std::filesystem::copy_file(kDejaVu, cut);
  std::filesystem::resize_file(cut, std::filesystem::file_size(kDejaVu) / 2);
  EXPECT_FALSE(system_fonts::load_font_file(cut, U'\u0627'));
  // A collection header listing more faces than the file holds offsets for.
  std::ofstream(dir / "many.ttc", std::ios::binary) << std::string("ttcf\0\1\0\0\0\0\0\x10", 12);
  EXPECT_FALSE(system_fonts::load_font_file(dir / "many.ttc", U'A'));
  // The font followed by zeros up to the size limit, and one byte past it.
  for (const std::uintmax_t size : {system_fonts::kMaxFileSize, system_fonts::kMaxFileSize + 1}) {
    const std::filesystem::path padded = dir / ("padded" + std::to_string(size) + ".ttf");
    std::filesystem::copy_file(kDejaVu, padded);
    std::filesystem::resize_file(padded, size);
    EXPECT_EQ(system_fonts::load_font_file(padded, U'\u0627').has_value(), size == system_fonts::kMaxFileSize);
  }
}

TEST(SystemFonts, SearchSkippedOnlyWhenTheVariableIsZero) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core missing";
  for (const char* value : {"0", "1", "false", ""}) {
    const testkit::ScopedVariable variable("VELLARIN_SYSTEM_FONTS", value);
    EXPECT_EQ(system_fonts::load_system_fonts().has_value(), std::strcmp(value, "0") != 0) << value;
  }
}

}  // namespace
}  // namespace vl::desktop
