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

void store_acroform(cos::Document& document, const FormDictionaries& found, cos::Dictionary form) {
  const cos::Object* entry = found.catalog->get(cos::names::kAcroForm);
  if (const auto ref = entry != nullptr ? entry->as_reference() : std::nullopt) {
    document.set_object(ref->number, ref->generation, cos::Object(std::move(form)));
    return;
  }
  cos::Dictionary catalog = *found.catalog;
  catalog.set(cos::names::kAcroForm, cos::Object(std::move(form)));
  document.set_object(found.catalog_id.number, found.catalog_id.generation, cos::Object(std::move(catalog)));
}

}  // namespace vl::xfa::pdf
