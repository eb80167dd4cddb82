// The signature fields of a document's form, read-only: which fields exist
// and which hold a signature. Verifying a signature is a separate step.
//
// Thread-safety: list_signature_fields only reads the document.
#pragma once

#include <string>
#include <vector>

#include "cos/document.hpp"
#include "cos/object_id.hpp"

namespace vl::sign {

// One terminal field of type /Sig. A plain value.
struct SignatureField {
  std::string name;           // the /T entries from the root down, joined by "."
  cos::ObjectId field;        // the field dictionary; 0 0 when it is a direct object
  bool is_signed = false;     // /V holds a signature or document timestamp dictionary
  bool is_timestamp = false;  // that dictionary is a /DocTimeStamp

  bool operator==(const SignatureField&) const = default;
};

// The signature fields reachable from the catalog's /AcroForm /Fields, in
// tree order. Damaged entries are skipped; cycles and over-deep trees stop
// the walk at the bounds of sign/limits.hpp. Never fails.
std::vector<SignatureField> list_signature_fields(const cos::Document& document);

// Whether any listed field holds a signature.
bool has_signature(const std::vector<SignatureField>& fields);

}  // namespace vl::sign
