// The whole pipeline of one open-time layout.
#include "xfa/render.hpp"

#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "xfa/data.hpp"
#include "xfa/form.hpp"
#include "xfa/layout.hpp"
#include "xfa/output.hpp"
#include "xfa/overrides.hpp"
#include "xfa/packets.hpp"
#include "xfa/parse.hpp"

#include "pdf/outcome.hpp"

namespace vl::xfa {

base::Result<RenderOutcome, Error> render_dynamic_form(cos::Document& document) {
  if (!needs_layout(document)) return base::err(Error(Error::NotXfa{}));
  VL_TRY(std::optional<packets::Packets> read, packets::read(document));
  if (!read) return base::err(Error(Error::NotXfa{}));
  if (base::utf8::trim(read->text).empty()) return base::err(Error::in_template("the XFA packets hold no template"));
  VL_TRY(parse::ParsedTemplate parsed, parse::parse_template(read->text));
  const std::optional<data::DataNode> tree = data::parse_data(read->text);
  model::Template form = script::apply_overrides(parsed.form, script::read_overrides(document));
  VL_TRY(layout::Layout laid, layout::lay_out(std::move(form), tree ? &*tree : nullptr));
  std::vector<std::string> warnings = std::move(parsed.warnings);
  warnings.insert(warnings.end(), laid.warnings.begin(), laid.warnings.end());
  if (laid.pages.empty()) return base::err(Error::in_template("the template laid out to no pages"));
  VL_TRY(pdf::LayoutInfo info, pdf::write_layout(document, laid));
  RenderOutcome outcome = pdf::layout_outcome(std::move(warnings), info, read->text.size());
  outcome.form = std::move(parsed.form);
  return outcome;
}

}  // namespace vl::xfa
