#include "pdf/acroform.hpp"

#include "cos/names.hpp"

namespace vl::xfa::pdf {

std::optional<FormDictionaries> acroform_of(const cos::Document& document) {
  const auto root = document.root_id();
  if (!root) return std::nullopt;
  cos::Resolved<cos::Dictionary> catalog =
      cos::dictionary(document, cos::Resolved<cos::Object>(document.object(root->number)));
  if (!catalog) return std::nullopt;
  cos::Resolved<cos::Dictionary> form = cos::dictionary(document, catalog, cos::names::kAcroForm);
  if (!form) return std::nullopt;
  return FormDictionaries{*root, std::move(catalog), std::move(form)};
}

}  // namespace vl::xfa::pdf
