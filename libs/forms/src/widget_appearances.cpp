/*
 * Builds the appearance that shows a field's values and writes appearances into widgets.
 * value_appearance draws the stream, lets SharedFonts replace its fonts by references if asked,
 * and wraps it as a normal appearance, which write_widget_appearance then merges into the widget's
 * /AP.
 */
#include "widget_appearances.hpp"

#include <algorithm>

#include "cos/names.hpp"
#include "edit_helpers.hpp"
#include "forms/appearance.hpp"
#include "forms/widget_state.hpp"

namespace vl::forms::detail {

namespace names = cos::names;

void SharedFonts::share(cos::Document& document, cos::Stream& appearance) {
  cos::Object* resources = appearance.dict.get_mut(names::kResources);
  cos::Dictionary* in_place = resources != nullptr ? resources->as_dict_mut() : nullptr;
  cos::Object* fonts = in_place != nullptr ? in_place->get_mut(names::kFont) : nullptr;
  cos::Dictionary* by_name = fonts != nullptr ? fonts->as_dict_mut() : nullptr;
  if (by_name == nullptr) return;
  by_name->for_each_mut([&](const base::ByteVec& key, cos::Object& font) {
    // A font that is not a dictionary in place, such as a reference, needs no sharing.
    if (font.as_dict() == nullptr) return;
    auto& known = added_[std::string(base::as_chars(key))];
    // The name alone doesn't decide: two different dictionaries both called Helv get an object
    // each, while equal ones end up with the same reference.
    const auto same = std::find_if(known.begin(), known.end(), [&](const auto& entry) { return entry.first == font; });
    if (same != known.end()) {
      font = same->second;
      return;
    }
    // The font is added before it is moved into known, and the emptied entry is then filled with
    // the reference.
    auto added = document.add_object(font);
    if (!added.ok()) return;
    known.emplace_back(std::move(font), cos::Object(*added));
    font = known.back().second;
  });
}

cos::Dictionary value_appearance(cos::Document& document, const Field& field, const Widget& widget,
                                 const std::vector<std::string>& values, SharedFonts* fonts) {
  cos::Stream stream = appearance::text_appearance(document, field, widget, values);
  // Must come before the next call, which takes the stream over.
  if (fonts != nullptr) fonts->share(document, stream);
  return normal_appearance(document, std::move(stream));
}

base::Status<Error> write_widget_appearance(cos::Document& document, cos::ObjectId widget,
                                            const cos::Dictionary& appearance) {
  const cos::Dictionary merged = merge_widget_appearance(document, widget, appearance);
  return update(document, widget, [&](cos::Dictionary& d) { d.set(names::kAP, cos::Object(merged)); });
}

}  // namespace vl::forms::detail
