#include "sign/signature_field.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "cos/security.hpp"
#include "sign/limits.hpp"

namespace vl::sign {
namespace {

namespace names = cos::names;

class FieldWalk {
 public:
  explicit FieldWalk(const cos::Document& document) : document_(document) {}

  void field(const cos::Object& node, const std::string& parent_name, bool parent_is_sig, std::size_t depth) {
    if (depth > kMaxFieldDepth || ++nodes_ > kMaxFieldNodes) return;
    const std::optional<cos::ObjectId> id = node.as_reference();
    if (id && !visited_.insert(id->number).second) return;
    const auto resolved = cos::resolve(document_, node);
    const cos::Dictionary* dict = resolved->as_dict();
    if (!dict) return;

    std::string name = parent_name;
    if (const auto title = cos::resolve(document_, *dict, names::kT); const cos::PdfString* text = title->as_string()) {
      if (!name.empty()) name += '.';
      name += text->to_text();
    }
    bool is_sig = parent_is_sig;
    if (const auto type = cos::resolve(document_, *dict, names::kFT); type->as_name()) {
      is_sig = type->is_name(names::kSig);
    }

    // Kids that carry a /T are fields of their own; others are widgets of
    // this field.
    bool has_field_kids = false;
    if (const auto kids = cos::resolve(document_, *dict, names::kKids);
        const cos::Object::Array* list = kids->as_array()) {
      for (const cos::Object& kid : *list) {
        const auto kid_dict = cos::resolve(document_, kid);
        if (kid_dict->as_dict() && kid_dict->as_dict()->contains_key(names::kT)) {
          has_field_kids = true;
          field(kid, name, is_sig, depth + 1);
        }
      }
    }
    if (has_field_kids || !is_sig) return;

    SignatureField out{name, id.value_or(cos::ObjectId{}), false, false};
    const auto value = cos::resolve(document_, *dict, names::kV);
    if (const cos::Dictionary* signature = value->as_dict();
        signature && cos::security::is_signature_dictionary(*signature)) {
      out.is_signed = true;
      const cos::Object* type = signature->get(names::kType);
      out.is_timestamp = type && type->is_name(names::kDocTimeStamp);
    }
    fields_.push_back(std::move(out));
  }

  std::vector<SignatureField> take() { return std::move(fields_); }

 private:
  const cos::Document& document_;
  std::set<std::uint32_t> visited_;
  std::size_t nodes_ = 0;
  std::vector<SignatureField> fields_;
};

}  // namespace

std::vector<SignatureField> list_signature_fields(const cos::Document& document) {
  const std::optional<cos::ObjectId> root = document.root_id();
  if (!root) return {};
  const auto catalog = document.object(root->number);
  if (!catalog->as_dict()) return {};
  const auto form = cos::resolve(document, *catalog->as_dict(), names::kAcroForm);
  if (!form->as_dict()) return {};
  const auto fields = cos::resolve(document, *form->as_dict(), names::kFields);
  const cos::Object::Array* list = fields->as_array();
  if (!list) return {};

  FieldWalk walk(document);
  for (const cos::Object& field : *list) walk.field(field, "", false, 0);
  return walk.take();
}

bool has_signature(const std::vector<SignatureField>& fields) {
  return std::any_of(fields.begin(), fields.end(), [](const SignatureField& f) { return f.is_signed; });
}

}  // namespace vl::sign
