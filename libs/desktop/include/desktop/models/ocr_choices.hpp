// What text recognition in the window is made from and reports: the
// Recognize Text dialog's settings (kept for the whole run of the
// program), the languages and resolutions it offers, which pages a choice
// names, the options handed to the engine, and the texts of a running and
// a finished recognition. Shared by the dialog and the workflow that runs
// the jobs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_recognition.hpp"
#include "ocr/languages.hpp"

namespace vl::desktop::ocr_ui {

enum class PageScope : std::uint8_t { AllPages = 0, CurrentPage = 1, PageRange = 2 };

struct OcrSettings {
  std::string language = std::string(vl::ocr::kDefaultLanguage);
  std::uint64_t first_page = 1;  // 1-based, inclusive
  std::uint64_t last_page = 1;
  std::uint32_t dpi = 300;
  PageScope scope = PageScope::AllPages;
};

// The languages offered: those whose models are installed, in the
// recogniser's order, English always (its name is shown as it stands).
std::vector<const vl::ocr::Language*> offered_languages();
// The resolutions offered, in the order the list shows them.
inline constexpr std::array<std::uint32_t, 4> kDpiChoices = {600, 300, 150, 72};
// The one output kind: invisible words over the unchanged page image.
inline constexpr std::string_view kOutputKind = "Searchable Image (Exact)";

// The thread names of the two jobs.
inline constexpr std::string_view kDocumentThread = "vellarin-ocr";
inline constexpr std::string_view kFilesThread = "vellarin-ocr-files";
// English texts the workflow shows and tests read.
inline constexpr std::string_view kBusy = "Text recognition is already running";
inline constexpr std::string_view kStopped = "Text recognition stopped unexpectedly";
inline constexpr std::string_view kNoPages = "No pages match those choices";

// The name of the language's row; "English" for a code not in the table.
std::string_view language_name(std::string_view code);
// "300 dpi": the number and " dpi", never translated.
std::string dpi_text(std::uint32_t dpi);

// Holds the range to a document of page_count pages (at least 1): the last
// page within 1..page_count, then the first within 1..last, and the
// resolution to what the engine reads at.
void hold_settings(OcrSettings& settings, std::uint64_t page_count);

// The 0-based pages the choice names in a document of page_count pages:
// empty for all pages (the engine's every page), the current page, or the
// range's pages that the document has. None when the choice names no
// page of the document (a range past its end, say).
std::optional<std::vector<std::uint64_t>> chosen_pages(const OcrSettings& settings, std::uint64_t current_page,
                                                       std::uint64_t page_count);

// The engine's options from the settings: the language, the resolution
// held to what the engine reads at, and pages with text left alone.
engine::ocr::OcrOptions options_of(const OcrSettings& settings);

// "Recognizing text… page {d} of {t}" ({t} at least 1, {d} at most {t}).
std::string page_progress_text(std::uint64_t done, std::uint64_t total);
// "Recognizing text… file {d} of {t}", counted the same way.
std::string file_progress_text(std::uint64_t done, std::uint64_t total);

// "{words} on {pages}", with "; {n} pages already had text" for the pages
// that got no words.
std::string document_summary(std::uint64_t words, std::uint64_t pages, std::uint64_t skipped);
// The pages of a run that carry words, and those that got none.
struct PageCounts {
  std::uint64_t with_words = 0;
  std::uint64_t without = 0;
};
PageCounts page_counts(std::span<const engine::ocr::PageResult> pages);

// What a files job did: the words and files it finished, and an entry
// "{name}: {error}" for each file that failed.
struct FilesTally {
  std::uint64_t words = 0;
  std::uint64_t files = 0;
  std::vector<std::string> failures;
};
// "Recognized {w} words in 1 file" or "… in {n} files", then
// "; failed: {list}" when files failed.
std::string files_summary(const FilesTally& tally);

}  // namespace vl::desktop::ocr_ui
