/*
 * Adds a time-stamp token to an existing SignedData as an unsigned attribute of its first signer.
 * The message is taken apart with signed_data_parts and the enclosing layers are encoded again,
 * because their lengths grow.
 */
#include "sign/cms.hpp"

#include "cms/content_info.hpp"
#include "sign/der_writer.hpp"

namespace vl::sign::cms {
namespace {

base::ByteVec vec(base::ByteSpan s) { return {s.begin(), s.end()}; }

}  // namespace

Result<base::ByteVec> add_timestamp_token(base::ByteSpan content_info, base::ByteSpan token) {
  VL_TRY(const der::Next next, der::read_next(content_info));
  VL_TRY(const auto parts, detail::signed_data_parts(next.element));

  std::optional<std::size_t> set_index;
  // The digest algorithms at position 1 are also a SET, hence the lower bound of 3.
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].tag == der::tag::kSet && i >= 3) set_index = i;
  if (!set_index) return base::err(field_error("no signerInfos"));
  VL_TRY(const auto signers, parts[*set_index].children());
  if (signers.empty()) return base::err(field_error("no signer"));
  VL_TRY(const auto signer_parts, signers.front().children());
  // Six parts are version, sid, digest algorithm, signed attributes, signature algorithm and
  // signature; a signer with only five is refused.
  if (signer_parts.size() < 6) return base::err(field_error("malformed signerInfo"));

  std::vector<base::ByteVec> signer;
  // Raw copies keep the signed attributes and the signature octet for octet, so the existing
  // signature still verifies.
  for (const der::Element& p : signer_parts) signer.push_back(vec(p.raw));
  signer.push_back(der::encode_tagged(der::tag::context(1), attribute(oids::kTimestampToken, token)));

  std::vector<base::ByteVec> data;
  for (std::size_t i = 0; i < parts.size(); ++i)
    data.push_back(i == *set_index ? der::encode_tagged(der::tag::kSet, der::encode_sequence(signer))
                                   : vec(parts[i].raw));
  return der::encode_sequence(
      {der::encode_oid(oids::kSignedData), der::encode_explicit(0, der::encode_sequence(data))});
}

}  // namespace vl::sign::cms
