// The whole pipeline of one open-time layout.
#include "xfa/render.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "xfa/data.hpp"
#include "xfa/form.hpp"
#include "xfa/layout.hpp"
#include "xfa/output.hpp"
#include "xfa/overrides.hpp"
#include "xfa/packets.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa {

base::Result<RenderOutcome, Error> render_dynamic_form(cos::Document& document) {
  if (!needs_layout(document)) return base::err(Error(Error::NotXfa{}));
  VL_TRY(std::optional<packets::Packets> read, packets::read(document));
  if (!read) return base::err(Error(Error::NotXfa{}));
  if (base::utf8::trim(read->text).empty()) return base::err(Error::in_template("the XFA packets hold no template"));
  VL_TRY(parse::ParsedTemplate parsed, parse::parse_template(read->text));
  const std::optional<data::DataNode> tree = data::parse_data(read->text);
  model::Template form = script::apply_overrides(parsed.form, script::read_overrides(document));
  parsed.form = {};
  VL_TRY(layout::Layout laid, layout::lay_out(std::move(form), tree ? &*tree : nullptr));
  RenderOutcome outcome;
  outcome.warnings = std::move(parsed.warnings);
  outcome.warnings.insert(outcome.warnings.end(), laid.warnings.begin(), laid.warnings.end());
  if (laid.pages.empty()) return base::err(Error::in_template("the template laid out to no pages"));
  VL_TRY(pdf::LayoutInfo info, pdf::write_layout(document, laid));
  outcome.warnings.insert(outcome.warnings.end(), info.warnings.begin(), info.warnings.end());
  outcome.warnings.erase(std::unique(outcome.warnings.begin(), outcome.warnings.end()), outcome.warnings.end());
  outcome.pages = info.pages;
  outcome.fields = info.fields;
  outcome.packet_bytes = read->text.size();
  return outcome;
}

}  // namespace vl::xfa
