// What the Signatures tab asks of the Certificate Viewer, which answers
// all three: showing a chain, trusting a certificate and exporting one.
#pragma once

#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "sign/x509.hpp"

namespace vl::desktop {

// The viewer opens on the first certificate, the others below it as its
// chain.
struct ShowCertificates {
  static constexpr std::string_view kName = "ShowCertificates";
  engine::DocumentId document = 0;
  std::vector<sign::x509::Certificate> chain;
};

// The certificate added to the engine's trusted list unless a certificate
// of the same bytes is there; every open document's signatures are
// checked again.
struct TrustCertificate {
  static constexpr std::string_view kName = "TrustCertificate";
  sign::x509::Certificate certificate;
};

// The save dialog for the certificate as a PEM file, proposing its display
// name made safe, with ".cer".
struct ExportCertificate {
  static constexpr std::string_view kName = "ExportCertificate";
  engine::DocumentId document = 0;
  sign::x509::Certificate certificate;
};

}  // namespace vl::desktop
