/*
 * Keeps the choices for optimizing a document consistent and words its progress, results and space
 * audit. The settings helpers change their argument in place, while the text helpers build strings
 * from counts and sizes. The texts describing details begin with their own separator, so they can
 * be appended to a sentence or left empty.
 */
#include "desktop/models/optimize_choices.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <variant>

#include "desktop/format_bytes.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::optimize_ui {
namespace {

namespace stage = engine::optimizer::stage;

// to_chars, unlike printf, ignores the locale's decimal separator.
std::string two_decimals(double value) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  // to_chars writes no terminating null, so the end comes from the returned pointer.
  return std::string(text, written.ptr);
}

}  // namespace

std::string_view nearest_quality_label(std::uint8_t quality, std::span<const QualityLevel> levels) {
  // A fixed label stands in when there are no levels, since front() needs at least one.
  if (levels.empty()) return "Medium";
  const QualityLevel* nearest = &levels.front();
  for (const QualityLevel& level : levels) {
    // Strictly nearer only, so that a tie stays with the earlier level.
    if (std::abs(int(level.quality) - int(quality)) < std::abs(int(nearest->quality) - int(quality))) {
      nearest = &level;
    }
  }
  return nearest->label;
}

void choose_compression(optimize::ImageSettings& settings, optimize::ImageCompression compression) {
  // The quality starts afresh only on a switch to JPEG; choosing JPEG again keeps the quality
  // already set.
  if (compression == optimize::ImageCompression::Jpeg && settings.compression != compression) {
    settings.quality = kFreshJpegQuality;
  }
  settings.compression = compression;
}

// A NaN or infinite value becomes the minimum, because std::clamp would let NaN through.
void hold_resolutions(optimize::ImageSettings& settings) {
  const auto held = [](double ppi) { return std::isfinite(ppi) ? std::clamp(ppi, kMinPpi, kMaxPpi) : kMinPpi; };
  settings.target_ppi = held(settings.target_ppi);
  // The target must be settled first, as the threshold is raised to it. If both are within limits,
  // target 150 with threshold 100 becomes 150 and 150.
  settings.threshold_ppi = std::max(held(settings.threshold_ppi), settings.target_ppi);
}

bool discards(const std::vector<redact::SanitizeCategory>& discard, redact::SanitizeCategory category) {
  return std::find(discard.begin(), discard.end(), category) != discard.end();
}

void set_discard(std::vector<redact::SanitizeCategory>& discard, redact::SanitizeCategory category, bool on) {
  // Switching on skips a category already present, so repeated calls don't pile up duplicates;
  // switching off removes each copy.
  if (!on) {
    std::erase(discard, category);
  } else if (!discards(discard, category)) {
    discard.push_back(category);
  }
}

std::string progress_text(const engine::optimizer::Stage& now) {
  if (const auto* image = std::get_if<stage::Image>(&now)) {
    const std::uint64_t total = std::max<std::uint64_t>(image->total, 1);
    // The index counts from 0: index 0 of 5 shows as 1 of 5, and index 5 is held at 5 of 5. A
    // total of 0 shows as 1 of 1.
    const std::uint64_t shown = std::min(image->index + 1, total);
    return i18n::fill(i18n::tr("Optimizing\u2026 image {d} of {t}"),
                      {{"d", std::to_string(shown)}, {"t", std::to_string(total)}});
  }
  if (std::holds_alternative<stage::RemovingUserData>(now)) {
    return std::string(i18n::tr("Optimizing\u2026 removing user data"));
  }
  if (std::holds_alternative<stage::CleaningUp>(now)) return std::string(i18n::tr("Optimizing\u2026 cleaning up"));
  if (std::holds_alternative<stage::MergingObjects>(now)) {
    return std::string(i18n::tr("Optimizing\u2026 merging identical objects"));
  }
  // A stage not matched above is reported as writing, so a new stage needs its own branch to get
  // its own text.
  return std::string(i18n::tr("Optimizing\u2026 writing the copy"));
}

std::string result_details(std::uint64_t images, std::uint64_t items) {
  std::vector<std::string> parts;
  const i18n::Catalog& catalog = i18n::current();
  if (images > 0) parts.push_back(catalog.tr_plural(images, "{n} image optimized", "{n} images optimized"));
  if (items > 0) parts.push_back(catalog.tr_plural(items, "{n} item discarded", "{n} items discarded"));
  if (parts.empty()) return {};
  // The first part follows a semicolon and a second one a comma: 2 images and 1 item read "; 2
  // images optimized, 1 item discarded".
  std::string text = "; " + parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) text += ", " + parts[i];
  return text;
}

std::uint64_t images_optimized(const optimize::OptimizeReport& report) {
  return report.images_downsampled + report.images_recompressed;
}

std::uint64_t items_discarded(std::span<const redact::sanitize::CategoryCount> sanitized) {
  std::uint64_t items = 0;
  for (const redact::sanitize::CategoryCount& count : sanitized) items += count.count;
  return items;
}

std::string_view copy_word(bool from_dialog) { return from_dialog ? "optimized" : "reduced"; }

std::string copy_name(std::string_view document_name, std::string_view word) {
  // Only the last extension is dropped: "a.b.pdf" with "reduced" becomes "a.b (reduced).pdf". A
  // name without a dot is kept whole.
  const std::size_t dot = document_name.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? document_name : document_name.substr(0, dot);
  return std::string(stem) + " (" + std::string(word) + ").pdf";
}

// A copy asked for in the dialog is offered whatever its size; otherwise it has to be smaller than
// the original.
bool offers_copy(bool from_dialog, std::uint64_t before, std::uint64_t after) { return from_dialog || after < before; }

std::string saved_text(std::string_view place, std::uint64_t before, std::uint64_t after, std::string_view detail) {
  const std::string shown_before = format_bytes(before), shown_after = format_bytes(after);
  // Taken first so that the percentage below is worked out only for a real saving and can't be
  // negative. Going from 1000 to 850 bytes gives 15, while a tiny saving can round to 0.
  if (after >= before) {
    return i18n::fill(i18n::tr("Saved {place}: {before} \u2192 {after} (not smaller){detail}"),
                      {{"place", place}, {"before", shown_before}, {"after", shown_after}, {"detail", detail}});
  }
  // Rounded to the nearest whole number, an exact half to the even one.
  const double pct = std::nearbyint((1.0 - double(after) / double(std::max<std::uint64_t>(before, 1))) * 100.0);
  return i18n::fill(i18n::tr("Saved {place}: {before} \u2192 {after} ({pct}% smaller){detail}"),
                    {{"place", place},
                     {"before", shown_before},
                     {"after", shown_after},
                     {"pct", std::to_string(static_cast<long long>(pct))},
                     {"detail", detail}});
}

std::vector<AuditLine> audit_lines(std::span<const optimize::audit::AuditEntry> entries) {
  std::vector<AuditLine> lines;
  std::uint64_t total = 0;
  for (const optimize::audit::AuditEntry& entry : entries) {
    total += entry.bytes;
    // Empty categories get no line, which leaves the total unchanged.
    if (entry.bytes == 0) continue;
    const std::string_view name = entry.category == optimize::audit::Category::Patterns
                                      ? std::string_view("Patterns (graphics objects)")
                                      : optimize::audit::label(entry.category);
    lines.push_back({std::string(i18n::tr(name)), std::to_string(entry.bytes), two_decimals(entry.percent) + "%"});
  }
  // The total line is added even when there are no entries. Its percentage is fixed text, not the
  // sum of the rounded shares above.
  lines.push_back({std::string(i18n::tr("Total")), std::to_string(total), "100.00%", true});
  return lines;
}

}  // namespace vl::desktop::optimize_ui
