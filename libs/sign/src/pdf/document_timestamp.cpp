#include "sign/pdf_verify.hpp"

#include <algorithm>

#include "cos/names.hpp"
#include "pdf/entries.hpp"
#include "pdf/sig_names.hpp"
#include "pdf/verify_steps.hpp"

namespace vl::sign::pdf {
namespace {

namespace names = cos::names;

constexpr std::string_view kRfc3161 = "ETSI.RFC3161";

}  // namespace

bool is_document_timestamp(const cos::Dictionary& dict) {
  const cos::Object* subfilter = dict.get(sig::kSubFilter);
  const cos::Object* type = dict.get(names::kType);
  return subfilter && subfilter->is_name(kRfc3161) && type &&
         (type->is_name(names::kDocTimeStamp) || type->is_name(names::kSig));
}

bool is_document_timestamp_object(const cos::Object& object) {
  const cos::Dictionary* d = object.as_dict();
  return d && is_document_timestamp(*d) && d->get(names::kByteRange) != nullptr;
}

void verify_document_timestamp(const cos::Document& document, const FileBytes& file, const cos::Dictionary& dict,
                               SignatureInfo& r, VerifyCache& cache, const std::vector<x509::Certificate>& trusted) {
  r.time_text = detail::text_entry(document, dict, names::kM);
  const base::ByteSpan bytes(*file);
  const auto range = detail::read_signed_range(document, dict, bytes, "timestamp", r);
  if (!range) return;
  const std::optional<cos::Document> signed_version = cache.signed_revision(document, file, range->end);
  r.revision = detail::signed_revision_number(signed_version);

  auto token = timestamp::verify_token(range->contents);
  if (!token.ok()) return r.fail("The timestamp token could not be read (" + token.error().fmt() + ").");
  r.digest_algorithm = token->imprint_algorithm;
  r.timestamp_time = token->generation_time;
  r.algorithm = "RFC 3161 timestamp (" + std::string(hash_name(token->imprint_algorithm)) + ")";
  const base::ByteVec md =
      digest(token->imprint_algorithm, {bytes.first(range->b), bytes.subspan(range->c, range->end - range->c)});
  if (md != token->imprint_digest)
    return r.fail("The document has been altered or corrupted since the timestamp was applied.");

  const detail::AuthorityCheck authority = detail::check_authority(*token, trusted);
  if (authority.certificate) {
    r.signer = authority.certificate->display_name();
    r.certificate = authority.certificate;
    if (!authority.in_time) {
      r.status = SignatureStatus::Unknown;
      r.messages.emplace_back("The timestamp authority's certificate was not valid at the time of timestamping.");
    }
  }
  if (detail::report_changes(document, signed_version ? &*signed_version : nullptr, bytes, "timestamp", r)) return;
  if (!authority.trusted) {
    r.status = SignatureStatus::Unknown;
    r.messages.emplace_back(
        "The timestamp token is valid, but the timestamp authority is not in your list of trusted certificates.");
  } else if (!authority.stamping_use) {
    r.status = SignatureStatus::Unknown;
    r.messages.emplace_back(detail::kNotForStamping);
  } else if (authority.in_time) {
    r.status = SignatureStatus::Valid;
    r.messages.emplace_back("The timestamp token is valid and its authority is trusted.");
  } else {
    r.status = SignatureStatus::Unknown;
  }
}

}  // namespace vl::sign::pdf
