// One line of an added text item laid out in visual order: the bidi runs
// of the line, each cut into segments for the Arabic face (shaped into
// glyph clusters) and for the item's standard font.
#include <algorithm>
#include <memory>

#include "base/utf8.hpp"
#include "edit/added.hpp"
#include "fonts/arabic.hpp"
#include "unicode/ubidi.h"
#include "unicode/uchar.h"

namespace vl::edit::added {
namespace {

struct BidiDeleter {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

struct VisualRun {
  std::vector<char32_t> chars;  // in logical order
  bool rtl = false;
};

// The line's bidi runs, left to right, the controls left out. Without a
// bidi analysis (it fails only when out of memory) the line is one run in
// its paragraph's direction.
std::vector<VisualRun> visual_runs(std::string_view text, bool rtl) {
  const std::u32string chars = base::utf8::decode(text);
  std::vector<UChar> units;
  std::vector<std::size_t> char_of_unit;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const auto c = static_cast<UChar32>(chars[i]);
    if (U_IS_BMP(c)) {
      units.push_back(static_cast<UChar>(c));
    } else {
      units.push_back(U16_LEAD(c));
      units.push_back(U16_TRAIL(c));
      char_of_unit.push_back(i);
    }
    char_of_unit.push_back(i);
  }
  const auto keep = [](char32_t c) { return !is_bidi_control(c); };
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, BidiDeleter> bidi(ubidi_open());
  if (bidi) {
    ubidi_setPara(bidi.get(), units.data(), static_cast<int32_t>(units.size()), rtl ? 1 : 0, nullptr, &status);
  }
  const int32_t count = bidi && U_SUCCESS(status) ? ubidi_countRuns(bidi.get(), &status) : -1;
  std::vector<VisualRun> runs;
  if (count < 0 || U_FAILURE(status)) {
    VisualRun all{{}, rtl};
    std::copy_if(chars.begin(), chars.end(), std::back_inserter(all.chars), keep);
    runs.push_back(std::move(all));
    return runs;
  }
  for (int32_t r = 0; r < count; ++r) {
    int32_t start = 0;
    int32_t length = 0;
    const UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), r, &start, &length);
    VisualRun run{{}, direction == UBIDI_RTL};
    for (int32_t u = start; u < start + length; ++u) {
      const std::size_t c = char_of_unit[static_cast<std::size_t>(u)];
      // A surrogate pair's second unit names the same character.
      if (u > start && char_of_unit[static_cast<std::size_t>(u - 1)] == c) continue;
      if (keep(chars[c])) run.chars.push_back(chars[c]);
    }
    if (!run.chars.empty()) runs.push_back(std::move(run));
  }
  return runs;
}

bool in_arabic_face(char32_t c, bool rtl_run) {
  return is_arabic(c) || (rtl_run && !u_isalnum(static_cast<UChar32>(c)) && fonts::arabic::has_glyph(c));
}

std::string utf8_of(const std::vector<char32_t>& chars) {
  std::string out;
  for (const char32_t c : chars) base::utf8::append(out, c);
  return out;
}

std::string reversed(std::string_view text) {
  std::u32string chars = base::utf8::decode(text);
  std::reverse(chars.begin(), chars.end());
  std::string out;
  for (const char32_t c : chars) base::utf8::append(out, c);
  return out;
}

}  // namespace

Error arabic_font_error(fonts::script::OutlineError kind, std::string_view text) {
  switch (kind) {
    case fonts::script::OutlineError::NoFont:
      return Error::message(
          "Arabic text needs Vellarin's Arabic font, which this build doesn't include (to build it in, set "
          "LOOMKIT_FONTS_DIR to a loomkit-fonts checkout that has an Arab face)");
    case fonts::script::OutlineError::TooComplex:
      return Error::message("the Arabic font's glyphs for \"" + std::string(text) + "\" are too complex");
    case fonts::script::OutlineError::NoGlyph: break;
  }
  return Error::message("the Arabic font can't show \"" + std::string(text) + "\"");
}

double run_width(const Run& run, const TextItem& item) {
  if (const std::string* text = std::get_if<std::string>(&run)) {
    return standard_width(item.family, *text, item.size, item.bold);
  }
  double width = 0;
  for (const fonts::arabic::ShapedCluster& glyph : std::get<Glyphs>(run)) width += glyph.advance * item.size;
  return width;
}

base::Result<LaidOutLine, Error> layout_line(const TextItem& item, std::string_view text, bool rtl) {
  LaidOutLine line;
  if (text.empty()) return line;
  for (const VisualRun& run : visual_runs(text, rtl)) {
    std::vector<std::pair<bool, std::vector<char32_t>>> segments;
    for (const char32_t c : run.chars) {
      const bool arabic = in_arabic_face(c, run.rtl);
      if (segments.empty() || segments.back().first != arabic) segments.push_back({arabic, {}});
      segments.back().second.push_back(c);
    }
    if (run.rtl) std::reverse(segments.begin(), segments.end());
    for (auto& [arabic, chars] : segments) {
      if (arabic) {
        const std::string segment = utf8_of(chars);
        auto shaped = fonts::arabic::shape(segment, run.rtl);
        if (!shaped.ok()) return base::err(arabic_font_error(shaped.error(), segment));
        // A ligature of right-to-left text (lam-alef) stands for its
        // characters in page order, like the glyphs around it: readers
        // put a line's text back in reading order character by character.
        if (run.rtl) {
          for (fonts::arabic::ShapedCluster& cluster : *shaped) cluster.text = reversed(cluster.text);
        }
        line.runs.emplace_back(std::move(*shaped));
      } else if (run.rtl) {
        std::reverse(chars.begin(), chars.end());
        std::transform(chars.begin(), chars.end(), chars.begin(), mirror_bracket);
        line.runs.emplace_back(utf8_of(chars));
      } else {
        line.runs.emplace_back(utf8_of(chars));
      }
    }
  }
  for (const Run& run : line.runs) line.width += run_width(run, item);
  return line;
}

double measured_line_width(const TextItem& item, std::string_view text, bool rtl) {
  const auto line = layout_line(item, text, rtl);
  return line.ok() ? line->width : standard_width(item.family, text, item.size, item.bold);
}

}  // namespace vl::edit::added
