/*
 * Answers by the model's rule, giving it a lookup built from the document.
 */
#include "annot/fill_sign.hpp"

#include "model/fill_sign.hpp"

namespace vl::annot {

bool is_fill_sign_item(const cos::Document& document, const cos::Dictionary& annotation) {
  return model::is_fill_sign_item(annotation, model::document_lookup(document));
}

}  // namespace vl::annot
