/*
 * Adds a document time stamp to a PDF and returns the bytes of the finished file. The work is done
 * on a clone, so the caller's document stays as it was. The order is fixed: the stamp dictionary
 * goes in with room reserved for the token, the clone is saved, the saved byte range is hashed,
 * the provider is asked for a token over that hash, and the token fills the reserved room. An
 * error at any step ends the call without a file.
 */
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "pdf/contents_patch.hpp"
#include "pdf/prepare_field.hpp"
#include "pdf/sig_names.hpp"
#include "sign/pdf_sign.hpp"

namespace vl::sign::pdf {
namespace {

namespace names = cos::names;

constexpr std::string_view kRfc3161 = "ETSI.RFC3161";

cos::Dictionary timestamp_dictionary(const std::string& date) {
  cos::Dictionary d;
  d.set(names::kType, cos::Object::name(names::kDocTimeStamp));
  d.set(names::kFilter, cos::Object::name(sig::kAdobePpkLite));
  d.set(sig::kSubFilter, cos::Object::name(kRfc3161));
  // The offsets depend on where /Contents lands in the saved file, which is unknown at this point,
  // so the last three numbers only hold the place.
  d.set(names::kByteRange,
        cos::Object(cos::Object::Array{cos::Object(std::int64_t{0}), cos::Object(std::int64_t{1111111111}),
                                       cos::Object(std::int64_t{2222222222}), cos::Object(std::int64_t{3333333333})}));
  // The zero bytes reserve room for the token. The same kTimestampSlack goes to save_for_signing
  // below, so the two uses must stay in step.
  d.set(names::kContents, cos::Object(cos::PdfString{base::ByteVec(kTimestampSlack, 0), true}));
  d.set(names::kM, cos::Object(cos::PdfString::literal(date)));
  return d;
}

}  // namespace

Result<base::ByteVec> timestamp_pdf(const cos::Document& document, TimestampProvider& provider,
                                    const std::string& date) {
  if (document.security_changed())
    return base::err(Error::Document{"save the document's new security settings before signing it"});
  SignOptions options;
  options.date = date;
  VL_CHECK(check_sign_permissions(document, options));
  VL_CHECK(detail::refuse_full_rewrite(document));
  cos::Document copy = document.clone();
  const std::optional<cos::ObjectId> catalog = copy.root_id();
  if (!catalog) return base::err(Error::Document{"the document has no catalog"});
  auto added = copy.add_object(cos::Object(timestamp_dictionary(date)));
  if (!added.ok()) return base::err(Error(std::move(added).error()));
  VL_TRY(const std::optional<cos::ObjectId> page, detail::new_field_page(copy, options));
  VL_CHECK(detail::prepare_field(copy, options, *catalog, page, *added));

  VL_TRY(detail::SavedForSigning saved, detail::save_for_signing(copy, date, kTimestampSlack));
  // The digest can be taken only after saving, since it covers the file's final bytes. The request
  // is kept because parse_response takes it together with the provider's answer.
  VL_TRY(const timestamp::TimeStampRequest request,
         timestamp::TimeStampRequest::create(HashAlgorithm::Sha256, saved.range_digest(HashAlgorithm::Sha256)));
  VL_TRY(const base::ByteVec request_der, request.to_der());
  VL_TRY(const base::ByteVec response, provider.request(request_der));
  VL_TRY(const timestamp::TokenInfo token, timestamp::parse_response(response, request));
  // The token goes into the gap that the byte range leaves out, so writing it does not disturb the
  // digest it was issued for.
  VL_CHECK(saved.fill(token.token));
  return saved.file.joined();
}

}  // namespace vl::sign::pdf
