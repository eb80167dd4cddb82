/*
 * Words the labels, file names and result messages of an export, and keeps the quality setting in
 * step with the image format. Messages that depend on a count share one helper, which picks the
 * singular or the plural sentence. The two suffix functions return text with a leading space, so
 * it can be appended directly to a finished message. Only choose_format changes anything; the rest
 * work from their arguments alone.
 */
#include "desktop/models/export_choices.hpp"

#include <cmath>

#include "desktop/i18n.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::export_ui {
namespace {

// The singular sentence spells out its own number, so only the plural is filled. Zero takes the
// plural: "Exported 0 images".
std::string count_text(std::uint64_t n, std::string_view one, std::string_view many) {
  return n == 1 ? std::string(i18n::tr(one)) : i18n::fill(i18n::tr(many), {{"n", std::to_string(n)}});
}

}  // namespace

std::string resolution_text(double dpi) {
  return i18n::fill(i18n::tr("{dpi} pixels/inch"), {{"dpi", number_text(dpi, 3, "")}});
}

std::uint8_t shown_quality(const ExportOptions& options) {
  return options.format == imaging::ImageFormat::Jpeg ? options.quality : kDefaultQuality;
}

void choose_format(ExportOptions& options, imaging::ImageFormat format) {
  // Must run before the format is assigned, because shown_quality looks at the old format. JPEG to
  // JPEG keeps the quality; coming from another format starts at the default.
  options.quality = format == imaging::ImageFormat::Jpeg ? shown_quality(options) : kDefaultQuality;
  options.format = format;
}

std::string min_size_label(std::uint32_t pixels) {
  return pixels == 0 ? std::string(i18n::tr("No limit")) : std::to_string(pixels) + " pixels";
}

// Pages count from zero here but from one in the name: page 0 of "report" gives "report_page_1."
// and the extension.
std::string page_file_name(std::string_view base, std::uint64_t page, imaging::ImageFormat format) {
  return std::string(base) + "_page_" + std::to_string(page + 1) + "." + std::string(imaging::extension(format));
}

std::string text_file_name(std::string_view base) { return std::string(base) + ".txt"; }

std::string progress_text(std::uint64_t done, std::uint64_t total) {
  if (total <= 1) return {};
  return i18n::fill(i18n::tr("Exporting\u2026 {d} of {t}"),
                    {{"d", std::to_string(done)}, {"t", std::to_string(total)}});
}

std::string images_text(std::uint64_t count) { return count_text(count, "Exported 1 image", "Exported {n} images"); }

std::string text_pages_text(std::uint64_t count) {
  return count_text(count, "Exported the text of 1 page", "Exported the text of {n} pages");
}

// The resolution is rounded down so that the text never promises more than was drawn: 149.9 reads
// as 149.
std::string reduced_suffix(std::uint64_t count, double smallest_dpi) {
  return i18n::fill(
      i18n::tr(" ({n} at {dpi} dpi, the largest size they can be drawn at)"),
      {{"n", std::to_string(count)}, {"dpi", std::to_string(static_cast<std::int64_t>(std::floor(smallest_dpi)))}});
}

std::string skipped_suffix(std::uint64_t count, std::string_view first_reason) {
  return i18n::fill(i18n::tr(" ({s} not exported: {first})"),
                    {{"s", std::to_string(count)}, {"first", std::string(first_reason)}});
}

std::string stopped_text(std::string_view error) {
  return i18n::fill(i18n::tr("Export stopped: {e}"), {{"e", std::string(error)}});
}

std::string missing_folder_text(std::string_view folder) {
  return i18n::fill(i18n::tr("Export stopped: the folder {dir} does not exist"), {{"dir", std::string(folder)}});
}

std::string cancelled_text(std::uint64_t written) {
  return count_text(written, "Export cancelled after 1 file", "Export cancelled after {n} files");
}

std::string to_folder(std::string_view message, std::string_view folder) {
  return i18n::fill(i18n::tr("{msg} to {dir}"), {{"msg", std::string(message)}, {"dir", std::string(folder)}});
}

std::string unexpected_text(std::uint64_t written) {
  return count_text(written, "Export stopped unexpectedly after 1 file", "Export stopped unexpectedly after {n} files");
}

}  // namespace vl::desktop::export_ui
