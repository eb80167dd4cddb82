// The catalog and its AcroForm dictionary, the starting point of every
// XFA reading and writing.
#pragma once

#include <optional>

#include "cos/document.hpp"
#include "cos/resolve.hpp"

namespace vl::xfa::pdf {

struct FormDictionaries {
  cos::ObjectId catalog_id;
  cos::Resolved<cos::Dictionary> catalog;
  cos::Resolved<cos::Dictionary> form;
};

// None without a /Root reference, a catalog dictionary or an /AcroForm
// dictionary.
std::optional<FormDictionaries> acroform_of(const cos::Document& document);

// The changed AcroForm dictionary stored where it was: its own object when
// the catalog refers to it, else inside the catalog.
void store_acroform(cos::Document& document, const FormDictionaries& found, cos::Dictionary form);

}  // namespace vl::xfa::pdf
