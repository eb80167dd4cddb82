/*
 * Reads entries of signature dictionaries, fields and widgets, looking through references. A
 * missing entry or one of the wrong kind gives none, so callers need not tell the two apart.
 */
#include "pdf/entries.hpp"

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "pdf/prepare_field.hpp"

namespace vl::sign::pdf::detail {
namespace {

namespace names = cos::names;

bool trimmed(char c) { return c == '\0'; }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

template <typename P>
void trim(std::string& s, P p) {
  // The end index stops at the start index, so a string of nothing but stripped characters becomes
  // empty.
  std::size_t a = 0;
  while (a < s.size() && p(s[a])) ++a;
  std::size_t b = s.size();
  while (b > a && p(s[b - 1])) --b;
  s = s.substr(a, b - a);
}

}  // namespace

std::optional<std::string> text_entry(const cos::Document& document, const cos::Dictionary& dict,
                                      std::string_view key) {
  const auto value = cos::resolve(document, dict, key);
  std::string text;
  if (const cos::PdfString* s = value->as_string()) {
    text = s->to_text();
  } else if (const auto* n = value->as_name()) {
    text = cos::PdfString::literal(*n).to_text();
  } else {
    return std::nullopt;
  }
  // NULs go first, so that blanks in front of NUL padding are reached: "Ann " followed by two NULs
  // becomes "Ann".
  trim(text, trimmed);
  trim(text, blank);
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::vector<double>> number_array(const cos::Document& document, const cos::Dictionary& dict,
                                                std::string_view key) {
  const auto value = cos::resolve(document, dict, key);
  const auto* list = value->as_array();
  if (!list) return std::nullopt;
  std::vector<double> out;
  for (const cos::Object& e : *list) {
    // Elements may be references themselves. One that is not a number voids the whole array, so no
    // caller sees shifted positions.
    const auto n = cos::resolve(document, e)->as_f64();
    if (!n) return std::nullopt;
    out.push_back(*n);
  }
  return out;
}

std::optional<Rect> widget_rect(const cos::Document& document, const cos::Dictionary& widget) {
  const auto v = number_array(document, widget, names::kRect);
  if (!v || v->size() != 4) return std::nullopt;
  return normalized_rect((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

std::optional<Widget> first_widget(const cos::Document& document, cos::ObjectId field, const cos::Dictionary& dict) {
  if (const cos::Object* subtype = dict.get(names::kSubtype); subtype && subtype->is_name(names::kWidget))
    return Widget{field, dict};
  const auto kids = cos::resolve(document, dict, names::kKids);
  const auto* list = kids->as_array();
  if (!list) return std::nullopt;
  for (const cos::Object& kid : *list) {
    const auto resolved = cos::resolve(document, kid);
    // A kid with /T is a field of its own, not a widget of this one, so the search goes on to the
    // next kid.
    if (!resolved->as_dict() || resolved->as_dict()->contains_key(names::kT)) continue;
    return Widget{kid.as_reference().value_or(field), *resolved->as_dict()};
  }
  return std::nullopt;
}

}  // namespace vl::sign::pdf::detail
