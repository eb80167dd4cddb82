/*
 * Turns document names, bookmark titles and typed text into file names that work across systems,
 * and writes result files to a folder under names not yet taken. Names pass through cleaned_base,
 * which maps unsafe characters, limits the length and avoids device names; callers then add the
 * extension and the fallback for an empty result. Duplicates are found on case-folded names, both
 * among the parts of a split and against the folder's entries.
 */
#include "desktop/result_files.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "desktop/document_names.hpp"
#include "desktop/i18n.hpp"
#include "platform/unique_file.hpp"

namespace vl::desktop::files {
namespace {

// Counted in UTF-8 bytes and without the extension. It leaves 55 bytes below the common 255-byte
// limit on file names for ".pdf" and a number such as " (2)".
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::string_view kPdf = ".pdf";
constexpr std::string_view kFallbackName = "document";

bool unsafe(char32_t c) {
  // These are the C0 controls, DELETE and the C1 controls; the switch adds the characters Windows
  // reserves, among them both path separators.
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return true;
  switch (c) {
    case U'"':
    case U'*':
    case U'/':
    case U':':
    case U'<':
    case U'>':
    case U'?':
    case U'\\':
    case U'|': return true;
    default: return false;
  }
}

// The longest start of the text within the bytes, ending on a character.
std::string_view cut_to_bytes(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t length = base::utf8::read(text, end).length;
    // A character that would cross the limit is left out whole: "aé" is three bytes, so a limit of
    // 2 keeps only "a".
    if (end + length > bytes) break;
    end += length;
  }
  return text.substr(0, end);
}

// CON, PRN, AUX, NUL and COM1-9, LPT1-9, also before a full stop.
bool device_name(std::string_view name) {
  // Only the part before the first full stop matters: "nul.txt" is a device name, while "com10"
  // has five characters and is not.
  const std::string_view before_dot = name.substr(0, name.find('.'));
  if (before_dot.size() != 3 && before_dot.size() != 4) return false;
  const std::string stem = base::ascii_lower(before_dot);
  if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9';
}

// The form two names are compared in when only letter case tells them
// apart: a system that ignores case would take them for one file.
std::string folded(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    // Most names are ASCII, which folds without asking ICU.
    if (static_cast<unsigned char>(name[at]) < 0x80) {
      out += base::ascii_lower(name[at++]);
      continue;
    }
    const char32_t c = base::utf8::next_char(name, at);
    // Simple folding maps one character to one, so "É" matches "é" but "ß" does not match "ss".
    base::utf8::append(out, static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
  }
  return out;
}

// The steps of a safe name after the extension is cut: the character map,
// the 200-byte cut, trimming and the device names.
std::string cleaned_base(std::string_view name) {
  std::string out = replace_unsafe_characters(name);
  // Cut and trimmed in place: the kept text is a piece of the mapped one.
  const std::string_view kept = base::utf8::trim(cut_to_bytes(out, kMaxNameBytes));
  // The offset is taken before out changes, because erasing invalidates the view. The tail goes
  // first, so that from still points at the start of the kept text.
  const std::size_t from = static_cast<std::size_t>(kept.data() - out.data());
  out.erase(from + kept.size());
  out.erase(0, from);
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  // Checked after the trimming, which can uncover a device name: "con." has become "con" by now
  // and turns into "_con".
  if (device_name(out)) out.insert(out.begin(), '_');
  return out;
}

std::string with_pdf(std::string_view name) {
  std::string base = safe_base_name(name);
  if (base.empty()) base = kFallbackName;
  base += kPdf;
  return base;
}

std::unordered_set<std::string> folded_entries(const std::filesystem::path& folder) {
  std::unordered_set<std::string> names;
  std::error_code ec;
  // The error_code forms keep a folder that can't be read from throwing; the names gathered up to
  // then are returned.
  for (std::filesystem::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
    names.insert(folded(entry->path().filename().string()));
  }
  return names;
}

}  // namespace

// Each unsafe character becomes one underscore, so "a/b:c" gives "a_b_c".
std::string replace_unsafe_characters(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    // ASCII stays one byte; only other characters need decoding.
    if (const unsigned char byte = static_cast<unsigned char>(name[at]); byte < 0x80) {
      out += unsafe(byte) ? '_' : static_cast<char>(byte);
      ++at;
      continue;
    }
    const char32_t c = base::utf8::next_char(name, at);
    base::utf8::append(out, unsafe(c) ? U'_' : c);
  }
  return out;
}

// The result has no extension and may be empty, as for "..." or blanks, so callers supply their
// own fallback.
std::string safe_base_name(std::string_view typed) {
  std::string_view name = base::utf8::trim(typed);
  if (has_pdf_extension(name)) name.remove_suffix(kPdf.size());
  return cleaned_base(name);
}

// Keeps only the last path component and sets the extension aside in its own spelling, so the
// length cut can't remove it: "/tmp/.plan.pdf" gives "plan.pdf".
std::string proposed_file_name(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  name = base::utf8::trim(name);
  std::string_view extension;
  if (has_pdf_extension(name)) {
    extension = name.substr(name.size() - kPdf.size());
    name.remove_suffix(kPdf.size());
  }
  // A leading full stop would hide the file (".bashrc").
  while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.remove_prefix(1);
  std::string safe = cleaned_base(name);
  if (safe.empty()) safe = kFallbackName;
  safe += extension;
  return safe;
}

std::string strip_pdf_extension(std::string_view name) {
  if (name.ends_with(".pdf") || name.ends_with(".PDF")) name.remove_suffix(kPdf.size());
  return std::string(name);
}

std::string document_stem(const engine::Document* document) {
  return document ? strip_pdf_extension(document->name()) : std::string(kFallbackName);
}

std::string save_as_name(std::string_view name) {
  if (has_pdf_extension(name)) return std::string(name);
  return std::string(name) + std::string(kPdf);
}

char32_t clean_title_char(char32_t c) { return platform::plain_name_char(c) ? c : U'_'; }

std::vector<std::string> split_part_names(std::string_view stem, std::span<const engine::SplitPiece> pieces,
                                          std::span<const engine::BookmarkTarget> outline) {
  std::vector<std::string> names;
  names.reserve(pieces.size());
  std::unordered_set<std::string> given;
  given.reserve(pieces.size());
  std::unordered_map<std::string, std::uint64_t> next_number;
  // The first bookmark in bookmark order on each page, looked up once per
  // part: a split may have as many parts as bookmarks.
  std::unordered_map<std::uint64_t, const std::string*> first_title;
  for (const engine::BookmarkTarget& target : outline) first_title.try_emplace(target.page, &target.title);
  for (const engine::SplitPiece& piece : pieces) {
    // Pieces count pages from 1 and bookmarks from 0, so a piece starting at page 5 looks up 4. A
    // first of 0 has no page before it and skips the lookup.
    const auto starts = piece.first == 0 ? first_title.end() : first_title.find(piece.first - 1);
    std::string candidate(stem);
    if (starts != first_title.end()) {
      std::string_view title = *starts->second;
      // A title named like a file keeps one extension.
      if (has_pdf_extension(title)) title.remove_suffix(kPdf.size());
      candidate += " - ";
      for (std::size_t at = 0; at < title.size();) {
        base::utf8::append(candidate, clean_title_char(base::utf8::next_char(title, at)));
      }
      candidate += kPdf;
    } else if (piece.first == piece.last) {
      candidate += " (page " + std::to_string(piece.first) + ").pdf";
    } else {
      candidate += " (pages " + std::to_string(piece.first) + "-" + std::to_string(piece.last) + ").pdf";
    }
    // Cleaning may cut a long candidate, so parts with different titles can still end up with the
    // same name; the check below runs on the final form.
    std::string name = with_pdf(candidate);
    std::string key = folded(name);
    if (given.contains(key)) {
      std::string_view unnumbered = name;
      while (unnumbered.ends_with(kPdf)) unnumbered.remove_suffix(kPdf.size());
      const std::string base(unnumbered);
      // The numbers a base already went through stay taken: a split of many
      // parts under one title goes on where the last one stopped.
      std::uint64_t& counter = next_number.try_emplace(folded(base), 2).first->second;
      do {
        // Three parts titled "Intro" under the stem "Doc" become "Doc - Intro.pdf", "Doc - Intro
        // (2).pdf" and "Doc - Intro (3).pdf". The loop also passes over numbers that another title
        // already produced.
        name = base + " (" + std::to_string(counter++) + ").pdf";
        key = folded(name);
      } while (given.contains(key));
    }
    given.insert(std::move(key));
    names.push_back(std::move(name));
  }
  return names;
}

ExtractNaming extract_naming(std::string_view typed, std::string_view document_stem) {
  std::string own = safe_base_name(document_stem);
  if (own.empty()) own = kFallbackName;
  std::string safe = safe_base_name(typed);
  // Typing the document's own name does not count as custom, so the names built from it keep their
  // suffix: "Report" for the document "Report" leads to "Report (extract).pdf".
  if (safe.empty() || safe == own) return {std::move(own), false};
  return {std::move(safe), true};
}

std::string extract_page_name(const ExtractNaming& naming, std::size_t page_count, std::uint64_t page) {
  // Only a single page can take the custom name bare; with several, the page number keeps the
  // names apart. The page counts from 0, so page 2 is written as "(page 3)".
  if (naming.custom && page_count == 1) return naming.base + ".pdf";
  return naming.base + " (page " + std::to_string(page + 1) + ").pdf";
}

std::string extract_document_name(const ExtractNaming& naming) {
  return naming.base + (naming.custom ? ".pdf" : " (extract).pdf");
}

// Writes in the given order and stops at the first failure. Files written before it stay in the
// folder and are listed in outcome.names, and the notice says how far it got.
WriteOutcome write_files_to_folder(const std::filesystem::path& folder, std::span<const ResultFile> files) {
  WriteOutcome outcome;
  const std::string dir = folder.string();
  std::unordered_set<std::string> taken = folded_entries(folder);
  // Lets write_unique also refuse names that differ only in case, so "Report.pdf" is not placed
  // beside "report.pdf" on a system that tells them apart.
  const platform::NameTaken also_taken = [&taken](std::string_view name) { return taken.contains(folded(name)); };
  for (const ResultFile& file : files) {
    const std::string name = proposed_file_name(file.name);
    const base::ByteSpan bytes = file.bytes ? base::ByteSpan(*file.bytes) : base::ByteSpan();
    auto written = platform::write_unique(folder, name, bytes, platform::staging::NameForm::Desktop, also_taken);
    if (!written.ok()) {
      const std::string& e = written.error().message;
      outcome.notice = outcome.written == 0
                           ? i18n::fill(i18n::tr("Couldn't write {name}: {e}"), {{"name", name}, {"e", e}})
                           : i18n::fill(i18n::tr("Wrote {k} of {n} files to {dir}; couldn't write {name}: {e}"),
                                        {{"k", std::to_string(outcome.written)},
                                         {"n", std::to_string(files.size())},
                                         {"dir", dir},
                                         {"name", name},
                                         {"e", e}});
      return outcome;
    }
    // Recorded for the files still to come, and done before the next line moves the name out of
    // written.
    taken.insert(folded(written.value()));
    outcome.names.push_back(std::move(written).value());
    ++outcome.written;
  }
  outcome.notice = outcome.written == 1 ? i18n::fill(i18n::tr("Wrote 1 file to {dir}"), {{"dir", dir}})
                                        : i18n::fill(i18n::tr("Wrote {n} files to {dir}"),
                                                     {{"n", std::to_string(outcome.written)}, {"dir", dir}});
  return outcome;
}

}  // namespace vl::desktop::files
