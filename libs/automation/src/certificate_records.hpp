// The JSON records of the signing tools: a certificate, a signature field's
// validation, and the certificate store's usable and unusable entries. Keys
// come out in byte order, as every record of the JSON writer does.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/session.hpp"
#include "sign/pdf_verify.hpp"
#include "sign/store.hpp"
#include "sign/x509.hpp"

namespace vl::automation::signing {

// name, subject, issuer, email, serial, valid_from, valid_to, key,
// self_signed, sha256.
nlohmann::json certificate_record(const sign::x509::Certificate& certificate);
// One signature field as the document's validation gives it; page and rect
// from the document's page table (rect only for a visible signature on a
// page that exists).
nlohmann::json signature_record(const sign::pdf::SignatureInfo& info, const engine::Document& document);
// A store identity: its "windows:" reference and its certificate.
nlohmann::json windows_id_record(const sign::Identity& identity);
nlohmann::json unusable_id_record(const sign::windows::Unavailable& entry);

}  // namespace vl::automation::signing
