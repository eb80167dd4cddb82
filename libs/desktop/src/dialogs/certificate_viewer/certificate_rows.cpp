/*
 * Turns a parsed certificate into ordered label and value pairs, one short set and one full set.
 * Labels are views of string literals while values are strings the row owns, so the rows stay
 * valid after the certificate is gone.
 */
#include "certificate_rows.hpp"

#include "desktop/models/certificate_texts.hpp"

namespace vl::desktop::certificate_rows {
namespace {

using sign::x509::Certificate;

// The caller picks the wording for a certificate without key usage. The summary says "Any", since
// a missing extension places no restriction on the key, while the details say "Not present" to
// report what the certificate holds.
std::string usage(const Certificate& certificate, std::string_view absent) {
  return certificate.key_usage ? certificates::key_usage_names(*certificate.key_usage) : std::string(absent);
}

}  // namespace

std::vector<Row> summary(const Certificate& certificate) {
  return {{"Issued to", certificate.subject.to_text()},
          {"Issued by", certificate.issuer.to_text()},
          {"Valid from", certificate.not_before.fmt()},
          {"Valid to", certificate.not_after.fmt()},
          {"Intended usage", usage(certificate, "Any")}};
}

std::vector<Row> details(const Certificate& certificate) {
  // The stored version counts from 0 (2 for v3).
  return {{"Version", std::to_string(certificate.version + 1)},
          {"Serial number", certificate.serial_hex()},
          {"Issuer", certificate.issuer.to_text()},
          {"Subject", certificate.subject.to_text()},
          {"Validity starts", certificate.not_before.fmt()},
          {"Validity ends", certificate.not_after.fmt()},
          {"Public key", certificate.public_key.name()},
          {"Basic constraints", certificate.is_ca ? "Certificate authority" : "End entity"},
          {"Key usage", usage(certificate, "Not present")},
          {"Self-signed", certificate.is_self_signed() ? "Yes" : "No"},
          {"SHA-1 digest", certificates::sha1_text(certificate)},
          {"SHA-256 digest", certificates::sha256_text(certificate)}};
}

}  // namespace vl::desktop::certificate_rows
