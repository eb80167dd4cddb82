// What the smaller-copy runs are made from and report: the PDF Optimizer's
// choices (kept for the whole run of the program), the JPEG quality levels
// it offers, the rules its fields follow, the texts of a running and a
// finished optimisation, and the Space Audit's table. Shared by the
// Optimizer and Space Audit dialogs and the workflow that runs the job.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/optimizer.hpp"
#include "optimize/audit.hpp"
#include "optimize/options.hpp"
#include "redact/sanitize.hpp"

namespace vl::desktop::optimize_ui {

struct QualityLevel {
  std::string_view label;  // English
  std::uint8_t quality;
};
inline constexpr std::array<QualityLevel, 5> kQualityLevels = {{
    {"Minimum", 25},
    {"Low", 45},
    {"Medium", 60},
    {"High", 80},
    {"Maximum", 95},
}};
// A JPEG copy made fresh from another compression starts at this quality.
inline constexpr std::uint8_t kFreshJpegQuality = 60;
// What a resolution field takes, in pixels per inch.
inline constexpr double kMinPpi = 9;
inline constexpr double kMaxPpi = 2400;

// The Optimizer's pages, in the order of its tab row.
enum class Section : std::uint8_t { Images = 0, DiscardObjects = 1, DiscardUserData = 2, CleanUp = 3 };
inline constexpr std::array<std::string_view, 4> kSectionNames = {"Images", "Discard Objects", "Discard User Data",
                                                                  "Clean Up"};

// The PDF Optimizer's state: reopening the dialog shows the last choices.
struct OptimizerChoices {
  std::vector<redact::SanitizeCategory> discard;
  optimize::OptimizeOptions options = optimize::OptimizeOptions::defaults();
  Section tab = Section::Images;
  // The last space audit of the active document, for the Space Audit.
  std::vector<optimize::audit::AuditEntry> audit;
};

// The label (English) of the level nearest to quality; on a tie the earlier
// level; "Medium" when there are no levels.
std::string_view nearest_quality_label(std::uint8_t quality, std::span<const QualityLevel> levels = kQualityLevels);
// The compression chosen in the box: JPEG keeps the quality while JPEG was
// chosen already and starts at kFreshJpegQuality otherwise; the others keep
// the quality byte as it is.
void choose_compression(optimize::ImageSettings& settings, optimize::ImageCompression compression);
// Both resolutions held to kMinPpi..kMaxPpi, then the threshold raised to
// the target when it lies below it.
void hold_resolutions(optimize::ImageSettings& settings);
// Whether the discard list holds the category; set adds it once, clearing
// removes every occurrence.
bool discards(const std::vector<redact::SanitizeCategory>& discard, redact::SanitizeCategory category);
void set_discard(std::vector<redact::SanitizeCategory>& discard, redact::SanitizeCategory category, bool on);

// The progress line of a running job (translated): "Optimizing… image 2 of
// 5", image i of n read as min(i + 1, t) of t with t = max(n, 1).
std::string progress_text(const engine::optimizer::Stage& stage);
// "; {k} image(s) optimized, {m} item(s) discarded", each part only when its
// count is above 0; empty with neither (translated).
std::string result_details(std::uint64_t images_optimized, std::uint64_t items_discarded);
// The counts a finished run reports, for result_details.
std::uint64_t images_optimized(const optimize::OptimizeReport& report);
std::uint64_t items_discarded(std::span<const redact::sanitize::CategoryCount> sanitized);

// "reduced" for Reduce file size, "optimized" for a run from the dialog;
// never translated.
std::string_view copy_word(bool from_dialog);
// The copy's proposed name: the document's name up to its last full stop
// (the whole name without one), a space, the word in parentheses, ".pdf".
std::string copy_name(std::string_view document_name, std::string_view word);
// Whether a finished copy is offered for saving: always from the dialog,
// else only when it is smaller.
bool offers_copy(bool from_dialog, std::uint64_t before, std::uint64_t after);
// The notice once the copy is written (translated).
std::string saved_text(std::string_view place, std::uint64_t before, std::uint64_t after, std::string_view detail);

// One line of the Space Audit's table, as shown.
struct AuditLine {
  std::string description;
  std::string bytes;
  std::string share;
  bool total = false;
};
// The lines below the heading: each category with bytes, in the audit's
// order ("Patterns (graphics objects)" for the patterns), then "Total" at
// "100.00%" (descriptions translated).
std::vector<AuditLine> audit_lines(std::span<const optimize::audit::AuditEntry> entries);

}  // namespace vl::desktop::optimize_ui
