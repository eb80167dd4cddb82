// doc_optimize, doc_reduce and doc_audit_space: the engine's optimisation
// job on a copy of an open document, written to a file, and its space audit;
// doc_flatten: comments and fields drawn into the pages as an edit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "handlers.hpp"
#include "optimize/audit.hpp"
#include "output_files.hpp"
#include "redact/sanitize.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;

// The resolutions an image-settings argument may ask for.
constexpr double kMinPpi = 9;
// Values outside the range are pulled to its nearest end rather than refused: 5000 becomes 2400
// and 1 becomes 9.
constexpr double kMaxPpi = 2400;
// Used when JPEG is asked for without a usable quality.
constexpr std::int64_t kDefaultQuality = 60;

// What doc_optimize and doc_reduce both need before the engine runs: the source, its size for
// comparison and the settled output path. The document is only pointed to, not owned.
struct Target {
  const engine::Document* document;
  std::uint64_t bytes_before;
  fs::path path;
};

// The path is settled before the engine job starts, so a refused output costs no optimisation
// work.
ToolRead<Target> target(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::string_view text, args::req_str(args, "path"));
  VL_TRY(fs::path path, new_output_path(session, args, text));
  return Target{document, loaded_bytes(*document).size(), std::move(path)};
}

// Members of another JSON type than expected are ignored, keeping the default.
ToolRead<optimize::ImageSettings> image_settings(const Json& args, std::string_view name,
                                                 optimize::ImageSettings settings) {
  // Without an object of this name the settings passed in come back unchanged, which is how the
  // defaults survive.
  const Json* value = args::get(args, name);
  if (value == nullptr || !value->is_object()) return settings;
  // Gives a pointer into the arguments, or null for a missing member, so each use below can test
  // presence and type in one condition.
  const auto member = [&](const char* key) -> const Json* {
    const auto it = value->find(key);
    return it == value->end() ? nullptr : &*it;
  };
  if (const Json* on = member("downsample"); on && on->is_boolean()) settings.downsample = on->get<bool>();
  if (const Json* ppi = member("ppi"); ppi && ppi->is_number()) {
    settings.target_ppi = std::clamp(ppi->get<double>(), kMinPpi, kMaxPpi);
  }
  if (const Json* above = member("above_ppi"); above && above->is_number()) {
    settings.threshold_ppi = std::clamp(above->get<double>(), kMinPpi, kMaxPpi);
  }
  // The threshold may not lie below the target, or images already under the target would qualify
  // for downsampling. A ppi of 300 with above_ppi 200 gives a threshold of 300. This also runs
  // when only ppi was given, and may then raise the default threshold.
  settings.threshold_ppi = std::max(settings.threshold_ppi, settings.target_ppi);
  const Json* compression = member("compression");
  // Leaving out compression keeps the current method; a quality given without it has no effect.
  if (compression == nullptr || !compression->is_string()) return settings;
  const std::string kind = compression->get<std::string>();
  if (kind == "jpeg") {
    std::int64_t quality = kDefaultQuality;
    // Only a non-negative integer counts; anything else reads as the default.
    if (const Json* q = member("quality"); q && q->is_number_integer()) {
      // The unsigned form is clamped before it is narrowed, as a value above the signed range
      // would turn negative if converted first. A quality of 0 becomes 1 and 150 becomes 100,
      // while -5, 80.5 or "80" leaves the default of 60.
      if (q->is_number_unsigned()) {
        quality = static_cast<std::int64_t>(std::clamp<std::uint64_t>(q->get<std::uint64_t>(), 1, 100));
      } else if (q->get<std::int64_t>() >= 0) {
        quality = std::clamp<std::int64_t>(q->get<std::int64_t>(), 1, 100);
      }
    }
    settings.compression = optimize::ImageCompression::Jpeg;
    settings.quality = static_cast<std::uint8_t>(quality);
  } else if (kind == "zip" || kind == "flate") {
    settings.compression = optimize::ImageCompression::Zip;
  } else if (kind == "retain") {
    settings.compression = optimize::ImageCompression::RetainExisting;
  } else {
    // A string that names no known method is an error, unlike a member of the wrong type, which is
    // skipped.
    return base::err(
        ToolError::invalid_argument("unknown compression " + automation::quoted(kind) + " (jpeg, zip, retain)"));
  }
  return settings;
}

// Reads the categories to remove, in the caller's order and with repeats kept. An absent list is
// an empty one, but a single unknown or non-string entry fails the call, so no request is half
// honoured.
ToolRead<std::vector<redact::SanitizeCategory>> discard_list(const Json& args) {
  std::vector<redact::SanitizeCategory> chosen;
  const Json* discard = args::get(args, "discard");
  if (discard == nullptr) return chosen;
  if (!discard->is_array()) return base::err(ToolError::invalid_argument("discard must be an array"));
  for (const Json& item : *discard) {
    const auto category = item.is_string() ? redact::category_from_id(item.get<std::string>()) : std::nullopt;
    if (!category) return base::err(ToolError::invalid_argument("unknown discard category " + compact_json(item)));
    chosen.push_back(*category);
  }
  return chosen;
}

ToolRead<optimize::OptimizeOptions> optimize_options(const Json& args) {
  optimize::OptimizeOptions options = optimize::OptimizeOptions::defaults();
  // The current settings go in as the starting point and come back with the given members
  // replaced, so color and gray are adjusted independently of each other.
  VL_TRY(options.color_images, image_settings(args, "color", options.color_images));
  VL_TRY(options.gray_images, image_settings(args, "gray", options.gray_images));
  // Pairs each argument name with the option it sets; some names differ, as with "flate_unencoded"
  // and flate_encode_streams. The pointers lead into the local options, so the table must not
  // outlive them.
  const std::pair<const char*, bool*> switches[] = {
      {"discard_thumbnails", &options.discard_thumbnails},
      {"discard_alternate_images", &options.discard_alternate_images},
      {"discard_tags", &options.discard_tags},
      {"discard_print_settings", &options.discard_print_settings},
      {"flate_unencoded", &options.flate_encode_streams},
      {"remove_invalid_links", &options.remove_invalid_links},
      {"remove_unreferenced_dests", &options.remove_unused_dests},
  };
  for (const auto& [name, field] : switches) {
    VL_TRY(const std::optional<bool> given, args::opt_bool(args, name));
    // Only a switch that was given is stored, so leaving one out keeps its default while an
    // explicit false turns it off.
    if (given) *field = *given;
  }
  return options;
}

// Rounds to two decimals for display: 12.3456 becomes 1234.56, then 1235, then 12.35.
double hundredths(double percent) { return std::round(percent * 100.0) / 100.0; }

}  // namespace

// Runs the engine's job with the caller's options and reports what it changed. All arguments are
// read before the job starts, and a wrong one ends the call with no file written.
JsonResult doc_optimize(Session& session, const Json& args) {
  VL_TRY(const Target to, target(session, args));
  VL_TRY(const optimize::OptimizeOptions options, optimize_options(args));
  VL_TRY(std::vector<redact::SanitizeCategory> discard, discard_list(args));
  auto done = session.engine().optimize(to.document->id(), options, std::move(discard), session.progress());
  if (!done) return base::err(ToolError::from_error(done.error()));
  // The result is written whatever its size, even if it is no smaller than the source; doc_reduce
  // differs in this.
  VL_CHECK(write_output_file(session, to.path, *done->bytes));
  const optimize::OptimizeReport& r = done->report;
  Json discarded = Json::array();
  for (const redact::sanitize::CategoryCount& c : done->sanitized) {
    discarded.push_back({{"category", redact::category_id(c.category)}, {"count", c.count}});
  }
  return Json{{"path", to.path.string()},
              {"bytes_before", to.bytes_before},
              {"bytes_after", done->bytes->size()},
              {"images", r.images_examined},
              {"images_resampled", r.images_downsampled},
              {"images_recompressed", r.images_recompressed},
              {"image_bytes_before", r.image_bytes_before},
              {"image_bytes_after", r.image_bytes_after},
              {"thumbnails", r.thumbnails_removed},
              {"alternate_images", r.alternates_removed},
              {"tags_removed", r.tags_removed},
              {"streams_compressed", r.streams_compressed},
              {"invalid_links", r.invalid_links_removed},
              {"invalid_bookmarks", r.invalid_bookmarks_removed},
              {"unreferenced_dests", r.named_dests_removed},
              {"unused_xobjects", r.xobjects_removed},
              {"merged_objects", done->merged_objects},
              {"discarded", std::move(discarded)}};
}

// The same job with default options and nothing to discard, for callers who only want a smaller
// file.
JsonResult doc_reduce(Session& session, const Json& args) {
  VL_TRY(const Target to, target(session, args));
  auto done =
      session.engine().optimize(to.document->id(), optimize::OptimizeOptions::defaults(), {}, session.progress());
  if (!done) return base::err(ToolError::from_error(done.error()));
  // Only a smaller copy is written; an existing file at the path stays.
  const bool written = done->bytes->size() < to.bytes_before;
  // The comparison is strict, so a copy of equal size is not written either. The call still
  // succeeds, and "written" tells the caller whether the path holds the new copy.
  if (written) VL_CHECK(write_output_file(session, to.path, *done->bytes));
  return Json{{"path", to.path.string()},
              {"written", written},
              {"bytes_before", to.bytes_before},
              {"bytes_after", done->bytes->size()},
              {"merged_objects", done->merged_objects}};
}

// Only reads the document: no output path is taken and no edit is applied. Percentages are rounded
// one by one, so their sum can differ slightly from 100.
JsonResult doc_audit_space(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  Json categories = Json::array();
  for (const optimize::audit::AuditEntry& entry : document->space_audit()) {
    categories.push_back({{"bytes", entry.bytes},
                          {"category", optimize::audit::label(entry.category)},
                          {"percent", hundredths(entry.percent)}});
  }
  return Json{{"categories", std::move(categories)}};
}

// The switches are checked before the document is looked up.
JsonResult doc_flatten(Session& session, const Json& args) {
  VL_TRY(const std::optional<bool> comments, args::opt_bool(args, "comments"));
  VL_TRY(const std::optional<bool> fields, args::opt_bool(args, "fields"));
  const engine::Flatten edit{comments.value_or(true), fields.value_or(true)};
  if (!edit.comments && !edit.fields) return base::err(ToolError::invalid_argument("nothing to flatten"));
  return session.apply_edit(args, edit);
}

}  // namespace vl::automation
