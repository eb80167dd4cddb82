/*
 * Builds the file names for split and extracted pages and writes finished bytes into a folder.
 * safe_file_name is the common step: it replaces forbidden characters, trims the end and sidesteps
 * device names. The naming functions add page numbers, bookmark titles or counters around a base
 * name. write_results passes each name through safe_file_name again, stops at the first failure
 * and returns the count written together with a notice for the user.
 */
#include "desktop/result_files.hpp"

#include <algorithm>
#include <set>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "desktop/i18n.hpp"
#include "platform/staging.hpp"

namespace vl::desktop::files {
namespace {

constexpr std::size_t kMaxNameCharacters = 200;
constexpr std::string_view kPdf = ".pdf";

bool forbidden(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) ||
         std::u32string_view(U"/\\:*?\"<>|").find(c) != std::u32string_view::npos;
}

// CON, PRN, AUX, NUL, COM0-9 and LPT0-9, also before an extension.
bool device_name(std::string_view name) {
  // "Com1.tar.pdf" gives the stem "com1"; a name without a dot is its own stem, because substr
  // accepts npos as a length.
  const std::string stem = base::ascii_lower(name.substr(0, name.find('.')));
  if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '0' && stem[3] <= '9';
}

}  // namespace

std::string safe_file_name(std::string_view name) {
  std::string out;
  std::size_t characters = 0;
  // next_char moves at past a whole character, so the limit counts characters rather than bytes
  // and the cut never splits a UTF-8 sequence.
  for (std::size_t at = 0; at < name.size() && characters < kMaxNameCharacters; ++characters) {
    const char32_t c = base::utf8::next_char(name, at);
    base::utf8::append(out, forbidden(c) ? U'_' : c);
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  // Has to follow the trimming, which can bring a device name to light: "NUL. " becomes "NUL" and
  // then "_NUL". A name of nothing but dots and spaces ends up empty and is returned so.
  if (device_name(out)) out.insert(out.begin(), '_');
  return out;
}

std::string base_name(std::string_view display_name) {
  // Matches the ending in any case and removes it once: "Report.PDF" becomes "Report", and
  // "a.pdf.pdf" becomes "a.pdf".
  if (display_name.size() >= kPdf.size() &&
      base::equals_ignoring_ascii_case(display_name.substr(display_name.size() - kPdf.size()), kPdf)) {
    display_name.remove_suffix(kPdf.size());
  }
  return std::string(display_name);
}

std::string save_as_name(std::string_view name) {
  // A shorter base name shows that the ending is there already, so "scan.PDF" is kept as typed
  // while "scan" becomes "scan.pdf".
  if (base_name(name).size() < name.size()) return std::string(name);
  return std::string(name) + std::string(kPdf);
}

std::vector<std::string> split_part_names(std::string_view base, std::span<const engine::SplitPiece> pieces,
                                          std::span<const engine::BookmarkTarget> outline) {
  const std::string stem(base);
  std::vector<std::string> names;
  std::set<std::string> given;
  for (const engine::SplitPiece& piece : pieces) {
    const auto starts = std::find_if(outline.begin(), outline.end(), [&piece](const engine::BookmarkTarget& target) {
      // Bookmark pages count from 0 and pieces from 1, so a bookmark on page 4 names the piece
      // whose first page is 5. If several bookmarks share that page, the first in the outline
      // gives the title.
      return target.page + 1 == piece.first;
    });
    std::string name;
    if (starts != outline.end()) {
      name = stem + " - " + starts->title + ".pdf";
    } else if (piece.first == piece.last) {
      name = stem + " (page " + std::to_string(piece.first) + ").pdf";
    } else {
      name = stem + " (pages " + std::to_string(piece.first) + "-" + std::to_string(piece.last) + ").pdf";
    }
    name = safe_file_name(name);
    const std::string unnumbered = base_name(name);
    // Compared after cleaning, since titles that differ only in replaced characters end up equal.
    // A second "Book - Intro.pdf" becomes "Book - Intro (2).pdf", and a third gets (3).
    for (std::uint64_t counter = 2; given.contains(name); ++counter) {
      name = unnumbered + " (" + std::to_string(counter) + ").pdf";
    }
    given.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

ExtractNaming extract_naming(std::string_view typed, std::string_view document_base) {
  const std::string safe = safe_file_name(typed);
  if (safe.empty()) return {std::string(document_base), false};
  // Both sides are cleaned before they are compared, so leaving the document's own name in the
  // field does not count as a custom name.
  return {safe, safe != safe_file_name(document_base)};
}

std::string extract_page_name(const ExtractNaming& naming, std::size_t page_count, std::uint64_t page) {
  if (naming.custom && page_count == 1) return naming.base + ".pdf";
  // page counts from 0, so page 0 is named "(page 1)". With several pages the number is added to a
  // custom name too, which keeps the files apart.
  return naming.base + " (page " + std::to_string(page + 1) + ").pdf";
}

std::string extract_document_name(const ExtractNaming& naming, std::string_view document_base) {
  if (naming.custom) return naming.base + ".pdf";
  return std::string(document_base) + " (extract).pdf";
}

WriteOutcome write_results(const std::filesystem::path& folder, std::span<const ResultFile> files) {
  WriteOutcome outcome;
  for (const ResultFile& file : files) {
    // Whatever the name holds, the file lands in the folder itself.
    const std::string name = safe_file_name(file.name);
    // A file without bytes is written as an empty one.
    const base::ByteSpan bytes = file.bytes ? base::ByteSpan(*file.bytes) : base::ByteSpan();
    // Files written before a failure stay in the folder, and written still counts them, so a
    // caller can compare it with the number asked for.
    if (auto written = platform::staging::replace_file(folder / name, bytes, platform::staging::NameForm::Desktop);
        !written.ok()) {
      outcome.notice =
          i18n::fill(i18n::tr("Couldn't write {name}: {e}"), {{"name", name}, {"e", written.error().message}});
      return outcome;
    }
    ++outcome.written;
  }
  const std::string dir = folder.string();
  outcome.notice = outcome.written == 1 ? i18n::fill(i18n::tr("Wrote 1 file to {dir}"), {{"dir", dir}})
                                        : i18n::fill(i18n::tr("Wrote {n} files to {dir}"),
                                                     {{"n", std::to_string(outcome.written)}, {"dir", dir}});
  return outcome;
}

}  // namespace vl::desktop::files
