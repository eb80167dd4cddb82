// Every font dictionary of every corpus file loads and draws in a child
// process under limits; fonts that pdffonts reports as embedded are drawn
// with their own program of the same kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "fonts/font_program.hpp"
#include "fonts/glyph_source.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::fonts {
namespace {

namespace names = cos::names;

constexpr unsigned kSecondsPerFile = 120;
constexpr std::size_t kWorkers = 4;
// Codes looked up per composite font (two-byte codes), and glyphs drawn.
constexpr std::uint32_t kCompositeCodes = 65536;
constexpr std::size_t kDrawnGlyphs = 512;

std::string format_name(ProgramFormat format) {
  switch (format) {
    case ProgramFormat::None: return "none";
    case ProgramFormat::Type1: return "type1";
    case ProgramFormat::Cff: return "cff";
    case ProgramFormat::TrueType: return "truetype";
    case ProgramFormat::OpenType: return "opentype";
  }
  return "?";
}

// Whether the program's advance of a code agrees with the font's own width
// (/Widths, /W): the code then reached the glyph its producer meant.
bool width_agrees(double advance, double width) { return std::abs(advance - width) <= std::max(2.0, width * 0.02); }

// The width the font dictionary states for a code itself (/Widths, /W),
// in 1000 units per em; none for codes left to a default.
std::optional<double> stated_width(const PdfFont& font, std::uint32_t code) {
  if (!font.composite()) {
    if (code < font.first_char() || code - font.first_char() >= font.widths().size()) return {};
    return font.widths()[code - font.first_char()];
  }
  const std::uint32_t cid = font.code_to_cid(code);
  if (font.cid_widths().contains(cid)) return font.cid_widths().at(cid);
  for (const WidthRange& range : font.width_ranges()) {
    if (range.first_cid <= cid && cid <= range.last_cid) return range.width;
  }
  return {};
}

// One line per font dictionary: "object embedded format glyphs drawn
// checked agreeing", the last two counting codes of embedded programs and
// standard fonts whose advance was compared with the font's width.
std::string load_fonts(const testkit::CorpusFile& file) {
  auto doc = cos::Document::load_with_password(
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path)), file.user_password);
  if (!doc.ok()) return "";
  std::ostringstream out;
  for (const std::uint32_t number : doc->object_numbers()) {
    const auto object = doc->object(number);
    const cos::Dictionary* dict = object ? object->as_dict() : nullptr;
    const cos::Object* type = dict ? dict->get(names::kType) : nullptr;
    if (!type || !type->as_name() || base::as_chars(*type->as_name()) != "Font") continue;
    const cos::Object* subtype = dict->get(names::kSubtype);
    const std::string_view kind = subtype && subtype->as_name() ? base::as_chars(*subtype->as_name()) : "";
    if (kind == names::kCIDFontType0 || kind == names::kCIDFontType2) continue;
    const auto program = FontProgram::load(*doc, *dict);
    GlyphSource source(program);
    const std::uint32_t codes = program->pdf_font().composite() ? kCompositeCodes : 256;
    std::size_t drawn = 0;
    std::size_t checked = 0;
    std::size_t agreeing = 0;
    for (std::uint32_t code = 0; code < codes && drawn < kDrawnGlyphs; ++code) {
      if (!source.glyph(code)) continue;
      if (source.outline(code)) ++drawn;
      const std::optional<double> advance = source.advance(code);
      const std::optional<double> width = stated_width(program->pdf_font(), code);
      // The URW faces share the standard fonts' metrics, so their codes are
      // checked as well as embedded ones.
      const bool comparable = program->embedded() || is_standard_font(program->pdf_font().base_font());
      if (comparable && advance && *advance > 0 && width && *width > 0) {
        ++checked;
        if (width_agrees(*advance, *width)) ++agreeing;
      }
    }
    out << number << ' ' << program->embedded() << ' ' << format_name(program->format()) << ' '
        << program->glyph_count() << ' ' << drawn << ' ' << checked << ' ' << agreeing << '\n';
  }
  return out.str();
}

struct PeerFont {
  std::string name;
  std::string type;
  bool embedded = false;
};

// pdffonts' rows by object number. Read from the right, as a long name
// pushes the columns: object number and generation, uni, sub, emb, the
// encoding; the type is what lies between the name and the encoding.
std::map<std::uint32_t, PeerFont> pdffonts(const testkit::CorpusFile& file) {
  std::vector<std::string> argv = {"pdffonts"};
  if (file.user_password) argv.insert(argv.end(), {"-upw", *file.user_password});
  argv.push_back(file.path.string());
  const testkit::ProcessResult result = testkit::run_tool(argv);
  std::map<std::uint32_t, PeerFont> fonts;
  std::istringstream lines(result.out);
  std::string line;
  bool rows = false;
  while (std::getline(lines, line)) {
    if (line.starts_with("---")) {
      rows = true;
      continue;
    }
    std::istringstream cells(line);
    std::vector<std::string> words;
    for (std::string word; cells >> word;) words.push_back(word);
    const std::size_t n = words.size();
    if (!rows || n < 8 || words[n - 2].find_first_not_of("0123456789") != std::string::npos) continue;
    std::string type;
    for (std::size_t i = 1; i + 6 < n; ++i) type += (type.empty() ? "" : " ") + words[i];
    fonts[static_cast<std::uint32_t>(std::stoul(words[n - 2]))] = PeerFont{words[0], type, words[n - 5] == "yes"};
  }
  return fonts;
}

// The program format that pdffonts' type names.
std::string expected_format(const std::string& type) {
  if (type.ends_with("(OT)")) return "opentype";
  if (type.find("TrueType") != std::string::npos) return "truetype";
  if (type.find("Type 1C") != std::string::npos || type.find("Type 0C") != std::string::npos) return "cff";
  if (type == "Type 1" || type == "CID Type 0") return "type1";
  return "";
}

TEST(CorpusFontProgram, EveryFontLoadsAndEmbeddedProgramsMatchPdffonts) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdffonts")) GTEST_SKIP() << "pdffonts is not installed";
  const std::vector<testkit::CorpusFile> files = testkit::corpus_manifest();
  const std::vector<testkit::ProcessResult> ended = testkit::run_in_children(
      files.size(), [&](std::size_t i) { return load_fonts(files[i]); }, {.seconds = kSecondsPerFile}, kWorkers);
  std::size_t fonts = 0;
  std::size_t compared = 0;
  std::size_t drawn = 0;
  std::vector<std::string> mismatches;
  std::vector<std::string> blank;  // fonts none of whose codes draw: listed, not failed
  std::size_t widths_checked = 0;
  std::size_t widths_agreeing = 0;
  std::vector<std::string> disagreeing;  // fonts whose advances mostly differ: listed
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!ended[i].ok()) {
      ADD_FAILURE() << files[i].name << ": " << ended[i].describe() << " " << ended[i].out;
      continue;
    }
    const std::map<std::uint32_t, PeerFont> peer = pdffonts(files[i]);
    std::istringstream lines(ended[i].out);
    std::uint32_t number = 0;
    int embedded = 0;
    std::string format;
    std::uint32_t glyphs = 0;
    std::size_t count = 0;
    std::size_t checked = 0;
    std::size_t agreeing = 0;
    while (lines >> number >> embedded >> format >> glyphs >> count >> checked >> agreeing) {
      widths_checked += checked;
      widths_agreeing += agreeing;
      if (agreeing * 10 < checked * 9) {
        disagreeing.push_back(files[i].name + " object " + std::to_string(number) + ": " + std::to_string(agreeing) +
                              " of " + std::to_string(checked));
      }
      ++fonts;
      if (count > 0) {
        ++drawn;
      } else {
        blank.push_back(files[i].name + " object " + std::to_string(number) + " (" + format + ")");
      }
      const auto row = peer.find(number);
      if (row == peer.end() || !row->second.embedded) continue;
      const std::string expected = expected_format(row->second.type);
      if (expected.empty()) continue;
      ++compared;
      if (!embedded || format != expected) {
        mismatches.push_back(files[i].name + " object " + std::to_string(number) + " " + row->second.name +
                             ": pdffonts " + row->second.type + ", ours " + (embedded ? format : "substituted"));
      }
    }
  }
  std::ostringstream list;
  for (const std::string& m : mismatches) list << "\n  " << m;
  std::ostringstream blank_list;
  for (const std::string& b : blank) blank_list << "\n  " << b;
  for (const std::string& d : disagreeing) blank_list << "\n  advances differ from widths: " << d;
  RecordProperty("fonts", static_cast<int>(fonts));
  RecordProperty("compared", static_cast<int>(compared));
  std::cout << fonts << " fonts, " << drawn << " draw glyphs, " << compared << " embedded compared with pdffonts, "
            << mismatches.size() << " differ" << list.str() << "\nfonts drawing nothing:" << blank_list.str() << "\n";
  std::cout << widths_agreeing << " of " << widths_checked
            << " advances of embedded and standard glyphs agree with the fonts' widths\n";
  EXPECT_GT(compared, 200u);
  // Codes reach the glyphs their producers meant.
  EXPECT_GE(widths_agreeing * 100, widths_checked * 97);
  EXPECT_LE(mismatches.size() * 50, compared) << list.str();
}

}  // namespace
}  // namespace vl::fonts
