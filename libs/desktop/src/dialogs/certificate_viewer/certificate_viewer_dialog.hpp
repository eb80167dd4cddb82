// The Certificate Viewer: a certificate chain on the left, the chosen
// certificate's Summary, Details and Trust on the right, with "Add to
// Trusted Certificates" and "Export…". It also answers the Signatures
// tab's asks to trust or export a certificate, so both do it one way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "desktop/core/unit.hpp"
#include "engine/engine.hpp"
#include "sign/x509.hpp"

namespace vl::desktop {

enum class CertificateTab : std::uint8_t { Summary, Details, Trust };

class CertificateViewerDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.certificate_viewer"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::CertificateViewer; }
  DialogFrame frame() const override { return {"certificate_viewer"}; }
  bool ready(const Ctx&) const override { return !chain_.empty(); }
  Answer body(Ctx& ctx) override;
  void upkeep(Ctx& ctx) override;

  // The index of the certificate shown, kept within the chain.
  std::size_t selected() const { return selected_; }
  CertificateTab tab() const { return tab_; }

 private:
  void chain_column(Ctx& ctx);
  void details_column(Ctx& ctx);

  std::vector<sign::x509::Certificate> chain_;
  engine::DocumentId document_ = 0;
  std::size_t selected_ = 0;
  CertificateTab tab_ = CertificateTab::Summary;
  // What a button asked for, carried out once the frame is drawn.
  std::optional<sign::x509::Certificate> trust_;
  std::optional<sign::x509::Certificate> export_;
};

}  // namespace vl::desktop
