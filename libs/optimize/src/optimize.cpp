/*
 * Applies the requested size reductions to an open document in place and returns a report of what
 * was done. Control runs in one fixed order: list the pages, refuse if the tags must stay,
 * recompress images, drop unused XObject names, then take each optional discard and finally
 * compress raw streams. The helpers share the document and the report, and edit objects under
 * their existing numbers so that references to them still hold. An error or a cancellation returns
 * at once, and the edits made by earlier steps stay in the document.
 */
#include "optimize/optimize.hpp"

#include <utility>
#include <vector>

#include "annot/addressing.hpp"
#include "cos/stream.hpp"
#include "optimize/images.hpp"
#include "optimize/limits.hpp"
#include "optimize/links.hpp"
#include "optimize/unused.hpp"

namespace vl::optimize {
namespace {

// False both for a missing key and for an object that is no dictionary, so callers can ask before
// they edit.
bool has_key(const cos::Document& document, std::uint32_t number, std::string_view key) {
  const cos::Dictionary* dict = document.object(number)->as_dict();
  return dict != nullptr && dict->contains_key(key);
}

base::Status<cos::Error> without_key(cos::Document& document, std::uint32_t number, std::string_view key) {
  return document.update_dictionary(number, document.generation(number), [&](cos::Dictionary& d) { d.remove(key); });
}

// Counts only the keys that were present: if two of the listed keys are there, both go and the
// result is 2.
std::uint64_t remove_print_keys(cos::Dictionary& preferences) {
  std::uint64_t removed = 0;
  for (const std::string_view key : kPrintSettingKeys) removed += preferences.remove(key).has_value() ? 1 : 0;
  return removed;
}

base::Status<cos::Error> discard_alternates(cos::Document& document, OptimizeReport& report) {
  for (const std::uint32_t number : document.object_numbers()) {
    const auto object = document.object(number);
    const cos::Stream* stream = object->as_stream();
    if (stream == nullptr || !stream->dict.contains_key("Alternates")) continue;
    const cos::Object* subtype = stream->dict.get("Subtype");
    // The key is dropped from image XObjects only; a stream of another subtype keeps it.
    if (subtype == nullptr || !subtype->is_name("Image")) continue;
    VL_CHECK(without_key(document, number, "Alternates"));
    ++report.alternates_removed;
  }
  return base::ok_status<cos::Error>();
}

base::Status<cos::Error> discard_tags(cos::Document& document, cos::ObjectId catalog,
                                      const std::vector<cos::ObjectId>& pages, OptimizeReport& report) {
  // The structure root decides: without it MarkInfo stays as it is and the report does not claim
  // that tags were removed.
  if (!has_key(document, catalog.number, "StructTreeRoot")) return base::ok_status<cos::Error>();
  VL_CHECK(document.update_dictionary(catalog.number, catalog.generation, [](cos::Dictionary& d) {
    d.remove("StructTreeRoot");
    d.remove("MarkInfo");
  }));
  for (const cos::ObjectId page : pages) {
    // StructParents is a key into the structure tree's parent tree and leads nowhere once the root
    // is gone. Testing first avoids editing pages that lack it.
    if (has_key(document, page.number, "StructParents")) VL_CHECK(without_key(document, page.number, "StructParents"));
  }
  report.tags_removed = true;
  return base::ok_status<cos::Error>();
}

base::Status<cos::Error> discard_print_settings(cos::Document& document, cos::ObjectId catalog,
                                                OptimizeReport& report) {
  const cos::Dictionary* dict = document.object(catalog.number)->as_dict();
  const cos::Object* preferences = dict ? dict->get("ViewerPreferences") : nullptr;
  if (preferences == nullptr) return base::ok_status<cos::Error>();
  // Preferences held in an object of their own are edited there; inline ones need an edit of the
  // catalog that contains them.
  if (const auto ref = preferences->as_reference()) {
    return document.update_dictionary(ref->number, document.generation(ref->number), [&](cos::Dictionary& d) {
      report.print_settings_removed += remove_print_keys(d);
    });
  }
  if (preferences->as_dict() == nullptr || preferences->as_stream() != nullptr) return base::ok_status<cos::Error>();
  return document.update_dictionary(catalog.number, catalog.generation, [&](cos::Dictionary& d) {
    // Looked up again because the pointer found above is read-only; the edit needs the mutable
    // entry inside the dictionary being updated.
    cos::Object* inline_preferences = d.get_mut("ViewerPreferences");
    if (inline_preferences != nullptr && inline_preferences->as_dict_mut() != nullptr) {
      report.print_settings_removed += remove_print_keys(*inline_preferences->as_dict_mut());
    }
  });
}

void flate_encode_streams(cos::Document& document, OptimizeReport& report) {
  for (const std::uint32_t number : document.object_numbers()) {
    const auto object = document.object(number);
    const cos::Stream* stream = object->as_stream();
    if (stream == nullptr || stream->dict.contains_key("Filter") || stream->data.size() < kMinFlateBytes) continue;
    const cos::Object* type = stream->dict.get("Type");
    if (type != nullptr && (type->is_name("Metadata") || type->is_name("XRef"))) continue;
    cos::Dictionary dict = stream->dict;
    // Works on a copy of the dictionary, so the stored stream is untouched if the result is
    // rejected below. The old Length counted the raw bytes.
    dict.remove("Length");
    cos::Stream compressed = cos::Stream::new_compressed(std::move(dict), stream->data.bytes());
    // Data that shrinks by a single byte is replaced, while data that comes out equal keeps its
    // raw form. The comparison covers the data alone, not the dictionary.
    if (compressed.data.size() >= stream->data.size()) continue;
    document.set_object(number, document.generation(number), cos::Object(std::move(compressed)));
    ++report.streams_compressed;
  }
}

}  // namespace

base::Result<OptimizeReport, OptimizeError> optimize_document(cos::Document& document, const OptimizeOptions& options,
                                                              const ProgressFn& progress) {
  auto page_list = annot::page_ids(document);
  if (!page_list) return base::err(OptimizeError(OptimizeError::NoPageTree{}));
  const std::vector<cos::ObjectId> pages = std::move(page_list).value();
  // Refused before anything changes, rather than leaving a false promise.
  if (options.discard_tags && claims_tagged_conformance(document)) {
    return base::err(OptimizeError(OptimizeError::TagsClaimed{}));
  }
  OptimizeReport report;
  VL_CHECK(images::recompress_images(document, pages, options, report, progress));
  // A false result from the callback means stop; images already recompressed stay that way.
  if (!progress(progress::CleaningUp{})) return base::err(OptimizeError(OptimizeError::Cancelled{}));
  // Runs before the discards, so objects held only by thumbnails, alternates or tags are still
  // reached by its reference walk.
  VL_TRY(report.xobjects_removed, unused::remove_unused_xobjects(document, pages, progress));

  const auto fail = [](cos::Error e) { return base::err(OptimizeError(std::move(e))); };
  if (options.discard_thumbnails) {
    for (const cos::ObjectId page : pages) {
      // A page listed twice is counted once, because the second visit no longer finds the key.
      if (!has_key(document, page.number, "Thumb")) continue;
      if (auto status = without_key(document, page.number, "Thumb"); !status) return fail(std::move(status).error());
      ++report.thumbnails_removed;
    }
  }
  if (options.discard_alternate_images) {
    if (auto status = discard_alternates(document, report); !status) return fail(std::move(status).error());
  }
  // Without a root id there is no catalog to edit, and both steps are passed over without an
  // error.
  if (const auto catalog = document.root_id()) {
    if (options.discard_tags) {
      if (auto status = discard_tags(document, *catalog, pages, report); !status) {
        return fail(std::move(status).error());
      }
    }
    if (options.discard_print_settings) {
      if (auto status = discard_print_settings(document, *catalog, report); !status) {
        return fail(std::move(status).error());
      }
    }
  }
  if (options.remove_invalid_links) {
    auto cleaned = links::remove_invalid_links(document, pages);
    if (!cleaned) return fail(std::move(cleaned).error());
    report.invalid_links_removed = cleaned->links_removed;
    report.invalid_bookmarks_removed = cleaned->bookmarks_cleared;
  }
  if (options.remove_unused_dests) {
    // Follows the link cleanup, so it works on the document as that step left it.
    auto removed = links::remove_unused_dests(document);
    if (!removed) return fail(std::move(removed).error());
    report.named_dests_removed = *removed;
  }
  // Comes last so that it sees the streams as the steps above left them.
  if (options.flate_encode_streams) flate_encode_streams(document, report);
  return report;
}

}  // namespace vl::optimize
