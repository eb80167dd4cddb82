#include "xfa/overrides.hpp"

#include "base/utf8.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "xfa/limits.hpp"
#include "xfa/som.hpp"

#include "pdf/acroform.hpp"
#include "pdf/keys.hpp"

namespace vl::xfa::script {

namespace {

void read_map(const cos::Document& document, const cos::Resolved<cos::Dictionary>& overrides, std::string_view key,
              std::map<std::string, std::string>& map) {
  const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, overrides, key);
  if (!dict) return;
  std::size_t seen = 0;
  for (const auto& [name, value] : *dict) {
    // Entries of the wrong type count toward the limit too.
    if (seen++ == kMaxOverrides) break;
    const cos::PdfString* text = value.as_string();
    if (text == nullptr) continue;
    map[base::utf8::lossy(name)] = text->to_text();
  }
}

cos::Dictionary map_dictionary(const std::map<std::string, std::string>& map) {
  cos::Dictionary dict;
  std::size_t written = 0;
  for (const auto& [path, text] : map) {
    if (written++ == kMaxOverrides) break;
    dict.set(path, cos::Object(cos::PdfString::from_text(text)));
  }
  return dict;
}

model::Access access_of(const std::string& text) {
  if (text == "readOnly") return model::Access::ReadOnly;
  if (text == "protected") return model::Access::Protected;
  if (text == "nonInteractive") return model::Access::NonInteractive;
  return model::Access::Open;
}

struct Applier {
  const Overrides& overrides;

  void presence(model::NodeBase& base, const std::string& path) const {
    const auto found = overrides.presence.find(path);
    if (found != overrides.presence.end()) base.presence = model::parse_presence(&found->second);
  }
  void field(model::Field& f, const std::string& path) const {
    presence(f.base, path);
    const auto found = overrides.access.find(path);
    if (found != overrides.access.end()) f.access = access_of(found->second);
  }

  void children(std::vector<model::Node>& list, const std::string& parent, int depth) const {
    if (depth > kMaxNodeDepth) return;
    const std::vector<std::uint64_t> indexes = same_name_indexes(list);
    for (std::size_t p = 0; p < list.size(); ++p) {
      model::Node& node = list[p];
      std::optional<std::string> step = node.base().name;
      if (!step && node.kind() == model::NodeKind::Field) step = "field";
      if (!step && node.kind() == model::NodeKind::ExclGroup) step = "group";
      const std::string path = som_step(parent, step, indexes[p]);
      if (auto* subform = std::get_if<model::Subform>(&node.record)) {
        presence(subform->base, path);
        children(subform->children, path, depth + 1);
      } else if (auto* area = std::get_if<model::Area>(&node.record)) {
        presence(area->base, path);
        children(area->children, path, depth + 1);
      } else if (auto* f = std::get_if<model::Field>(&node.record)) {
        field(*f, path);
      } else if (auto* draw = std::get_if<model::Draw>(&node.record)) {
        presence(draw->base, path);
      } else if (auto* group = std::get_if<model::ExclGroup>(&node.record)) {
        presence(group->base, path);
        const std::vector<std::uint64_t> members = same_name_indexes(group->fields);
        for (std::size_t i = 0; i < group->fields.size(); ++i) {
          model::Field& member = group->fields[i];
          field(member, som_step(path, member.base.name ? member.base.name : "field", members[i]));
        }
      }
    }
  }
};

}  // namespace

Overrides read_overrides(const cos::Document& document) {
  Overrides overrides;
  const auto found = pdf::acroform_of(document);
  if (!found) return overrides;
  const cos::Resolved<cos::Dictionary> stored = cos::dictionary(document, found->form, pdf::kVLXfaOverrides);
  if (!stored) return overrides;
  read_map(document, stored, pdf::kPresence, overrides.presence);
  read_map(document, stored, pdf::kAccess, overrides.access);
  return overrides;
}

void write_overrides(cos::Document& document, const Overrides& overrides) {
  const auto found = pdf::acroform_of(document);
  if (!found) return;
  cos::Dictionary form = *found->form;
  if (overrides.is_empty()) {
    form.remove(pdf::kVLXfaOverrides);
  } else {
    cos::Dictionary stored;
    if (!overrides.presence.empty()) stored.set(pdf::kPresence, cos::Object(map_dictionary(overrides.presence)));
    if (!overrides.access.empty()) stored.set(pdf::kAccess, cos::Object(map_dictionary(overrides.access)));
    form.set(pdf::kVLXfaOverrides, cos::Object(std::move(stored)));
  }
  pdf::store_acroform(document, *found, std::move(form));
}

model::Template apply_overrides(const model::Template& form, const Overrides& overrides) {
  model::Template copy = form;
  if (overrides.is_empty()) return copy;
  // The root is a list of one: its own step and the same walk as any child.
  std::vector<model::Node> root{model::Node{std::move(copy.root)}};
  Applier{overrides}.children(root, "", 0);
  copy.root = std::move(std::get<model::Subform>(root.front().record));
  return copy;
}

}  // namespace vl::xfa::script
