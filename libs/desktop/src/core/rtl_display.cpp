#include "desktop/rtl_display.hpp"

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/utf8.hpp"
#include "unicode/ubidi.h"
#include "unicode/uchar.h"
#include "unicode/ushape.h"
#include "unicode/ustring.h"

namespace vl::desktop::widgets {
namespace {

struct BidiDeleter {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

// The combining vowel mark behind each of the presentation forms
// U+FE70..U+FE7F (U+FE73 and U+FE75 are not marks).
constexpr UChar kMarkOfForm[16] = {0x064B, 0x064B, 0x064C, 0,      0x064D, 0,      0x064E, 0x064E,
                                   0x064F, 0x064F, 0x0650, 0x0650, 0x0651, 0x0651, 0x0652, 0x0652};

// Letters joined into their contextual forms, lam with alef made one
// ligature (so the text can get shorter); false when ICU refuses it.
bool shape_arabic(std::vector<UChar>& units) {
  constexpr uint32_t kOptions = U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK;
  if (units.empty()) return true;
  const auto length = static_cast<int32_t>(units.size());
  UErrorCode status = U_ZERO_ERROR;
  const int32_t needed = u_shapeArabic(units.data(), length, nullptr, 0, kOptions, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
  std::vector<UChar> shaped(static_cast<std::size_t>(needed));
  status = U_ZERO_ERROR;
  const int32_t written = u_shapeArabic(units.data(), length, shaped.data(), needed, kOptions, &status);
  if (U_FAILURE(status)) return false;
  shaped.resize(static_cast<std::size_t>(written));
  // ICU turns the vowel marks into spacing forms too; they stay combining
  // marks, so they sit on their letter and stay after it when reordered.
  for (UChar& unit : shaped) {
    if (unit >= 0xFE70 && unit <= 0xFE7F && unit != 0xFE73 && unit != 0xFE75) unit = kMarkOfForm[unit - 0xFE70];
  }
  units = std::move(shaped);
  return true;
}

// One line in visual order; none when ICU refuses it.
std::optional<std::string> visual_line(std::string_view line) {
  if (line.empty()) return std::string();
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, line.data(), static_cast<int32_t>(line.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::vector<UChar> units(static_cast<std::size_t>(length));
  status = U_ZERO_ERROR;
  u_strFromUTF8(units.data(), length, &length, line.data(), static_cast<int32_t>(line.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;

  // The toolkit draws code points one by one, so Arabic letters must
  // arrive in their joined presentation forms, shaped in logical order.
  if (!shape_arabic(units)) return std::nullopt;
  length = static_cast<int32_t>(units.size());

  std::unique_ptr<UBiDi, BidiDeleter> bidi(ubidi_open());
  if (!bidi) return std::nullopt;
  ubidi_setPara(bidi.get(), units.data(), length, UBIDI_RTL, nullptr, &status);
  // Mirroring and mark reordering keep the length or shorten it (controls
  // removed), so the logical length is room enough.
  std::vector<UChar> visual(units.size() + 1);
  const int32_t written =
      ubidi_writeReordered(bidi.get(), visual.data(), static_cast<int32_t>(visual.size()),
                           UBIDI_DO_MIRRORING | UBIDI_KEEP_BASE_COMBINING | UBIDI_REMOVE_BIDI_CONTROLS, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return base::utf8::from_utf16(
      std::span(reinterpret_cast<const std::uint16_t*>(visual.data()), static_cast<std::size_t>(written)));
}

}  // namespace

bool has_rtl(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    switch (u_charDirection(static_cast<UChar32>(base::utf8::next_char(text, at)))) {
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
      case U_RIGHT_TO_LEFT_EMBEDDING:
      case U_RIGHT_TO_LEFT_OVERRIDE:
      case U_RIGHT_TO_LEFT_ISOLATE: return true;
      default: break;
    }
  }
  return false;
}

std::string rtl_display(std::string_view text) {
  if (!base::utf8::is_valid(text) || !has_rtl(text)) return std::string(text);
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::optional<std::string> line =
        visual_line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!line) return std::string(text);
    out += *line;
    if (end == std::string_view::npos) return out;
    out += '\n';
    start = end + 1;
  }
}

}  // namespace vl::desktop::widgets
