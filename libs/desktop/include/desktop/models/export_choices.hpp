// What the Export dialog edits and the export job reports: the options
// kept for the whole run (resolution, pages, format and JPEG quality,
// smallest image), the lists its combo boxes offer, the names of the files
// it writes and the texts of a running, finished or failed export.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/requests/export.hpp"
#include "imaging/image_format.hpp"

namespace vl::desktop::export_ui {

// The slider's range of JPEG qualities.
inline constexpr double kMinQuality = 10;
inline constexpr double kMaxQuality = 100;

inline constexpr std::array<double, 5> kResolutions = {72, 96, 150, 300, 600};
inline constexpr std::array<imaging::ImageFormat, 3> kFormats = {imaging::ImageFormat::Png, imaging::ImageFormat::Jpeg,
                                                                 imaging::ImageFormat::Tiff};
inline constexpr std::array<std::uint32_t, 6> kMinSizes = {0, 16, 32, 64, 128, 256};

// "{dpi} pixels/inch" with the number in its shortest form ("72").
std::string resolution_text(double dpi);
// The quality the slider shows: the stored one for JPEG, else the default.
std::uint8_t shown_quality(const ExportOptions& options);
// Picking a format from the list; JPEG takes the quality the slider shows,
// so one picked after another format starts at the default again.
void choose_format(ExportOptions& options, imaging::ImageFormat format);
// "No limit" for 0 (translated), else "{n} pixels".
std::string min_size_label(std::uint32_t pixels);

// "{base}_page_{page + 1}.{png|jpg|tif}": page numbers are not padded.
std::string page_file_name(std::string_view base, std::uint64_t page, imaging::ImageFormat format);
// "{base}.txt".
std::string text_file_name(std::string_view base);

// While an export of more than one page runs: "Exporting… {d} of {t}";
// empty otherwise.
std::string progress_text(std::uint64_t done, std::uint64_t total);
// "Exported 1 image" / "Exported {n} images".
std::string images_text(std::uint64_t count);
// "Exported the text of 1 page" / "… of {n} pages".
std::string text_pages_text(std::uint64_t count);
// " ({n} at {dpi} dpi, the largest size they can be drawn at)", the dpi
// rounded down to a whole number.
std::string reduced_suffix(std::uint64_t count, double smallest_dpi);
// " ({s} not exported: {first})".
std::string skipped_suffix(std::uint64_t count, std::string_view first_reason);
// "Export stopped: {e}".
std::string stopped_text(std::string_view error);
// "Export stopped: the folder {dir} does not exist": the folder chosen for
// the files is gone, or was never there.
std::string missing_folder_text(std::string_view folder);
// "Export cancelled after 1 file" / "… after {n} files".
std::string cancelled_text(std::uint64_t written);
// "{message} to {dir}": a finished or cancelled export names the folder;
// a stopped one says itself where it failed.
std::string to_folder(std::string_view message, std::string_view folder);
// The worker died or never started: "Export stopped unexpectedly after
// {n} files" (1 file for one).
std::string unexpected_text(std::uint64_t written);

}  // namespace vl::desktop::export_ui
