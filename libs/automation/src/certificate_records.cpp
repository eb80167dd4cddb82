/*
 * Turns certificates, signature checks and store entries into JSON objects for the signing tools.
 * The record functions only read their arguments and share no state, so they can be called in any
 * order. Certificates pass through certificate_record, which the signature and store identity
 * records nest, so a certificate has the same keys wherever it appears. An absent optional value
 * becomes JSON null instead of a missing key, so each kind of record has a fixed set of keys.
 */
#include "certificate_records.hpp"

#include <algorithm>

namespace vl::automation::signing {
namespace {

using Json = nlohmann::json;
using sign::pdf::SignatureStatus;

// Only an empty optional becomes null; a value that is present but empty, such as "", is written
// as it is.
template <typename T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

struct Verdict {
  const char* status;
  const char* summary;
};

Verdict verdict(const sign::pdf::SignatureInfo& info) {
  // Tested before the status, so the status of an unsigned field has no influence on its record.
  if (!info.is_signed) return {"unsigned", "Unsigned signature field"};
  switch (info.status) {
    case SignatureStatus::Valid: return {"valid", "Signature is valid"};
    case SignatureStatus::Unknown: return {"unknown", "Signature validity is unknown"};
    case SignatureStatus::Invalid: break;
  }
  // Invalid lands here, and so does a status outside the three enumerators, so an unexpected value
  // never reads as valid.
  return {"invalid", "Signature is invalid"};
}

const char* modification_text(sign::pdf::Modification::Kind kind) {
  switch (kind) {
    case sign::pdf::Modification::Kind::Unchanged: return "none";
    case sign::pdf::Modification::Kind::Permitted: return "allowed";
    case sign::pdf::Modification::Kind::NotPermitted: return "disallowed";
  }
  // A kind outside the enumerators gets the strictest answer.
  return "disallowed";
}

// The widget's corners (x0, y1) and (x1, y0) on the page as displayed,
// unrounded.
Json displayed_rect(const sign::pdf::SignatureInfo& info, const engine::Document& document) {
  const auto& pages = document.view().pages;
  // The page number counts from zero here, and its bound is checked before it is used as an index.
  if (!info.visible || !info.page || !info.rect || *info.page >= pages.size()) return nullptr;
  const auto& page = pages[static_cast<std::size_t>(*info.page)];
  const auto [ax, ay] = page.page_to_pixel(info.rect->x0, info.rect->y1);
  const auto [bx, by] = page.page_to_pixel(info.rect->x1, info.rect->y0);
  const auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  // The mapping may swap left with right or top with bottom, so the corners are sorted: (300, 40)
  // and (100, 90) give [100, 40, 300, 90].
  return Json::array({f(std::min(ax, bx)), f(std::min(ay, by)), f(std::max(ax, bx)), f(std::max(ay, by))});
}

}  // namespace

Json certificate_record(const sign::x509::Certificate& certificate) {
  return Json{{"name", certificate.display_name()},          {"subject", certificate.subject.to_text()},
              {"issuer", certificate.issuer.to_text()},      {"email", or_null(certificate.subject.email())},
              {"serial", certificate.serial_hex()},          {"valid_from", certificate.not_before.fmt()},
              {"valid_to", certificate.not_after.fmt()},     {"key", certificate.public_key.name()},
              {"self_signed", certificate.is_self_signed()}, {"sha256", sign::windows::thumbprint(certificate.der)}};
}

Json signature_record(const sign::pdf::SignatureInfo& info, const engine::Document& document) {
  Json chain = Json::array();
  // Starts at 1, so the first chain entry is left out: three entries give two records, and one or
  // none gives an empty array.
  for (std::size_t i = 1; i < info.chain.size(); ++i) chain.push_back(certificate_record(info.chain[i]));
  const Verdict v = verdict(info);
  // The page is written counting from one, so a stored 0 comes out as 1.
  return Json{{"field", info.field_name},
              {"signed", info.is_signed},
              {"status", v.status},
              {"summary", v.summary},
              {"signer", or_null(info.signer)},
              {"certificate", info.certificate ? certificate_record(*info.certificate) : Json(nullptr)},
              {"chain", std::move(chain)},
              {"date", or_null(info.time_text)},
              {"reason", or_null(info.reason)},
              {"location", or_null(info.location)},
              {"contact", or_null(info.contact_info)},
              {"certify", info.docmdp_permission ? Json(int{*info.docmdp_permission}) : Json(nullptr)},
              {"page", info.page ? Json(*info.page + 1) : Json(nullptr)},
              {"rect", displayed_rect(info, document)},
              {"visible", info.visible},
              {"revision", info.revision},
              {"sub_filter", or_null(info.subfilter)},
              {"algorithm", or_null(info.algorithm)},
              {"timestamp", info.has_timestamp},
              {"timestamp_time", info.timestamp_time ? Json(info.timestamp_time->fmt()) : Json(nullptr)},
              {"modification", modification_text(info.modification.kind)},
              {"changes", info.modification.changes},
              {"details", info.messages}};
}

Json windows_id_record(const sign::Identity& identity) {
  return Json{{"id", sign::windows::identity_id(identity.certificate)},
              {"certificate", certificate_record(identity.certificate)}};
}

Json unusable_id_record(const sign::windows::Unavailable& entry) {
  return Json{{"subject", entry.name},
              {"sha256", entry.thumbprint},
              {"reason", entry.reason},
              {"no_private_key", entry.no_private_key}};
}

}  // namespace vl::automation::signing
