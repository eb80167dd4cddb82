/*
 * Turns the settings for text recognition into a page list and engine options, and words the
 * progress and result messages. Resolutions are clamped both when settings are held and when
 * options are built. Page choices tell apart an empty list, meaning the whole document, from no
 * value, meaning nothing to recognise.
 */
#include "desktop/models/ocr_choices.hpp"

#include <algorithm>

#include "base/progress.hpp"
#include "desktop/i18n.hpp"
#include "desktop/page_dialogs.hpp"

namespace vl::desktop::ocr_ui {
namespace {

std::uint32_t held_dpi(std::uint32_t dpi) {
  // The casts give std::clamp three arguments of one type, which it needs to compile.
  return std::clamp(dpi, static_cast<std::uint32_t>(engine::ocr::kMinDpi),
                    static_cast<std::uint32_t>(engine::ocr::kMaxDpi));
}

// "{d} of {t}" counted from 1: a total of 0 (before the worker's first
// step) shows as 1, and the end as the last.
std::pair<std::string, std::string> counted(std::uint64_t done, std::uint64_t total) {
  return {std::to_string(base::working_on(done, total)), std::to_string(std::max<std::uint64_t>(total, 1))};
}

}  // namespace

std::vector<const vl::ocr::Language*> offered_languages() {
  const std::vector<std::string> installed = vl::ocr::installed_languages();
  std::vector<const vl::ocr::Language*> offered;
  for (const vl::ocr::Language& language : vl::ocr::kLanguages) {
    // The default language is offered even when it isn't among the installed ones, so its entry
    // doesn't depend on what is installed.
    if (language.code == vl::ocr::kDefaultLanguage ||
        std::find(installed.begin(), installed.end(), language.code) != installed.end()) {
      // The pointers refer to the entries of kLanguages themselves and follow its order.
      offered.push_back(&language);
    }
  }
  return offered;
}

std::string_view language_name(std::string_view code) {
  const vl::ocr::Language* language = vl::ocr::find_language(code);
  // An unknown code shows the name of the first language in the table, which therefore must not be
  // empty.
  return (language != nullptr ? *language : vl::ocr::kLanguages.front()).name;
}

std::string dpi_text(std::uint32_t dpi) { return std::to_string(dpi) + " dpi"; }

void hold_settings(OcrSettings& settings, std::uint64_t page_count) {
  // The page range is adjusted in place through the dialogs' helper, then the resolution is
  // clamped to the engine's limits.
  dialogs::hold_page_range(settings.first_page, settings.last_page, page_count);
  settings.dpi = held_dpi(settings.dpi);
}

std::optional<std::vector<std::uint64_t>> chosen_pages(const OcrSettings& settings, std::uint64_t current_page,
                                                       std::uint64_t page_count) {
  std::vector<std::uint64_t> pages;
  switch (settings.scope) {
    // Returned before the check for an empty list below, because here empty is the intended
    // answer.
    case PageScope::AllPages: return pages;
    case PageScope::CurrentPage:
      // Pages count from 0, so with 5 pages the indexes 0 to 4 pass; a current page beyond the end
      // ends as no value.
      if (current_page < page_count) pages.push_back(current_page);
      break;
    case PageScope::PageRange:
      // A range that runs backwards names nothing rather than its reverse.
      if (settings.first_page <= settings.last_page) {
        pages = dialogs::range_pages(settings.first_page, settings.last_page, page_count);
      }
      break;
  }
  // An empty list would read as every page.
  if (pages.empty()) return std::nullopt;
  return pages;
}

engine::ocr::OcrOptions options_of(const OcrSettings& settings) {
  engine::ocr::OcrOptions options;
  options.language = settings.language;
  // Clamped here as well, so settings that haven't gone through hold_settings() still give a
  // resolution within range.
  options.dpi = static_cast<float>(held_dpi(settings.dpi));
  options.skip_pages_with_text = true;
  return options;
}

std::string page_progress_text(std::uint64_t done, std::uint64_t total) {
  const auto [d, t] = counted(done, total);
  return i18n::fill(i18n::tr("Recognizing text\u2026 page {d} of {t}"), {{"d", d}, {"t", t}});
}

std::string file_progress_text(std::uint64_t done, std::uint64_t total) {
  const auto [d, t] = counted(done, total);
  return i18n::fill(i18n::tr("Recognizing text\u2026 file {d} of {t}"), {{"d", d}, {"t", t}});
}

// Words and pages take their plural forms separately before being joined. Untranslated, 120 words,
// 3 pages and 1 skipped page read "Recognized 120 words on 3 pages; 1 page already had text".
std::string document_summary(std::uint64_t words, std::uint64_t pages, std::uint64_t skipped) {
  const i18n::Catalog& catalog = i18n::current();
  const std::string words_text = catalog.tr_plural(words, "Recognized {n} word", "Recognized {n} words");
  const std::string pages_text = catalog.tr_plural(pages, "{n} page", "{n} pages");
  std::string text = i18n::fill(i18n::tr("{words} on {pages}"), {{"words", words_text}, {"pages", pages_text}});
  if (skipped > 0) {
    text += catalog.tr_plural(skipped, "; {n} page already had text", "; {n} pages already had text");
  }
  return text;
}

// A page counts by whether its result holds a word, so an empty result lands in without.
PageCounts page_counts(std::span<const engine::ocr::PageResult> pages) {
  PageCounts counts;
  for (const engine::ocr::PageResult& page : pages) {
    if (page.words.empty()) {
      ++counts.without;
    } else {
      ++counts.with_words;
    }
  }
  return counts;
}

std::string files_summary(const FilesTally& tally) {
  const std::string w = std::to_string(tally.words);
  std::string text = tally.files == 1 ? i18n::fill(i18n::tr("Recognized {w} words in 1 file"), {{"w", w}})
                                      : i18n::fill(i18n::tr("Recognized {w} words in {n} files"),
                                                   {{"w", w}, {"n", std::to_string(tally.files)}});
  // Failures are joined into one tail: a.pdf and b.pdf give "; failed: a.pdf; b.pdf". Without
  // failures the tail is left out.
  if (!tally.failures.empty()) {
    std::string list;
    for (const std::string& failure : tally.failures) {
      if (!list.empty()) list += "; ";
      list += failure;
    }
    text += i18n::fill(i18n::tr("; failed: {list}"), {{"list", list}});
  }
  return text;
}

}  // namespace vl::desktop::ocr_ui
