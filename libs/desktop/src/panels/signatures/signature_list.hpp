// The rules of the Signatures tab that need no window: the order of its
// entries, each entry's status icon and heading, which certificate
// "Add to trusted certificates" trusts and which chain the viewer shows.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/palette.hpp"
#include "sign/pdf_verify.hpp"

namespace vl::desktop::signature_list {

struct StatusIcon {
  std::string_view icon;
  theme::Colour colour;
};
StatusIcon status_icon(const sign::pdf::SignatureInfo& info);

// "Rev. 2: Certified by Ann Lee", "Unsigned signature field: Sig1".
std::string heading(const sign::pdf::SignatureInfo& info);

// Indices into the list: signed entries first, each group by ascending
// revision, ties in list order.
std::vector<std::size_t> display_order(std::span<const sign::pdf::SignatureInfo> infos);

// The English heading of an entry's details by its validity.
std::string_view validity_heading(const sign::pdf::SignatureInfo& info);

// The certificate a signature of unknown validity may be trusted through:
// the last one it carries besides the signer's, else the signer's; none
// for a valid or invalid signature.
std::optional<sign::x509::Certificate> trust_candidate(const sign::pdf::SignatureInfo& info);

// The signer's certificate followed by every other certificate the
// signature carries, in stored order; empty without a signer certificate.
std::vector<sign::x509::Certificate> viewer_chain(const sign::pdf::SignatureInfo& info);

// "report (signed version).pdf" for "report.pdf".
std::string signed_version_name(std::string_view document_name);

}  // namespace vl::desktop::signature_list
