// The Inspector's Signatures tab: every signature and unsigned signature
// field of the active document, signed ones first in revision order, each
// with its status icon and, expanded, its validity, details and buttons
// (trust, view the signed version, show or export the certificate).
// "Validate all" checks the signatures again on a worker, against the
// trusted certificates, and the tab shows that result while the document
// stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "desktop/core/inspector_tab.hpp"
#include "desktop/core/per_document.hpp"
#include "desktop/requests/certificates.hpp"
#include "sign/pdf_verify.hpp"

namespace vl::desktop {

// What a click in the tab asks for, carried out once the tab is drawn; a
// later click in the same frame replaces an earlier one.
namespace signature_actions {
struct ValidateAll {};
struct GoToPage {
  std::uint64_t page = 0;
};
struct AddTrusted {
  sign::x509::Certificate certificate;
};
struct ViewSignedVersion {
  std::uint64_t length = 0;
};
struct SignField {
  std::string field;
};
struct ExportCertificate {
  sign::x509::Certificate certificate;
};
struct ShowCertificate {
  std::vector<sign::x509::Certificate> chain;
};
}  // namespace signature_actions
using SignaturePanelAction =
    std::variant<signature_actions::ValidateAll, signature_actions::GoToPage, signature_actions::AddTrusted,
                 signature_actions::ViewSignedVersion, signature_actions::SignField,
                 signature_actions::ExportCertificate, signature_actions::ShowCertificate>;

using SignatureList = std::shared_ptr<const std::vector<sign::pdf::SignatureInfo>>;

class SignaturesPanel final : public InspectorTab {
 public:
  std::string_view id() const override { return "panel.signatures"; }
  void attach(CommandTable& commands, Requests& requests) override;
  RightPanel tab() const override { return RightPanel::Signatures; }
  std::optional<std::size_t> count(const Ctx&, const TabFrame& frame) const override;
  void body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void after(Ctx& ctx, TabFrame& frame) override;
  void document_closed(engine::DocumentId document) override;
  std::size_t documents_kept() const override { return std::max(expanded_.size(), validated_.size()); }

  // What the tab lists for the document: the last "Validate all" while
  // the document is as it was then, else the engine's verification.
  SignatureList shown(const engine::Document& document) const;
  // Starts checking the active document's signatures again.
  void validate(Ctx& ctx);

 private:
  struct Validated {
    std::uint64_t version = 0;  // the document's version_key when it was checked
    SignatureList list;
  };

  bool header_row(Ctx& ctx, const sign::pdf::SignatureInfo& info, bool open, std::size_t index);
  void details(Ctx& ctx, const sign::pdf::SignatureInfo& info, std::size_t index);

  PerDocument<std::set<std::string>> expanded_;
  PerDocument<Validated> validated_;
  std::optional<SignaturePanelAction> action_;
};

}  // namespace vl::desktop
