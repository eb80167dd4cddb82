#include "xfa/relayout.hpp"

#include "cos/resolve.hpp"
#include "xfa/data.hpp"
#include "xfa/form.hpp"
#include "xfa/layout.hpp"
#include "xfa/output.hpp"
#include "xfa/overrides.hpp"
#include "xfa/packets.hpp"

#include "pdf/acroform.hpp"
#include "pdf/outcome.hpp"

namespace vl::xfa::script {

namespace {

// A field an earlier layout wrote: a referenced dictionary with VLSom.
bool written_by_layout(const cos::Document& document, const cos::Object& element) {
  if (!element.as_reference()) return false;
  const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(element));
  return dict && dict->get("VLSom") != nullptr;
}

void drop_laid_out_fields(cos::Document& document) {
  const std::optional<pdf::FormDictionaries> found = pdf::acroform_of(document);
  if (!found) return;
  cos::Object::Array kept;
  if (const cos::Resolved<cos::Object::Array> fields = cos::array(document, found->form, "Fields")) {
    for (const cos::Object& element : *fields) {
      if (!written_by_layout(document, element)) kept.push_back(element);
    }
  }
  cos::Dictionary form = *found->form;
  form.set("Fields", cos::Object(std::move(kept)));
  pdf::store_acroform(document, *found, std::move(form));
}

}  // namespace

base::Result<RenderOutcome, Error> relayout(cos::Document& document, const model::Template& form) {
  VL_TRY(std::optional<packets::Packets> read, packets::read(document));
  if (!read) return base::err(Error(Error::NotXfa{}));
  const std::optional<data::DataNode> tree = data::parse_data(read->text);
  model::Template applied = apply_overrides(form, read_overrides(document));
  VL_TRY(layout::Layout laid, layout::lay_out(std::move(applied), tree ? &*tree : nullptr));
  if (laid.pages.empty()) return base::err(Error::in_template("the template laid out to no pages"));
  if (!document.root_id()) return base::err(Error(Error::NotXfa{}));
  // Everything goes into a copy (it shares the objects, not the change
  // table): a failed page write must not leave the form without the fields
  // of its earlier layout.
  cos::Document work = document.clone();
  drop_laid_out_fields(work);
  VL_TRY(pdf::LayoutInfo info, pdf::write_layout(work, laid));
  document = std::move(work);
  return pdf::layout_outcome(std::move(laid.warnings), info, read->text.size());
}

}  // namespace vl::xfa::script
