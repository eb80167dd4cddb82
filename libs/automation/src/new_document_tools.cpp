// page_extract, doc_combine and doc_split: new PDFs made from an open
// document or from files, delivered as files or new open documents.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "automation/args.hpp"
#include "automation/pages.hpp"
#include "automation/paths.hpp"
#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "handlers.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;

// Builds new PDFs out of an open document or a list of files. Whichever handler runs, the
// session's engine makes the bytes in memory first. page_extract without `separate` and
// doc_combine then hand one result to deliver_document, while separate pages and split parts
// become files in out_dir. Where several files come from one call, their names are passed to
// may_write in a first loop and written in a second, so a refused name stops the call before any
// output exists. Page numbers are zero-based inside and gain one wherever a name or message shows
// them.
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

// The name without its last extension; `fallback` when nothing is left.
std::string file_stem(const std::string& name, std::string_view fallback) {
  // By the standard library's rule a name such as ".pdf" is all stem and no extension, so it comes
  // back whole; the fallback serves an empty name or one ending in a separator.
  std::string stem = base::utf8::lossy(fs::path(name).stem().string());
  return stem.empty() ? std::string(fallback) : stem;
}

// Bytes of a part's name before its extension: well within the 255 bytes
// file systems allow a name, with room for a "-2" that tells parts apart.
constexpr std::size_t kMaxPartStemBytes = 200;

// The name of a part split at a bookmark: the title without an extension
// of its own, the whole cut on a character to fit any file system.
std::string titled_part_name(std::string_view base_name, std::string_view title) {
  // The length test comes first because the subtraction would wrap for a title under four bytes.
  // The comparison ignores case, so "Intro.PDF" becomes "Intro" and the part does not end in two
  // extensions.
  if (title.size() >= 4 && base::ascii_lower(title.substr(title.size() - 4)) == ".pdf") title.remove_suffix(4);
  std::string stem = std::string(base_name) + "-" + std::string(title);
  // The limit counts bytes, so the cut can land inside a character and must move back to its
  // start. A 202-byte stem ending in a three-byte character that begins at byte 199 is cut at 199,
  // not 200. Offset 0 is a boundary, which ends the loop.
  std::size_t end = std::min(stem.size(), kMaxPartStemBytes);
  while (!base::utf8::is_char_boundary(stem, end)) --end;
  // The extension is added after the cut, so even the longest title keeps its ".pdf".
  stem.resize(end);
  return stem + ".pdf";
}

// The name, or "{stem}-2.pdf", "{stem}-3.pdf"... when a name already used
// in this call differs from it only in case.
std::string unused_name(const std::string& name, std::set<std::string>& used) {
  std::string chosen = name;
  // Four bytes are dropped without looking, so callers must pass a name that ends in ".pdf".
  const std::string stem = name.substr(0, name.size() - 4);
  // Each try starts again from the original stem, giving "Intro-2.pdf" and then "Intro-3.pdf",
  // never "Intro-2-3.pdf". The set holds lower-case names, so "intro.pdf" collides with an earlier
  // "Intro.pdf".
  for (std::uint64_t n = 2; used.contains(base::ascii_lower(chosen)); ++n)
    chosen = stem + "-" + std::to_string(n) + ".pdf";
  // The chosen name is recorded too, so a later title that is itself "Intro-2" cannot take a name
  // just handed out.
  used.insert(base::ascii_lower(chosen));
  return chosen;
}

// Whether any of the per-path arrays is given; each must then hold one
// entry per path, every entry passing `fits`.
template <typename Fits>
ToolRead<const Json*> in_step(const Json& args, std::string_view name, std::size_t count, Fits fits,
                              const std::string& message) {
  const Json* value = args::get(args, name);
  // An absent array is a success holding a null pointer, which callers must test before indexing.
  if (value == nullptr) return static_cast<const Json*>(nullptr);
  if (!value->is_array() || value->size() != count) return base::err(ToolError::invalid_argument(message));
  for (std::size_t i = 0; i < count; ++i) {
    // Null entries skip `fits`, as they mean "nothing for this path"; callers have to test for
    // null again when they read an entry.
    if (!(*value)[i].is_null() && !fits((*value)[i])) return base::err(ToolError::invalid_argument(message));
  }
  return value;
}

// Builds one message from both outcomes. With /out/a.pdf written and one failure "disk full" it
// reads "1 of 2 files not written: disk full (written: /out/a.pdf)". The total is the sum of the
// two lists, so each file must be in exactly one of them.
std::string joined_failures(const std::vector<std::string>& written, const std::vector<std::string>& failures) {
  std::string message = std::to_string(failures.size()) + " of " + std::to_string(written.size() + failures.size()) +
                        " files not written: ";
  for (std::size_t i = 0; i < failures.size(); ++i) message += (i == 0 ? "" : "; ") + failures[i];
  if (!written.empty()) {
    message += " (written:";
    for (const std::string& path : written) message += " " + path;
    message += ")";
  }
  return message;
}

// The engine's key of each entry: its group number, or for each null entry
// in order a fresh number, one above the largest given (0 when none is) and
// then one above the previous fresh one.
ToolRead<std::vector<std::string>> group_keys(const Json& groups) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::optional<std::uint64_t> largest;
  for (const Json& group : groups) {
    // The largest number is found over the whole array before any key is made, so a fresh number
    // cannot equal a given one that comes later.
    if (!group.is_null()) largest = std::max(largest.value_or(0), group.get<std::uint64_t>());
  }
  std::optional<std::uint64_t> fresh;
  std::vector<std::string> keys;
  for (const Json& group : groups) {
    if (!group.is_null()) {
      keys.push_back(std::to_string(group.get<std::uint64_t>()));
      continue;
    }
    // The first null counts on from the largest given number, later ones from the last fresh
    // number. Groups [null, 4, null] give "5", "4", "6", and [null, null] gives "0", "1".
    const std::optional<std::uint64_t> below = fresh ? fresh : largest;
    // Adding one to the largest 64-bit value would wrap to 0 and could join an unrelated group.
    // The test is reached only for a null entry, so the largest value itself is accepted when no
    // fresh number is needed after it.
    if (below == kMax) return base::err(ToolError::invalid_argument("group numbers are too large"));
    fresh = below ? *below + 1 : 0;
    keys.push_back(std::to_string(*fresh));
  }
  return keys;
}

// Shared ending of both ways doc_combine can run: an engine error becomes the tool's error,
// otherwise the bytes are delivered under the name "Combined". A "notes" array is added only when
// unlocked_notice has something to say about the inputs.
ToolRead<Json> finish_combine(Session& session, const Json& args,
                              const base::Result<engine::CombinedFile, engine::EngineError>& combined) {
  if (!combined.ok()) return base::err(ToolError::from_error(combined.error()));
  VL_TRY(Json delivered, session.deliver_document(args, combined->bytes, "Combined", {}));
  if (const std::optional<std::string> notice = engine::unlocked_notice(combined->unlocked)) {
    delivered["notes"] = Json::array({*notice});
  }
  return delivered;
}

}  // namespace

// Extracts the chosen pages as one document or, with `separate`, as one file per page, then
// optionally deletes them from the source. For report.pdf, zero-based page 4 goes to
// report-page5.pdf.
JsonResult page_extract(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const engine::DocumentId id = document->id();
  const std::string name = document->name();
  VL_TRY(const std::vector<std::size_t> pages, session.doc_pages(args, "pages"));
  VL_TRY(const auto separate, args::opt_bool(args, "separate"));
  Json result;
  if (!separate.value_or(false)) {
    auto bytes = session.engine().extract_pages(id, engine::PageList(pages.begin(), pages.end()));
    if (!bytes.ok()) return base::err(ToolError::from_error(bytes.error()));
    // The source document's own password travels with the extracted bytes, as a list of one that
    // may hold no value.
    const std::optional<std::string> password[] = {document->password()};
    VL_TRY(result, session.deliver_document(args, bytes.value(), name + " (extract)", password));
  } else {
    auto folder_text = args::req_str(args, "out_dir");
    // Whatever made out_dir unreadable, the caller is told that separate files need it.
    if (!folder_text.ok()) return base::err(ToolError::invalid_argument("separate files need out_dir"));
    VL_TRY(const fs::path folder, output_folder(session, folder_text.value()));
    const std::string stem = file_stem(name, "page");
    const auto page_path = [&](std::size_t page) {
      return output_path_in(folder, stem + "-page" + std::to_string(page + 1) + ".pdf");
    };
    // Every name is checked before the first file is written.
    for (const std::size_t page : pages) VL_CHECK(may_write(args, page_path(page)));
    Json files = Json::array();
    for (const std::size_t page : pages) {
      // The engine takes a list of pages, so each single page is wrapped in a list of one.
      const std::uint64_t one[] = {page};
      auto bytes = session.engine().extract_pages(id, one);
      if (!bytes.ok()) return base::err(ToolError::from_error(bytes.error()));
      const fs::path path = page_path(page);
      VL_CHECK(write_output_file(session, path, *bytes.value()));
      files.push_back(base::utf8::lossy(path.string()));
    }
    result["files"] = std::move(files);
  }
  VL_TRY(const auto remove, args::opt_bool(args, "delete"));
  // Deletion comes last on purpose: a failed extraction, delivery or write has already returned,
  // so pages leave the original only after their copies were made. The edit's own result is
  // reported under "original".
  if (remove.value_or(false)) {
    VL_TRY(result["original"],
           session.apply_edit(args, engine::DeletePages{engine::PageList(pages.begin(), pages.end())}));
  }
  return result;
}

// Checks every per-path array before reading a file, then builds one engine input per path in the
// order given. Entries are matched by index alone, so inputs, keys and secrets must keep that
// order.
JsonResult doc_combine(Session& session, const Json& args) {
  VL_TRY(const std::vector<std::string> paths, args::req_str_list(args, "paths"));
  if (paths.size() < 2) return base::err(ToolError::invalid_argument("combine needs at least two files"));
  const std::size_t count = paths.size();
  const Json* pages = args::get(args, "pages");
  if (pages != nullptr) {
    // Checked here rather than through in_step so that a wrong entry is named by its position, as
    // in "pages[1] must be a range string or null".
    if (!pages->is_array() || pages->size() != count) {
      return base::err(ToolError::invalid_argument("pages must list a range (or null) for each path"));
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (!(*pages)[i].is_null() && !(*pages)[i].is_string()) {
        return base::err(
            ToolError::invalid_argument("pages[" + std::to_string(i) + "] must be a range string or null"));
      }
    }
  }
  VL_TRY(const Json* passwords, in_step(
                                    args, "passwords", count, [](const Json& v) { return v.is_string(); },
                                    "passwords must list a password (or null) for each path"));
  VL_TRY(
      const Json* groups,
      in_step(
          args, "groups", count,
          [](const Json& v) { return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0); },
          "groups must list a number (or null) for each path"));

  std::vector<engine::DocumentInput> inputs;
  std::vector<std::optional<std::string>> keys_given;
  // Group number -> the group's first entry: its resolved path and bytes.
  std::map<std::uint64_t, std::pair<fs::path, engine::FileBytes>> group_files;
  for (std::size_t i = 0; i < count; ++i) {
    VL_TRY(const fs::path path, session.resolve_path(paths[i], false));
    engine::FileBytes bytes;
    if (groups != nullptr && !(*groups)[i].is_null()) {
      const auto group = (*groups)[i].get<std::uint64_t>();
      if (const auto known = group_files.find(group); known != group_files.end()) {
        // A group stands for one file, compared by resolved path, so two spellings that resolve
        // alike match. Groups [1, 1] with a.pdf and b.pdf fail at groups[1].
        if (known->second.first != path) {
          return base::err(ToolError::invalid_argument(
              "groups[" + std::to_string(i) + "]: group " + std::to_string(group) + " is " +
              base::utf8::lossy(known->second.first.string()) + ", not " + base::utf8::lossy(path.string())));
        }
        // A repeated file uses the bytes of its group's first entry, so all entries of the group
        // see the same content even if the file changes on disk during the call.
        bytes = known->second.second;
      } else {
        VL_TRY(bytes, read_input_file(session, path));
        group_files.emplace(group, std::pair(path, bytes));
      }
    } else {
      VL_TRY(bytes, read_input_file(session, path));
    }
    std::optional<std::string> range;
    // A null range leaves the option empty, which differs from passing an empty range string.
    if (pages != nullptr && (*pages)[i].is_string()) range = (*pages)[i].get<std::string>();
    inputs.push_back({file_stem(base::utf8::lossy(path.filename().string()), ""), std::move(bytes), std::move(range)});
  }
  // Stays empty when no passwords were given; otherwise it has one slot per path, with nullopt for
  // a null entry.
  std::vector<std::optional<std::string>> secrets;
  if (passwords != nullptr) {
    for (const Json& password : *passwords) {
      secrets.push_back(password.is_string() ? std::optional<std::string>(password.get<std::string>()) : std::nullopt);
    }
  }
  // Without groups the inputs go to merge_inputs; with them, even if every entry is null, each
  // input also carries a key and combine is used.
  if (groups == nullptr) {
    return finish_combine(session, args, session.engine().merge_inputs(inputs, secrets, session.progress()));
  }
  VL_TRY(const std::vector<std::string> keys, group_keys(*groups));
  return finish_combine(session, args, session.engine().combine(inputs, keys, secrets, session.progress()));
}

// Splits by exactly one rule, names every part, then writes them all. The engine has produced all
// parts before out_dir is read, so a failed split touches no folder.
JsonResult doc_split(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const engine::DocumentId id = document->id();
  const std::string base_name = file_stem(document->name(), "part");
  VL_TRY(const auto by_bookmarks, args::opt_bool(args, "bookmarks"));
  VL_TRY(const auto max_mb, args::opt_f64(args, "max_mb"));
  const bool bookmarks = by_bookmarks.value_or(false);
  // Each rule adds 0 or 1. `bookmarks: false` adds nothing, so it may accompany another rule but
  // does not count as one.
  const int rules =
      (args::get(args, "every") != nullptr) + (args::get(args, "before") != nullptr) + bookmarks + max_mb.has_value();
  if (rules != 1) {
    return base::err(ToolError::invalid_argument(
        "pass exactly one of every (pages per file), before (page numbers), bookmarks: true, or max_mb"));
  }
  // Filled only when splitting at bookmarks; left empty, it makes the naming loop below keep the
  // numbered names.
  std::vector<engine::BookmarkTarget> targets;
  base::Result<std::vector<engine::SplitPiece>, engine::EngineError> parts = std::vector<engine::SplitPiece>();
  if (max_mb) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(*max_mb > 0)) return base::err(ToolError::invalid_argument("max_mb must be positive"));
    const double limit = *max_mb * kBytesPerMegabyte;
    // The literal rounds to 2^64 as a double, and converting a value that large to an integer is
    // undefined, so it is capped first. Smaller limits lose their fraction: 1.5 megabytes is
    // 1572864 bytes.
    const std::uint64_t max_bytes =
        limit >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(limit);
    parts = session.engine().split_by_size(id, max_bytes);
  } else {
    VL_TRY(const auto every, args::opt_int(args, "every"));
    VL_TRY(const auto before, args::opt_int_list(args, "before"));
    engine::SplitPlan plan;
    if (before) {
      VL_TRY(const std::vector<std::size_t> cuts, zero_based_pages(*before));
      plan = engine::SplitBefore{{cuts.begin(), cuts.end()}};
    } else if (bookmarks) {
      targets = session.engine().outline(id);
      if (targets.empty()) return base::err(ToolError::msg("the document has no top-level bookmarks"));
      engine::SplitBefore cuts;
      // Bookmarks that share a page put that page in the list more than once.
      for (const engine::BookmarkTarget& target : targets) cuts.pages.push_back(target.page);
      plan = std::move(cuts);
    } else {
      // `every` can be read without a test here: exactly one rule was given, and the other three
      // have been ruled out.
      if (*every <= 0) return base::err(ToolError::invalid_argument("every must be a positive page count"));
      plan = engine::SplitEvery{static_cast<std::uint64_t>(*every)};
    }
    parts = session.engine().split(id, plan);
  }
  if (!parts.ok()) return base::err(ToolError::from_error(parts.error()));
  VL_TRY(const std::string_view folder_text, args::req_str(args, "out_dir"));
  VL_TRY(const fs::path folder, output_folder(session, folder_text));

  std::set<std::string> used;
  std::vector<fs::path> paths;
  for (std::size_t k = 0; k < parts.value().size(); ++k) {
    const engine::SplitPiece& part = parts.value()[k];
    std::string name = base_name + "-part" + std::to_string(k + 1) + ".pdf";
    // Named after the first bookmark on the part's first page.
    const auto titled =
        std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.page + 1 == part.first; });
    if (titled != targets.end()) name = titled_part_name(base_name, titled->title);
    paths.push_back(output_path_in(folder, unused_name(name, used)));
    // Still in the naming loop, so every part's path has been accepted before the writing loop
    // begins.
    VL_CHECK(may_write(args, paths.back()));
  }
  Json files = Json::array();
  std::vector<std::string> written;
  std::vector<std::string> failures;
  for (std::size_t k = 0; k < parts.value().size(); ++k) {
    const engine::SplitPiece& part = parts.value()[k];
    const fs::path& path = paths[k];
    const std::string path_text = base::utf8::lossy(path.string());
    // Every part is tried, so that a failure names what was and was not
    // written instead of leaving a partial set that looks complete.
    if (auto done = write_output_file(session, path, *part.bytes); !done.ok()) {
      failures.push_back(done.error().message());
      continue;
    }
    written.push_back(path_text);
    files.push_back(Json{{"first_page", part.first}, {"last_page", part.last}, {"path", path_text}});
  }
  // One failed part makes the whole call an error; the parts that were written stay on disk and
  // are listed in the message.
  if (!failures.empty()) return base::err(ToolError::msg(joined_failures(written, failures)));
  return Json{{"files", std::move(files)}};
}

}  // namespace vl::automation
