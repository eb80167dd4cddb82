// Readers of signature dictionaries and widgets that signing and
// verification share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cos/document.hpp"
#include "sign/signature_appearance.hpp"

namespace vl::sign::pdf::detail {

// A string as PDF text, or a name as UTF-8, trimmed of NUL and white space;
// none when empty or of another kind.
std::optional<std::string> text_entry(const cos::Document& document, const cos::Dictionary& dict, std::string_view key);
// An array of numbers; none when it is no array or holds anything else.
std::optional<std::vector<double>> number_array(const cos::Document& document, const cos::Dictionary& dict,
                                                std::string_view key);
// /Rect normalised, when it holds four numbers.
std::optional<Rect> widget_rect(const cos::Document& document, const cos::Dictionary& widget);

struct Widget {
  cos::ObjectId id;  // the field's own id when the widget is a direct kid
  cos::Dictionary dict;
};
// The field itself when it is merged with its widget, else its first kid
// without /T.
std::optional<Widget> first_widget(const cos::Document& document, cos::ObjectId field, const cos::Dictionary& dict);

}  // namespace vl::sign::pdf::detail
