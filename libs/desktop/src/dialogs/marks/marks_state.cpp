/*
 * Holds the arithmetic and rules behind the marks dialog, with no drawing in it. The dialog asks
 * settings_complete whether OK may be pressed and build_edit for the edit; the preview worker uses
 * the same build_edit, so both follow one path from settings to marks. The remaining functions
 * give the sizes, colours and texts that the painted preview uses.
 */
#include "marks_state.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/content_edits.hpp"

namespace vl::desktop::marks_ui {
namespace {

constexpr double kPointsPerInch = 72;
// The fitted preview text: a character's width as a share of its size,
// and the sizes it is held to.
constexpr float kCharacterWidth = 0.55f;
constexpr float kFittedMin = 6;
constexpr float kFittedMax = 80;
constexpr float kSmallestText = 5;

std::optional<engine::PictureSource> picture_of(const MarksState& state) {
  // A chosen file stays in the state while another source is selected, so its presence alone does
  // not count.
  if (!state.source_is_file || !state.source_file) return std::nullopt;
  // The field counts pages from 1 and the engine from 0. Raising 0 to 1 first keeps the unsigned
  // subtraction from wrapping.
  return engine::PictureSource{state.source_file->name, state.source_file->bytes,
                               std::max<std::uint64_t>(state.source_page, 1) - 1};
}

}  // namespace

void MarksState::insert_page_number() {
  // Both indices are held to their last entry, so at() can't throw. The macro goes at the end of
  // the text, not at the caret.
  header_footer.texts.at(std::min(insert_target, header_footer.texts.size() - 1)) +=
      kPageFormats.at(std::min(page_format, kPageFormats.size() - 1));
}

void MarksState::insert_date() {
  header_footer.texts.at(std::min(insert_target, header_footer.texts.size() - 1)) +=
      kDateFormats.at(std::min(date_format, kDateFormats.size() - 1));
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // A non-space character exists by now, so the backward search finds one. For " ab " first is 1
  // and the last is 2, giving a length of 2.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

bool settings_complete(const MarksState& state, MarkKind kind) {
  switch (kind) {
    case MarkKind::HeaderFooter:
      return std::ranges::any_of(state.header_footer.texts,
                                 [](const std::string& text) { return !trimmed(text).empty(); });
    case MarkKind::Watermark:
      // Text left over from earlier does not make up for a missing file, and the other way round.
      return state.source_is_file ? state.source_file.has_value() : !trimmed(state.watermark.text).empty();
    // A plain colour needs nothing more to be complete.
    case MarkKind::Background: return !state.source_is_file || state.source_file.has_value();
  }
  return false;
}

engine::Edit build_edit(const MarksState& state, MarkKind kind, std::uint64_t page_count) {
  const std::vector<std::uint64_t> pages = range_pages(state.range, page_count);
  switch (kind) {
    case MarkKind::HeaderFooter: return engine::HeaderFooter{pages, state.header_footer, state.update};
    case MarkKind::Watermark: {
      // A copy, so the size the user chose survives in the state while fitting is on.
      edit::WatermarkOptions options = state.watermark;
      if (state.fit_to_page) options.font_size = 0;
      return engine::Watermark{pages, std::move(options), picture_of(state), state.update};
    }
    case MarkKind::Background: break;
  }
  return engine::Background{pages, state.background, picture_of(state), state.update};
}

engine::Edit remove_edit(MarkKind kind) {
  // The cast relies on both enumerations numbering the three kinds alike; a reordering of one
  // would remove the wrong marks.
  return engine::RemovePageDecoration{static_cast<edit::DecorationKind>(static_cast<std::uint8_t>(kind))};
}

double points_to_inches(double points) { return points / kPointsPerInch; }

// 12 inches is held to 10 and becomes 720 points.
double inches_to_points(double inches) { return std::clamp(inches, 0.0, kMaxMarginInches) * kPointsPerInch; }

std::array<std::uint8_t, 3> colour_swatch_rgb(const std::array<double, 3>& colour) {
  std::array<std::uint8_t, 3> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Clamping does not remove a NaN, so non-finite channels become 0 before rounding. A channel
    // of 0.5 gives 127.5, rounded to 128.
    const double channel = std::isfinite(colour[i]) ? std::clamp(colour[i], 0.0, 1.0) : 0.0;
    bytes[i] = static_cast<std::uint8_t>(std::lround(channel * 255));
  }
  return bytes;
}

PreviewPage preview_page(double width, double height) {
  // The floor of 1 avoids dividing by zero for an empty page size.
  const double w = std::max(width, 1.0);
  const double h = std::max(height, 1.0);
  const float scale = static_cast<float>(kPreviewPage / std::max(w, h));
  const float shown_w = static_cast<float>(w) * scale;
  const float shown_h = static_cast<float>(h) * scale;
  // Centres the page in the square. A 612 by 792 page is scaled by about 0.24 to 146.8 by 190, so
  // left is about 31.6 and top is 10.
  const float left = (kPreviewSquare - shown_w) / 2;
  const float top = (kPreviewSquare - shown_h) / 2;
  return {{left, top, left + shown_w, top + shown_h}, scale};
}

std::string preview_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i + 1 < text.size() && ((text[i] == '<' && text[i + 1] == '<') || (text[i] == '>' && text[i + 1] == '>'))) {
      // Steps over the second bracket of the pair. "<<1 of n>>" comes out as "1 of n", while the
      // single bracket in "a<b" stays.
      ++i;
      continue;
    }
    shown += text[i];
  }
  return shown;
}

std::string watermark_preview_text(std::string_view text) {
  const std::string_view shown = trimmed(text);
  return shown.empty() ? std::string("CONFIDENTIAL") : std::string(shown);
}

float watermark_preview_size(const MarksState& state, std::string_view text, std::array<float, 2> page_size,
                             float scale) {
  if (!state.fit_to_page) return std::max(static_cast<float>(state.watermark.font_size) * scale, kSmallestText);
  const float diagonal = std::hypot(page_size[0], page_size[1]);
  // Counts bytes, not characters, so text outside ASCII is fitted smaller. The floor of 1 guards
  // the division below.
  const float length = static_cast<float>(std::max<std::size_t>(text.size(), 1));
  // For a 146.8 by 190 page half the diagonal is about 120; the 12 letters of CONFIDENTIAL take 12
  // * 0.55 = 6.6 times the size, which gives about 18.
  return std::clamp(diagonal / 2 / (length * kCharacterWidth), kFittedMin, kFittedMax);
}

}  // namespace vl::desktop::marks_ui
