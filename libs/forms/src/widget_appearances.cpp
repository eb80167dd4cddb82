#include "widget_appearances.hpp"

#include "cos/names.hpp"
#include "edit_helpers.hpp"
#include "forms/appearance.hpp"
#include "forms/widget_state.hpp"

namespace vl::forms::detail {

namespace names = cos::names;

cos::Dictionary value_appearance(cos::Document& document, const Field& field, const Widget& widget,
                                 const std::vector<std::string>& values) {
  return normal_appearance(document, appearance::text_appearance(document, field, widget, values));
}

base::Status<Error> write_widget_appearance(cos::Document& document, cos::ObjectId widget,
                                            const cos::Dictionary& appearance) {
  const cos::Dictionary merged = merge_widget_appearance(document, widget, appearance);
  return update(document, widget, [&](cos::Dictionary& d) { d.set(names::kAP, cos::Object(merged)); });
}

}  // namespace vl::forms::detail
