// What a change does to a signed document's signatures: each signature
// allows some changes after it (comments, form filling, later signatures,
// as its certification says) and no others. A change that a signature
// allowed so far and would no longer allow breaks it; the window asks
// before making one, and the tools say so in their result.
#pragma once

#include <string>
#include <vector>

namespace vl::engine {

struct BrokenSignature {
  std::string signer;  // the signer's name, "an unknown signer" without one
  bool certification = false;
  std::vector<std::string> changes;  // what it does not permit, as verification words it
  bool operator==(const BrokenSignature&) const = default;
};

// "The signature by Ann Lee will no longer be valid: it does not permit
// pages added or removed." (a certification says "certification").
std::string broken_signature_warning(const BrokenSignature& broken);

}  // namespace vl::engine
