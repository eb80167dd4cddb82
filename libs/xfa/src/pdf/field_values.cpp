#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "forms/values.hpp"
#include "xfa/date_picture.hpp"
#include "xfa/document.hpp"
#include "xfa/fields.hpp"
#include "xfa/packets.hpp"
#include "xfa/parse.hpp"

#include "pdf/keys.hpp"

namespace vl::xfa::data {

namespace names = cos::names;
namespace fv = forms::field_values;

namespace {

cos::Resolved<cos::Dictionary> field_dictionary(const cos::Document& document, const forms::Field& field) {
  return cos::dictionary(document, cos::Resolved<cos::Object>(document.object(field.id.number)));
}

// The template's root when it parses; binding goes on without one otherwise.
std::optional<model::Template> form_of(const cos::Document& document) {
  auto parsed = script::parse_template(document);
  if (!parsed.ok()) return std::nullopt;
  return std::move(parsed).value();
}

// A radio group's /V is the chosen widget's state name; the data holds the
// export value that state stands for.
std::string radio_export_value(const forms::Field& field, const std::string& state) {
  for (std::size_t i = 0; i < field.widgets.size(); ++i) {
    if (field.widgets[i].on_state == state) return field.widget_export_value(i).value_or(state);
  }
  return state;
}

}  // namespace

std::string field_som_name(const cos::Document& document, const forms::Field& field) {
  if (const cos::Resolved<cos::Dictionary> dict = field_dictionary(document, field)) {
    const cos::Resolved<cos::Object> som = cos::resolve(document, dict, names::kVLSom);
    if (const cos::PdfString* s = som->as_string()) return s->to_text();
  }
  return field.name;
}

CheckboxValues checkbox_export_values(const cos::Document& document, const forms::Field& field) {
  std::vector<std::string> items;
  if (const cos::Resolved<cos::Dictionary> dict = field_dictionary(document, field)) {
    if (const cos::Resolved<cos::Object::Array> list = cos::array(document, dict, pdf::kVLItems)) {
      for (const cos::Object& item : *list) {
        const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(item));
        if (const cos::PdfString* s = resolved->as_string()) items.push_back(s->to_text());
      }
    }
  }
  CheckboxValues values;
  if (!items.empty()) values.on = items[0];
  if (items.size() > 1) values.off = items[1];
  return values;
}

std::vector<FieldDataValue> acroform_values(const cos::Document& document, const std::vector<forms::Field>& fields) {
  // The packets are read once; template and data are parsed from the text.
  auto read = packets::read(document);
  if (!read.ok() || !*read) return {};
  const std::string& text = (*read)->text;
  const std::optional<DataNode> tree = parse_data(text);
  if (!tree) return {};
  // Binding goes on without a form model when the template does not parse.
  auto parsed = parse::parse_template(text);
  const model::Subform* root = parsed.ok() ? &parsed->form.root : nullptr;
  std::vector<FieldDataValue> out;
  for (const forms::Field& field : fields) {
    const Path path = field_data_path(root, field_som_name(document, field));
    const bool choice = field.kind == forms::FieldKind::Combo || field.kind == forms::FieldKind::List;
    // A list's several choices are the "value" children of its node.
    const std::optional<std::string> value = choice ? lookup_value(*tree, path) : value_at_path(*tree, path);
    if (!value) continue;
    switch (field.kind) {
      case forms::FieldKind::CheckBox:
        out.push_back({field.name, fv::Check{checkbox_state(*value, checkbox_export_values(document, field).on)}});
        break;
      case forms::FieldKind::Radio: {
        const std::string_view trimmed = base::utf8::trim(*value);
        out.push_back({field.name, fv::Radio{trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed)}});
        break;
      }
      case forms::FieldKind::Text: {
        const std::optional<std::string> picture = field_date_picture(document, field.id);
        out.push_back({field.name, fv::Text{picture ? format_date(*value, *picture) : *value}});
        break;
      }
      case forms::FieldKind::Combo:
      case forms::FieldKind::List: out.push_back({field.name, fv::Text{*value}}); break;
      case forms::FieldKind::PushButton:
      case forms::FieldKind::Signature: break;
    }
  }
  return out;
}

std::vector<WriteItem> collect_field_items(const cos::Document& document, const std::vector<forms::Field>& fields,
                                           const model::Subform* root) {
  std::vector<WriteItem> items;
  for (const forms::Field& field : fields) {
    const std::optional<forms::FieldValue> current = forms::value_from_texts(field.kind, field.value);
    if (!current) continue;
    std::string som = field_som_name(document, field);
    Path path = field_data_path(root, som);
    if (path.empty()) continue;
    std::string value = std::visit(
        base::Overloaded{
            [&](const fv::Text& t) {
              const std::optional<std::string> picture = field_date_picture(document, field.id);
              const std::optional<std::string> date = picture ? parse_date(t.text, *picture) : std::nullopt;
              return date.value_or(t.text);
            },
            [&](const fv::Check& c) {
              CheckboxValues values = checkbox_export_values(document, field);
              return c.checked ? std::move(values.on) : std::move(values.off);
            },
            [&](const fv::Radio& r) { return r.option ? radio_export_value(field, *r.option) : std::string(); },
            // Read back, the lines are the choices again.
            [](const fv::Choice& c) {
              std::string joined;
              for (const std::string& entry : c.entries) joined += (joined.empty() ? "" : "\n") + entry;
              return joined;
            }},
        *current);
    items.push_back({std::move(som), std::move(path), std::move(value), false});
  }
  return items;
}

base::Result<WriteOutcome, Error> write_field_values(cos::Document& document, const model::Subform* root,
                                                     const std::vector<forms::Field>& fields,
                                                     std::optional<cos::ObjectId> remembered) {
  std::optional<model::Template> form;
  if (root == nullptr) {
    form = form_of(document);
    if (form) root = &form->root;
  }
  std::vector<WriteItem> items = collect_field_items(document, fields, root);
  std::vector<WriteGroup> groups;
  // No field to write is no group at all: a document without a datasets
  // packet then gains none.
  if (!items.empty()) groups.emplace_back(std::move(items));
  return write_groups(document, groups, remembered);
}

}  // namespace vl::xfa::data
