/*
 * Derives what the signature list shows from SignatureInfo values alone, keeping no state. Icon
 * and validity text follow the status, and the order is given as indices so the list itself stays
 * untouched. The certificate choices share one helper that sets the signer's certificate apart
 * from the others.
 */
#include "signature_list.hpp"

#include <algorithm>
#include <numeric>

#include "desktop/result_files.hpp"

namespace vl::desktop::signature_list {

using sign::pdf::SignatureInfo;
using sign::pdf::SignatureStatus;
using sign::x509::Certificate;

StatusIcon status_icon(const SignatureInfo& info) {
  // Tested before the status, so an unsigned field stays grey whatever its status holds.
  if (!info.is_signed) return {"pen-line", {128, 128, 128, 255}};
  switch (info.status) {
    case SignatureStatus::Valid: return {"circle-check", {45, 157, 120, 255}};
    case SignatureStatus::Unknown: return {"triangle-alert", {230, 134, 25, 255}};
    case SignatureStatus::Invalid: break;
  }
  return {"circle-x", {215, 55, 63, 255}};
}

std::string heading(const SignatureInfo& info) {
  if (!info.is_signed) return "Unsigned signature field: " + info.field_name;
  const std::string verb = info.docmdp_permission ? "Certified" : "Signed";
  // A signature whose signed bytes cannot be read belongs to no known
  // revision; its field's name tells it apart from the others instead.
  const std::string place = info.revision == 0 ? info.field_name : "Rev. " + std::to_string(info.revision);
  return place + ": " + verb + " by " + (info.signer ? *info.signer : std::string("an unknown signer"));
}

std::vector<std::size_t> display_order(std::span<const SignatureInfo> infos) {
  std::vector<std::size_t> order(infos.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // false sorts before true, so signed entries lead. An unsigned field, revision 2 and revision 1
  // come out as indices 2, 1, 0.
  std::stable_sort(order.begin(), order.end(), [infos](std::size_t a, std::size_t b) {
    return std::pair(!infos[a].is_signed, infos[a].revision) < std::pair(!infos[b].is_signed, infos[b].revision);
  });
  return order;
}

std::string_view validity_heading(const SignatureInfo& info) {
  switch (info.status) {
    case SignatureStatus::Valid: return "Signature is valid:";
    case SignatureStatus::Unknown: return "Signature validity is UNKNOWN:";
    case SignatureStatus::Invalid: break;
  }
  return "Signature is INVALID:";
}

namespace {

// The certificates carried besides the signer's, in stored order.
std::vector<const Certificate*> carried(const SignatureInfo& info) {
  std::vector<const Certificate*> others;
  for (const Certificate& certificate : info.chain) {
    // Compares the encoded bytes, so the signer's certificate is left out wherever it stands in
    // the chain. The pointers lead into info.chain and hold only while info lives unchanged.
    if (!info.certificate || certificate.der != info.certificate->der) others.push_back(&certificate);
  }
  return others;
}

}  // namespace

std::optional<Certificate> trust_candidate(const SignatureInfo& info) {
  if (info.status != SignatureStatus::Unknown) return std::nullopt;
  const std::vector<const Certificate*> others = carried(info);
  // With the signer, A and B carried in that order, this gives B.
  if (!others.empty()) return *others.back();
  return info.certificate;
}

std::vector<Certificate> viewer_chain(const SignatureInfo& info) {
  if (!info.certificate) return {};
  // Copies the certificates, so the result does not depend on info.
  std::vector<Certificate> chain{*info.certificate};
  for (const Certificate* certificate : carried(info)) chain.push_back(*certificate);
  return chain;
}

std::string signed_version_name(std::string_view document_name) {
  return files::strip_pdf_extension(document_name) + " (signed version).pdf";
}

}  // namespace vl::desktop::signature_list
