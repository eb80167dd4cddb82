// Recognising the kind of a data file and importing it.
#include <algorithm>

#include "base/read_only_bytes.hpp"
#include "base/utf8.hpp"
#include "comment_import.hpp"
#include "cos/names.hpp"
#include "field_readers.hpp"
#include "field_tree.hpp"
#include "formats.hpp"
#include "forms/values.hpp"
#include "xfdf/import.hpp"
#include "xfdf/limits.hpp"

namespace vl::xfdf {

namespace {

namespace names = cos::names;
using detail::follow;

bool starts_with(base::ByteSpan bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && base::as_chars(bytes).substr(0, prefix.size()) == prefix;
}

// UTF-8 (ill-formed sequences replaced) without leading U+FEFF and blanks.
std::string trimmed_text(base::ByteSpan bytes) {
  std::string text = base::utf8::lossy(bytes);
  std::size_t at = 0;
  while (true) {
    // Repeated byte order marks are removed one by one. This runs before blanks are skipped, so a
    // mark that follows a blank stays in the text.
    if (text.compare(at, 3, "\xEF\xBB\xBF") == 0) {
      at += 3;
    } else {
      break;
    }
  }
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  return text.substr(at);
}

Error too_large() { return Error::read("larger than " + std::to_string(kMaxDataMiB) + " MiB"); }

// The dictionary may hold references that only this document can resolve, so the two travel
// together.
struct LoadedFdf {
  cos::Document document;
  cos::Dictionary fdf;
};

// Bytes that do not load, or that lack a /Root, give a read error. A document that loads but whose
// catalog has no /FDF dictionary is NotFormData.
base::Result<LoadedFdf, Error> load_fdf(base::ByteSpan bytes) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(bytes.begin(), bytes.end()));
  if (!loaded.ok()) return base::err(Error::read(loaded.error().fmt()));
  cos::Document fdf = std::move(loaded).value();
  const auto root_id = fdf.root_id();
  if (!root_id) return base::err(Error::read("no /Root"));
  const auto root = fdf.object(root_id->number);
  const cos::Dictionary* catalog = root->as_dict();
  const cos::Object* entry = catalog != nullptr ? catalog->get(names::kFDF) : nullptr;
  if (entry == nullptr) return base::err(Error(Error::NotFormData{}));
  const auto dict = follow(fdf, *entry);
  if (dict->as_dict() == nullptr) return base::err(Error(Error::NotFormData{}));
  // Copied so that the result does not depend on the resolved handle, which ends with this
  // function.
  cos::Dictionary copy = *dict->as_dict();
  return LoadedFdf{std::move(fdf), std::move(copy)};
}

// A missing /Fields, or one that is not an array, counts as no fields and not as an error, so an
// FDF holding only comments can still be imported.
base::Result<FieldValues, Error> fdf_field_values(const LoadedFdf& loaded) {
  const cos::Object* fields = loaded.fdf.get(names::kFields);
  if (fields == nullptr) return FieldValues{};
  const auto array = follow(loaded.document, *fields);
  if (array->as_array() == nullptr) return FieldValues{};
  return detail::collect_fdf_fields(loaded.document, *array->as_array());
}

// The field values are read in full before the target is touched, so a file with too many entries
// fails before comments are added.
base::Result<ImportSummary, Error> import_fdf(cos::Document& document, base::ByteSpan bytes) {
  VL_TRY(const LoadedFdf loaded, load_fdf(bytes));
  VL_TRY(const FieldValues values, fdf_field_values(loaded));
  ImportSummary summary;
  auto comments = detail::import_fdf_comments(loaded.document, loaded.fdf, document);
  if (!comments.ok()) return base::err(std::move(comments).error());
  summary.comments_added += comments.value();
  detail::apply_field_values(document, values, summary);
  return summary;
}

// Comments go in before the fields are read, so an error in the fields can leave comments already
// added. The target must be one the caller can discard on failure, as import_data's working copy
// is.
base::Result<ImportSummary, Error> import_xfdf(cos::Document& document, std::string_view text) {
  auto xml = detail::parse_xml(text);
  if (!xml.ok()) return base::err(Error::read(std::move(xml).error()));
  const xmlNode* root = xml->root();
  // Checked before any change to the document, because import_into answers this error by trying
  // the same text as a field table.
  if (detail::local_name(root) != "xfdf") return base::err(Error(Error::NotFormData{}));
  ImportSummary summary;
  if (const xmlNode* annots = detail::first_child(root, "annots")) {
    auto comments = detail::import_xfdf_comments(annots, document);
    if (!comments.ok()) return base::err(std::move(comments).error());
    summary.comments_added += comments.value();
  }
  if (const xmlNode* fields = detail::first_child(root, "fields")) {
    VL_TRY(const FieldValues values, detail::collect_xfdf_fields(fields));
    detail::apply_field_values(document, values, summary);
  }
  return summary;
}

base::Result<ImportSummary, Error> import_field_table(cos::Document& document, std::string_view text) {
  VL_TRY(const FieldValues values, detail::read_field_table(text));
  ImportSummary summary;
  detail::apply_field_values(document, values, summary);
  return summary;
}

base::Result<ImportSummary, Error> import_into(cos::Document& document, base::ByteSpan bytes) {
  // The limit is in MiB, and the shift by 20 multiplies it by 1048576 to compare bytes.
  if (bytes.size() > (kMaxDataMiB << 20)) return base::err(too_large());
  // Tested on the raw bytes, before the text conversion, which replaces ill-formed sequences and
  // would damage binary content. Nothing may stand before the marker for this branch to be taken.
  if (starts_with(bytes, "%FDF")) return import_fdf(document, bytes);
  const std::string text = trimmed_text(bytes);
  if (!text.empty() && text.front() == '<') {
    auto xfdf = import_xfdf(document, text);
    // Success and real failures are returned as they are. Only NotFormData lets the text go on to
    // the table reader, which accepts form-data XML whatever its root element is called.
    if (xfdf.ok() || !std::holds_alternative<Error::NotFormData>(xfdf.error().value())) return xfdf;
  }
  return import_field_table(document, text);
}

}  // namespace

base::Result<ImportSummary, Error> import_data(cos::Document& document, base::ByteSpan bytes,
                                               forms::scripting::ScriptRunner& runner) {
  // The import works on a copy, so that a failure leaves the document as
  // it was.
  cos::Document work = document.clone();
  VL_TRY(ImportSummary summary, import_into(work, bytes));
  // A non-empty failed_fields is enough to count as a result, so the caller receives that list and
  // not a plain NothingMatches.
  if (summary.comments_added == 0 && summary.fields_set == 0 && summary.failed_fields.empty()) {
    return base::err(Error(Error::NothingMatches{}));
  }
  // Filled one by one, calculated once after the last; a calculation that
  // cannot be stored leaves the imported values standing.
  if (summary.fields_set > 0) {
    if (auto calculated = forms::recalculate(work, runner); calculated.ok()) {
      summary.calculated_fields = std::move(calculated).value();
    }
  }
  // The caller's document changes only here, after the last step that can return an error.
  document = std::move(work);
  return summary;
}

// Recalculation is still requested when fields were set, with NoScripts as the runner.
base::Result<ImportSummary, Error> import_data(cos::Document& document, base::ByteSpan bytes) {
  forms::scripting::NoScripts none;
  return import_data(document, bytes, none);
}

// Accepts FDF, XFDF and PDF, but not the table formats that import_data also takes. The size limit
// applies to the first two; a PDF is loaded without it.
base::Result<FieldValues, Error> read_field_values(base::ByteSpan bytes) {
  if (starts_with(bytes, "%FDF")) {
    if (bytes.size() > (kMaxDataMiB << 20)) return base::err(too_large());
    VL_TRY(const LoadedFdf loaded, load_fdf(bytes));
    return fdf_field_values(loaded);
  }
  // The marker has five characters, so one that starts at the last allowed offset,
  // kPdfHeaderSearch - 1, ends exactly at kPdfHeaderSearch + 4. The minimum keeps short input
  // within its bounds.
  const std::string_view head = base::as_chars(bytes.first(std::min(bytes.size(), kPdfHeaderSearch + 4)));
  const std::size_t pdf = head.find("%PDF-");
  if (!starts_with(bytes, "%PDF") && (pdf == std::string_view::npos || pdf >= kPdfHeaderSearch)) {
    if (bytes.size() > (kMaxDataMiB << 20)) return base::err(too_large());
    auto xml = detail::parse_xml(trimmed_text(bytes));
    // Text that fails to parse as XML is reported as NotFormData here, whereas import_xfdf reports
    // a read error.
    if (!xml.ok() || detail::local_name(xml->root()) != "xfdf") return base::err(Error(Error::NotFormData{}));
    const xmlNode* fields = detail::first_child(xml->root(), "fields");
    if (fields == nullptr) return FieldValues{};
    return detail::collect_xfdf_fields(fields);
  }
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(bytes.begin(), bytes.end()));
  if (!loaded.ok()) return base::err(Error::read(loaded.error().fmt()));
  FieldValues out;
  // A PDF's values pass through the same gathering as an export, so push buttons and signatures
  // are left out and an unset check box reads as "Off".
  for (detail::ExportedField& field : detail::exported_fields(loaded.value())) {
    out.push_back({std::move(field.name), std::move(field.values)});
  }
  return out;
}

}  // namespace vl::xfdf
