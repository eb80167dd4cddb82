// Reading one action object, and describing an action in a sentence.
#include <algorithm>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "forms/actions/field_actions.hpp"
#include "forms/texts.hpp"

namespace vl::forms::actions {

namespace names = cos::names;

namespace {

// Anything that isn't a string, a missing entry included, reads as empty text, so a damaged action
// still parses with its kind known.
std::string string_text(const cos::Object& o) {
  const cos::PdfString* s = o.as_string();
  return s ? s->to_text() : std::string();
}

std::string joined(const std::vector<std::string>& names_list) {
  std::string out;
  for (const std::string& n : names_list) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Accepts /F as a plain string or as a file specification whose own /F is a string, the form
// build_action writes. Other shapes give an empty address.
std::string submit_address(const cos::Document& document, const cos::Resolved<cos::Dictionary>& action) {
  const cos::Resolved<cos::Object> target = cos::resolve(document, action, names::kF);
  if (target->as_string() != nullptr) return string_text(*target);
  if (const cos::Resolved<cos::Dictionary> spec = cos::dictionary(document, target)) {
    return string_text(*cos::resolve(document, spec, names::kF));
  }
  return {};
}

}  // namespace

// A single string counts as a list of one name. In an array, references are followed and entries
// that aren't strings are skipped, so the result can be shorter than the array; other objects give
// an empty list.
std::vector<std::string> read_name_list(const cos::Document& document, const cos::Object& list) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(list));
  if (resolved->as_string() != nullptr) return {string_text(*resolved)};
  std::vector<std::string> out;
  if (const cos::Object::Array* items = resolved->as_array()) {
    for (const cos::Object& item : *items) {
      const cos::Resolved<cos::Object> entry = cos::resolve(document, cos::Resolved<cos::Object>(resolved, &item));
      if (entry->as_string() != nullptr) out.push_back(string_text(*entry));
    }
  }
  return out;
}

// None means there is nothing to show: no dictionary, no /S name, or a go-to without a known page.
// An unhandled type comes back as Other instead, which lets set_field_actions recognise it and
// keep it.
std::optional<FieldAction> parse_action(const cos::Document& document, const cos::Object& action,
                                        const std::vector<cos::ObjectId>& pages) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(action));
  const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, resolved);
  if (!dict) return std::nullopt;
  const base::ByteVec* type_bytes = dict->get_name(names::kS);
  if (type_bytes == nullptr) return std::nullopt;
  const std::string_view type = base::as_chars(*type_bytes);
  const auto entry = [&](std::string_view key) { return cos::resolve(document, dict, key); };
  if (type == names::kURI) return kinds::Uri{string_text(*entry(names::kURI))};
  if (type == names::kGoTo) {
    const cos::Resolved<cos::Object::Array> dest = cos::array(document, dict, names::kD);
    // The destination must be an array that begins with a reference to a page in the list; a named
    // destination gives none. The result is the position in pages, so the third page gives 2.
    const std::optional<cos::ObjectId> page = dest && !dest->empty() ? dest->front().as_reference() : std::nullopt;
    const auto at = page ? std::find(pages.begin(), pages.end(), *page) : pages.end();
    if (at == pages.end()) return std::nullopt;
    return kinds::GoTo{static_cast<std::uint64_t>(at - pages.begin())};
  }
  if (type == names::kHide) {
    // Hiding is the default: a missing /H or one that is no boolean counts as true, and an
    // explicit false alone makes this a show action.
    const bool shown = entry(names::kH)->as_bool() == std::optional<bool>(false);
    return kinds::Hide{read_name_list(document, *entry(names::kT)), !shown};
  }
  if (type == names::kNamed) {
    const cos::Resolved<cos::Object> n = entry(names::kN);
    const base::ByteVec* name = n->as_name();
    return kinds::Named{name ? base::utf8::lossy(*name) : std::string()};
  }
  if (type == names::kResetForm) {
    const std::optional<std::int64_t> flags = entry(names::kFlags)->as_i64();
    // Testing the lowest bit ignores the other flags: 3 excludes the listed fields, 2 does not,
    // and missing flags count as 0.
    return kinds::ResetForm{read_name_list(document, *entry(names::kFields)), (flags.value_or(0) & 1) != 0};
  }
  // A script that can't be read or is over the size limit becomes an empty one, so the trigger is
  // still reported as holding a JavaScript.
  if (type == names::kJavaScript) return kinds::JavaScript{read_action_script(document, *resolved).value_or("")};
  if (type == names::kSubmitForm) return kinds::SubmitForm{submit_address(document, dict)};
  return kinds::Other{base::utf8::lossy(*type_bytes)};
}

std::string describe(const FieldAction& action) {
  // std::visit needs an overload for every kind in FieldAction, so a newly added kind stops the
  // build here until it has a sentence.
  struct Describe {
    std::string operator()(const kinds::JavaScript&) const { return "Run a JavaScript"; }
    std::string operator()(const kinds::Uri& a) const { return "Open a web link: " + a.address; }
    std::string operator()(const kinds::ResetForm& a) const {
      return a.fields.empty() ? "Reset a form" : "Reset a form: " + joined(a.fields);
    }
    std::string operator()(const kinds::Named& a) const { return "Execute a menu item: " + a.name; }
    std::string operator()(const kinds::GoTo& a) const {
      // Pages are stored from zero and shown from one: page 0 reads "page 1".
      return "Go to a page view: page " + std::to_string(a.page + 1);
    }
    std::string operator()(const kinds::Hide& a) const {
      return std::string(a.hide ? "Hide" : "Show") + " a field: " + joined(a.fields);
    }
    std::string operator()(const kinds::SubmitForm& a) const { return "Submit a form: " + a.address; }
    std::string operator()(const kinds::Other& a) const { return a.type; }
  };
  return std::visit(Describe{}, action);
}

}  // namespace vl::forms::actions
