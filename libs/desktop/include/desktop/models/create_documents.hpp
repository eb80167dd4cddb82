// New documents made from things that are not PDFs: the Create PDF from
// images dialog's choices, the names the new documents get, the message of
// a PDF made from several files, and what a kind of file that can't be
// converted says. Pure functions; shared by the
// dialog and the workflow that makes the documents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl::desktop::create_ui {

// How the page size follows from the images' resolution.
enum class PageSize : std::uint8_t { ImageResolution = 0, OnePointPerPixel = 1, CustomDpi = 2 };

// The custom resolution's range, in dots per inch.
inline constexpr double kMinDpi = 1;
inline constexpr double kMaxDpi = 1200;
// Files combined into one new document at most; the rest are not read.
inline constexpr std::size_t kMaxCombinedFiles = 1000;

// The Create PDF from images dialog while it is open.
struct CreateImagesState {
  std::vector<std::filesystem::path> files;  // in the order the picker gave them
  double custom_dpi = 300;
  PageSize page_size = PageSize::ImageResolution;
};

// The resolution handed to the engine: none for each image's own, 72 for
// one point a pixel, else the custom value held to its range.
std::optional<double> chosen_dpi(const CreateImagesState& state);

// The name before its last ".", the whole name without one.
std::string document_stem(std::string_view name);

// One image: its path with the file name's extension replaced by ".pdf"
// (C:\Scans\receipt.jpg gives C:\Scans\receipt.pdf); several: "Images.pdf".
std::string images_document_name(std::span<const std::filesystem::path> files);

// What a PDF made from `given` files says once `parts` of them went in and
// the named ones were left out.
std::string combined_message(std::size_t parts, std::span<const std::string> left_out, std::size_t given);

// Why a file the converter takes for no PDF, picture or text can't be
// opened, when its name's extension says what it is ("{name}: Word
// documents can't be converted here; print them to PDF first"), in the
// current language; none otherwise (the file is then read as a PDF).
std::optional<std::string> unconvertible(std::string_view name);

}  // namespace vl::desktop::create_ui
