#include "text/line_bidi.hpp"

#include <algorithm>
#include <limits>
#include <memory>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "render/text/char_classes.hpp"
#include "unicode/ubidi.h"
#include "unicode/uchar.h"
#include "unicode/utf16.h"

namespace vl::render::text::detail {

namespace {

constexpr const char* kLogTarget = "vellarin::render::text";
constexpr std::size_t kMaxUnits = 65536;
// Owner of a UTF-16 unit that is a word space rather than part of a glyph.
constexpr std::size_t kSpace = std::numeric_limits<std::size_t>::max();

struct BidiDeleter {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

ReadingOrder as_drawn(const std::vector<bool>& space_before) {
  ReadingOrder out;
  out.order.resize(space_before.size());
  for (std::size_t i = 0; i < out.order.size(); ++i) out.order[i] = i;
  out.space_before = space_before;
  if (!out.space_before.empty()) out.space_before[0] = false;
  return out;
}

// The line's text left to right with the glyph (or kSpace) of every unit.
struct Units {
  std::vector<UChar> text;
  std::vector<std::size_t> owner;

  void push(UChar32 c, std::size_t glyph) {
    if (U_IS_BMP(c)) {
      text.push_back(static_cast<UChar>(c));
      owner.push_back(glyph);
    } else {
      text.push_back(U16_LEAD(c));
      text.push_back(U16_TRAIL(c));
      owner.insert(owner.end(), 2, glyph);
    }
  }
};

bool is_strong_rtl(UCharDirection d) { return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC; }

// The paragraph level: the first strong character sets it, and that one
// stands at the left end of a left-to-right line and the right end of a
// right-to-left one. When the two ends disagree the drawing cannot tell
// which end is first; the script most of the line is written in decides.
UBiDiLevel base_level(const std::vector<UChar>& text) {
  int left = 0;  // direction of the leftmost strong character: 1 rtl, -1 ltr
  int right = 0;
  std::size_t rtl = 0, ltr = 0;
  for (std::size_t at = 0; at < text.size();) {
    UChar32 c = 0;
    U16_NEXT(text.data(), at, text.size(), c);
    const UCharDirection d = u_charDirection(c);
    if (d != U_LEFT_TO_RIGHT && !is_strong_rtl(d)) continue;
    const int sign = d == U_LEFT_TO_RIGHT ? -1 : 1;
    if (left == 0) left = sign;
    right = sign;
    (sign > 0 ? rtl : ltr) += 1;
  }
  if (left == right) return left > 0 ? 1 : 0;
  return rtl > ltr ? 1 : 0;
}

}  // namespace

ReadingOrder reading_order(std::span<const std::string_view> texts, const std::vector<bool>& space_before) {
  if (std::none_of(texts.begin(), texts.end(), [](std::string_view t) { return has_rtl_char(t); })) {
    return as_drawn(space_before);
  }
  Units units;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0 && space_before[i]) units.push(U' ', kSpace);
    for (std::size_t at = 0; at < texts[i].size();)
      units.push(static_cast<UChar32>(base::utf8::next_char(texts[i], at)), i);
    if (units.text.size() > kMaxUnits) {
      VL_LOG(Warn, kLogTarget,
             "a right-to-left line of more than " << kMaxUnits << " characters is left in the order it is drawn in");
      return as_drawn(space_before);
    }
  }

  // The inverse of the algorithm: from the order of display to the order
  // of reading, so that reordering the result gives the line as drawn.
  const std::unique_ptr<UBiDi, BidiDeleter> bidi(ubidi_open());
  UErrorCode status = U_ZERO_ERROR;
  const auto length = static_cast<int32_t>(units.text.size());
  std::vector<int32_t> map(units.text.size());
  if (bidi) {
    ubidi_setReorderingMode(bidi.get(), UBIDI_REORDER_INVERSE_LIKE_DIRECT);
    ubidi_setPara(bidi.get(), units.text.data(), length, base_level(units.text), nullptr, &status);
    ubidi_getVisualMap(bidi.get(), map.data(), &status);
  }
  if (!bidi || U_FAILURE(status)) return as_drawn(space_before);

  // A glyph is read where its first unit is read; a space before the next
  // glyph read after it.
  ReadingOrder out;
  out.order.reserve(texts.size());
  out.space_before.reserve(texts.size());
  std::vector<bool> placed(texts.size(), false);
  bool space = false;
  for (const int32_t from : map) {
    if (from < 0) continue;
    const std::size_t glyph = units.owner[static_cast<std::size_t>(from)];
    if (glyph == kSpace) {
      space = true;
    } else if (!placed[glyph]) {
      placed[glyph] = true;
      out.space_before.push_back(space && !out.order.empty());
      out.order.push_back(glyph);
      space = false;
    }
  }
  return out;
}

}  // namespace vl::render::text::detail
