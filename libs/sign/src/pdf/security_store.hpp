// The revocation data of a document's security store (/DSS), read once per
// document and shared by every signature checked against it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "sign/revocation.hpp"

namespace vl::sign::pdf::detail {

struct SecurityStore {
  // The items that read, in the store's order; an array naming one stream
  // twice holds it twice, read once.
  std::vector<std::shared_ptr<const revocation::Crl>> crls;
  std::vector<std::shared_ptr<const revocation::OcspResponse>> ocsps;
  std::vector<std::string> notes;  // the bounds reached, one sentence each
  std::uint64_t streams_decoded = 0;
};

// None when the catalog has no /DSS dictionary.
std::shared_ptr<const SecurityStore> read_security_store(const cos::Document& document);

}  // namespace vl::sign::pdf::detail
