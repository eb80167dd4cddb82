#include "pdf/contents_patch.hpp"

#include <algorithm>

#include "sign/signature_field.hpp"

namespace vl::sign::pdf::detail {
namespace {

Error document_error(std::string text) { return Error::Document{std::move(text)}; }

// The copy saved as one incremental update, without object streams so
// that the placeholders stay readable.
Result<cos::SavedParts> save_update_parts(const cos::Document& copy, const std::string& date) {
  cos::SaveOptions save = cos::SaveOptions::defaults();
  save.modification_date = date;
  save.object_streams = false;
  auto saved = copy.save_incremental_parts(save);
  if (!saved.ok()) return base::err(Error(std::move(saved).error()));
  return std::move(saved).value();
}

}  // namespace

base::ByteVec SavedForSigning::range_digest(HashAlgorithm hash) const {
  const auto [unchanged, appended] = file.spans();
  const std::uint64_t from = file.unchanged_size();
  return digest(hash, {unchanged, appended.first(at.contents_start - from), appended.subspan(at.contents_end - from)});
}

base::Status<Error> SavedForSigning::fill(base::ByteSpan container) {
  if (container.size() > contents_size) return base::err(document_error("the signature does not fit its placeholder"));
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::uint64_t start = at.contents_start + 1 - file.unchanged_size();
  for (std::size_t i = 0; i < container.size(); ++i) {
    file.appended[start + 2 * i] = static_cast<std::uint8_t>(kDigits[container[i] >> 4]);
    file.appended[start + 2 * i + 1] = static_cast<std::uint8_t>(kDigits[container[i] & 0x0F]);
  }
  return base::ok_status<Error>();
}

base::Status<Error> refuse_full_rewrite(const cos::Document& document) {
  if (!has_signature(list_signature_fields(document))) return base::ok_status<Error>();
  if (document.xref_offsets().empty() || document.full_save_required())
    return base::err(
        document_error("the document is signed and can only be saved in full, which would break its signatures"));
  return base::ok_status<Error>();
}

Result<base::ByteVec> save_update(const cos::Document& copy, const std::string& date) {
  VL_TRY(const cos::SavedParts saved, save_update_parts(copy, date));
  return saved.joined();
}

Result<SavedForSigning> save_for_signing(const cos::Document& copy, const std::string& date,
                                         std::uint64_t contents_size) {
  VL_TRY(cos::SavedParts file, save_update_parts(copy, date));
  SavedForSigning out{std::move(file), {}, contents_size};
  const auto [unchanged, appended] = out.file.spans();
  VL_TRY(out.at, find_placeholders(unchanged, appended, contents_size));
  const std::string ranges = "0 " + std::to_string(out.at.contents_start) + " " + std::to_string(out.at.contents_end) +
                             " " + std::to_string(out.file.size() - out.at.contents_end);
  if (ranges.size() > kByteRangePlaceholder.size())
    return base::err(document_error("the document is too large to sign"));
  std::string padded = ranges;
  padded.resize(kByteRangePlaceholder.size(), ' ');
  std::copy(padded.begin(), padded.end(),
            out.file.appended.begin() + static_cast<std::ptrdiff_t>(out.at.byte_range_offset - unchanged.size()));
  return out;
}

}  // namespace vl::sign::pdf::detail
