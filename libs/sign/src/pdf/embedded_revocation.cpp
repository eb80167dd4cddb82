#include "pdf/embedded_revocation.hpp"

#include "cos/resolve.hpp"
#include "pdf/verify_steps.hpp"
#include "sign/revocation.hpp"

namespace vl::sign::pdf::detail {
namespace {

constexpr std::string_view kDss = "DSS", kCrls = "CRLs", kOcsps = "OCSPs";

// Each decoded stream of a /DSS array, one at a time, until use says stop.
// Decoding stops one byte past the limit, so that the parser refuses an
// oversized item without the whole of it being held.
template <typename Use>
void each_stream(const cos::Document& doc, const cos::Dictionary& dss, std::string_view key, std::size_t limit,
                 Use use) {
  const auto list = cos::resolve(doc, dss, key);
  const auto* array = list->as_array();
  if (!array) return;
  for (const cos::Object& e : *array) {
    const auto item = cos::resolve(doc, e);
    const cos::Stream* s = item->as_stream();
    if (!s) continue;
    auto data = s->decoded_content_limited(limit + 1);
    if (data.ok() && use(*data)) return;
  }
}

}  // namespace

bool check_embedded_revocation(const cos::Document& document, const std::vector<x509::Certificate>& chain,
                               const std::optional<der::Time>& time, SignatureInfo& r) {
  if (chain.empty() || !time) return false;
  const auto root = document.root_id();
  if (!root) return false;
  const auto catalog = document.object(root->number);
  const cos::Dictionary* c = catalog->as_dict();
  if (!c) return false;
  const auto dss_object = cos::resolve(document, *c, kDss);
  const cos::Dictionary* dss = dss_object->as_dict();
  if (!dss) return false;
  const x509::Certificate& signer = chain.front();
  const x509::Certificate& issuer = chain.size() > 1 ? chain[1] : signer;

  std::vector<std::string> sources;
  bool good = false;
  std::optional<der::Time> revoked;
  const auto consider = [&](revocation::RevocationStatus s) {
    if (s.kind == revocation::RevocationStatus::Kind::Good) good = true;
    if (s.kind == revocation::RevocationStatus::Kind::Revoked) revoked = s.revocation_time;
    return revoked.has_value();
  };
  each_stream(document, *dss, kCrls, kMaxCrlBytes, [&](const base::ByteVec& data) {
    auto crl = revocation::parse_crl(data);
    if (!crl.ok()) return false;
    sources.emplace_back("CRL");
    return consider(revocation::check_crl(*crl, signer, issuer, *time));
  });
  if (!revoked)
    each_stream(document, *dss, kOcsps, kMaxOcspBytes, [&](const base::ByteVec& data) {
      auto response = revocation::parse_ocsp(data);
      if (!response.ok()) return false;
      sources.emplace_back("OCSP");
      return consider(revocation::check_ocsp(*response, signer, issuer, *time));
    });
  if (revoked) {
    r.status = SignatureStatus::Invalid;
    r.messages.push_back("The signer's certificate has been revoked (" + joined(sources) + ", " + revoked->fmt() +
                         ").");
    return true;
  }
  if (good)
    r.messages.emplace_back(
        "The document's embedded revocation information shows that the signer's certificate has not been revoked.");
  return false;
}

}  // namespace vl::sign::pdf::detail
