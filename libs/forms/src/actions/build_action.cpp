// Writing one field action as a new action object.
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "form_keys.hpp"
#include "forms/actions/field_actions.hpp"

namespace vl::forms::actions {

namespace names = cos::names;

namespace {

cos::Object text_string(std::string_view text) { return cos::Object::from_string(cos::PdfString::from_text(text)); }

cos::Object text_array(const std::vector<std::string>& texts) {
  cos::Object::Array out;
  for (const std::string& t : texts) out.push_back(text_string(t));
  return cos::Object(std::move(out));
}

}  // namespace

// Returns success with no id for an Other action and leaves the document untouched. For the
// remaining kinds it fills one dictionary and adds it as a new object at the end, so the early
// return for a bad page number leaves no stray object behind.
base::Result<std::optional<cos::ObjectId>, Error> build_action(cos::Document& document, const FieldAction& action,
                                                               const std::vector<cos::ObjectId>& pages) {
  if (std::holds_alternative<kinds::Other>(action)) return std::optional<cos::ObjectId>();
  cos::Dictionary dict;
  dict.set(names::kType, cos::Object::name(detail::kAction));
  const auto type = [&](std::string_view s) { dict.set(names::kS, cos::Object::name(s)); };
  if (const auto* js = std::get_if<kinds::JavaScript>(&action)) {
    type(names::kJavaScript);
    dict.set(names::kJS, text_string(js->script));
  } else if (const auto* uri = std::get_if<kinds::Uri>(&action)) {
    type(names::kURI);
    dict.set(names::kURI, cos::Object::from_string(cos::PdfString::literal(uri->address)));
  } else if (const auto* reset = std::get_if<kinds::ResetForm>(&action)) {
    type(names::kResetForm);
    // An empty list writes no /Fields, which a viewer takes as the whole form. The flag below
    // turns the list around: with fields {"a"} and exclude set, every field but "a" is reset.
    // parse_action reads the same bit back.
    if (!reset->fields.empty()) dict.set(names::kFields, text_array(reset->fields));
    if (reset->exclude) dict.set(names::kFlags, cos::Object(std::int64_t{1}));
  } else if (const auto* named = std::get_if<kinds::Named>(&action)) {
    type(names::kNamed);
    dict.set(names::kN, cos::Object::name(named->name));
  } else if (const auto* go = std::get_if<kinds::GoTo>(&action)) {
    // The page is counted from zero and must be checked before it indexes pages. With five pages,
    // page 5 is refused, and the message counts from one: "no page 6".
    if (go->page >= pages.size()) {
      return base::err(Error::invalid("the document has no page " + std::to_string(go->page + 1)));
    }
    type(names::kGoTo);
    // The destination starts with the page's own reference because parse_action finds the page
    // number by looking that reference up in the page list.
    dict.set(names::kD, cos::Object(cos::Object::Array{cos::Object(pages[go->page]), cos::Object::name(names::kFit)}));
  } else if (const auto* hide = std::get_if<kinds::Hide>(&action)) {
    type(names::kHide);
    dict.set(names::kT, text_array(hide->fields));
    dict.set(names::kH, cos::Object(hide->hide));
  } else if (const auto* submit = std::get_if<kinds::SubmitForm>(&action)) {
    type(names::kSubmitForm);
    // The address sits in a file specification's /F, inside the action's own /F. submit_address in
    // parse_action.cpp unwraps these same two levels.
    cos::Dictionary spec;
    spec.set(names::kFS, cos::Object::name(detail::kUrl));
    spec.set(names::kF, cos::Object::from_string(cos::PdfString::literal(submit->address)));
    dict.set(names::kF, cos::Object(std::move(spec)));
    dict.set(names::kFlags, cos::Object(std::int64_t{4}));
  }
  auto added = document.add_object(cos::Object(std::move(dict)));
  if (!added.ok()) return base::err(Error(std::move(added).error()));
  return std::optional<cos::ObjectId>(*added);
}

}  // namespace vl::forms::actions
