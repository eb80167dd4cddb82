// Form fields: the AcroForm field tree, then widgets on pages that no field
// of the tree reaches. Each node is visited once per inspection.
#include <algorithm>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "inspect/inspector.hpp"
#include "render/limits.hpp"

namespace vl::render::inspect {

namespace names = cos::names;
using cos::Dictionary;
using cos::Object;
using structure::integer_of;
using structure::plain_dictionary;
using structure::reference_of;

namespace {

// Turns a form's field tree into a flat list of fields, each with its full name, kind, value, page
// and rectangle. The walk goes down from the form's roots, handing name, type and flags from
// parent to child, and adds a record only where a node has no named children. A second pass then
// looks through the pages' widgets and climbs from each to its topmost field, to pick up what the
// tree did not reach. Both passes share one walk state whose visited set keeps a field from being
// listed twice, so the tree must be read first.
constexpr std::int64_t kPushButtonFlag = 65536;
constexpr std::int64_t kRadioFlag = 32768;
constexpr std::int64_t kComboFlag = 131072;
constexpr std::string_view kSigned = "signed";

// Push button is tested before radio, so flags 98304 (65536 + 32768), with both bits set, give
// PushButton. A button with neither bit is a check box, and a choice field without the combo bit
// is a list box.
FieldKind kind_of(const std::optional<std::string>& type, std::int64_t flags) {
  if (type == names::kTx) return FieldKind::Text;
  if (type == names::kBtn) {
    if (flags & kPushButtonFlag) return FieldKind::PushButton;
    if (flags & kRadioFlag) return FieldKind::RadioButton;
    return FieldKind::CheckBox;
  }
  if (type == names::kCh) return (flags & kComboFlag) ? FieldKind::ComboBox : FieldKind::ListBox;
  if (type == names::kSig) return FieldKind::Signature;
  return FieldKind::Unknown;
}

}  // namespace

// State shared by one inspection's whole walk. Only nodes with an object id enter visited; direct
// ones cannot be recognised again and are bounded by depth alone. out refers to the document's own
// list, which must outlive the walk.
struct Inspector::FieldWalk {
  std::set<cos::ObjectId> visited;
  // Which page's /Annots lists an annotation object; built on first need.
  std::optional<std::map<cos::ObjectId, std::size_t>> annotation_pages;
  std::vector<FieldInfo>& out;
};

void Inspector::read_fields(const Dictionary& acro_form, OpenedDocument& doc) const {
  FieldWalk walk{{}, std::nullopt, doc.fields};
  if (const Object::Array* roots = resolve_array(acro_form.get(names::kFields))) {
    for (const Object& root : *roots) read_field(root, Inherited{}, 0, walk);
  }
  read_orphan_widgets(walk);
}

void Inspector::read_orphan_widgets(FieldWalk& walk) const {
  for (const auto& page : pages_in_order()) {
    const Object::Array* annots = page_annotations(page);
    if (!annots) continue;
    for (const Object& entry : *annots) {
      const Dictionary* widget = resolve(&entry);
      if (!widget || name(*widget, names::kSubtype) != names::kWidget) continue;
      if (widget->contains_key(names::kFT) && widget->contains_key(names::kT) && widget->contains_key(names::kParent)) {
        continue;
      }
      // A widget written directly into the array has no id to climb from or to mark as visited.
      const auto* id = reference_of(entry);
      if (!id) continue;
      // Climb to the topmost field, stopping at a repeat.
      std::vector<cos::ObjectId> chain{*id};
      // Widget 12 with parent 8, whose parent is 5, gives the chain 12, 8, 5, and reading starts
      // at 5 so that names and types are inherited from the top. The repeat check ends a loop of
      // parents; the step limit bounds a long chain.
      for (std::size_t step = 0; step < kMaxFieldAncestors; ++step) {
        auto node = source_.get_dictionary(chain.back());
        const Object* parent = node.ok() ? node.value()->get(names::kParent) : nullptr;
        const auto* parent_id = parent ? reference_of(*parent) : nullptr;
        if (!parent_id || std::find(chain.begin(), chain.end(), *parent_id) != chain.end()) break;
        chain.push_back(*parent_id);
      }
      // The whole chain is tested, not just the widget: read_field never visits unnamed kids, so a
      // radio button's widget is absent from the set although its parent was read.
      if (std::any_of(chain.begin(), chain.end(), [&](cos::ObjectId c) { return walk.visited.count(c) > 0; })) {
        continue;
      }
      read_field(Object(chain.back()), Inherited{}, 0, walk);
    }
  }
}

// Works out the node's own name, type and flags first, then either passes them to named children
// or adds one record for the node itself.
void Inspector::read_field(const Object& node, const Inherited& inherited, int depth, FieldWalk& walk) const {
  if (depth > kMaxTreeDepth) return;
  const auto* node_id = reference_of(node);
  if (node_id && !walk.visited.insert(*node_id).second) return;
  const Dictionary* dict = resolve(&node);
  if (!dict) return;

  Inherited own;
  const std::optional<std::string> partial = text(*dict, names::kT);
  // Under "address" a /T of "city" gives "address.city". A node without /T keeps its parent's
  // name, and a top node gets no leading dot.
  own.name = !partial ? inherited.name : inherited.name.empty() ? *partial : inherited.name + "." + *partial;
  own.type = name(*dict, names::kFT);
  if (!own.type) own.type = inherited.type;
  const Object* ff = dict->get(names::kFf);
  const auto* ff_value = ff ? integer_of(*ff) : nullptr;
  // A node's own flags replace the inherited ones whole, with no merging of bits; an explicit 0
  // also overrides.
  own.flags = ff_value ? std::optional(*ff_value) : inherited.flags;

  const Object::Array* kids = resolve_array(dict->get(names::kKids));
  if (kids) {
    std::vector<const Object*> children;
    for (const Object& kid : *kids) {
      const Dictionary* kid_dict = resolve(&kid);
      // A kid with /T is a field of its own; one without is just a widget of this field. Once
      // there is a named kid, this node gets no record and its unnamed kids are passed over.
      if (kid_dict && kid_dict->contains_key(names::kT)) children.push_back(&kid);
    }
    if (!children.empty()) {
      for (const Object* child : children) read_field(*child, own, depth + 1, walk);
      return;
    }
  }

  FieldInfo field;
  field.name = own.name;
  field.kind = kind_of(own.type, own.flags.value_or(0));
  if (const Object* v = follow(dict->get(names::kV))) {
    if (const auto* n = v->as_name()) {
      field.value = base::utf8::lossy(*n);
    } else if (const auto* s = v->as_string()) {
      field.value = cos::PdfString::to_text(s->bytes);
    } else if (const auto* list = v->as_array()) {
      // Several selected options, "Red" and "Blue", become "Red, Blue". Elements that are not
      // strings are skipped without leaving a separator, and an empty array gives an empty value
      // rather than none.
      std::string joined;
      bool any = false;
      for (const Object& element : *list) {
        const auto* item = element.as_string();
        if (!item) continue;
        if (any) joined += ", ";
        joined += cos::PdfString::to_text(item->bytes);
        any = true;
      }
      field.value = std::move(joined);
    } else if (plain_dictionary(*v) && field.kind == FieldKind::Signature) {
      // Only tells that a signature dictionary is present; its contents are not examined here.
      field.value = std::string(kSigned);
    }
  }

  // A field merged with its widget has /Rect itself. Otherwise the first kid stands for all of
  // them, so a radio group reports the rectangle of its first button.
  const Dictionary* widget =
      dict->contains_key(names::kRect) ? dict : (kids && !kids->empty() ? resolve(&kids->front()) : nullptr);
  if (widget) {
    if (const Object* p = widget->get(names::kP)) {
      if (const auto* page_id = reference_of(*p)) {
        field.page = page_of(*page_id);
      } else if (const auto* index = integer_of(*p); index && *index >= 0) {
        field.page = static_cast<std::size_t>(*index);
      }
    }
    if (const Object* rect = widget->get(names::kRect)) field.rect = read_rect(follow(rect));
  }
  if (!field.page) {
    // Built at most once per walk, when a field's page is still unknown after /P, and reused for
    // later fields. An annotation listed on several pages keeps the first, as try_emplace leaves
    // an existing entry alone.
    if (!walk.annotation_pages) {
      walk.annotation_pages.emplace();
      for (const auto& page : pages_in_order()) {
        const Object::Array* annots = page_annotations(page);
        if (!annots) continue;
        for (const Object& entry : *annots) {
          if (const auto* id = reference_of(entry)) walk.annotation_pages->try_emplace(*id, page.first);
        }
      }
    }
    const auto page_listing = [&](const Object& candidate) -> std::optional<std::size_t> {
      const auto* id = reference_of(candidate);
      if (!id) return std::nullopt;
      const auto it = walk.annotation_pages->find(*id);
      return it == walk.annotation_pages->end() ? std::nullopt : std::optional(it->second);
    };
    field.page = page_listing(node);
    // Kids are tried in order only if the node itself is not listed, and the first one found on a
    // page settles it.
    for (std::size_t i = 0; !field.page && kids && i < kids->size(); ++i) field.page = page_listing((*kids)[i]);
  }
  field.has_actions = dict->contains_key(names::kAA) ||
                      (widget && (widget->contains_key(names::kAA) || widget->contains_key(names::kA)));
  field.tooltip = text(*dict, names::kTU);
  walk.out.push_back(std::move(field));
}

// These strings are not always the enumerator names: RadioButton gives "Radio", ComboBox "Combo"
// and ListBox "List". With no default label, compilers can warn when a new kind is left out.
std::string_view field_kind_name(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "Text";
    case FieldKind::CheckBox: return "CheckBox";
    case FieldKind::RadioButton: return "Radio";
    case FieldKind::PushButton: return "PushButton";
    case FieldKind::ComboBox: return "Combo";
    case FieldKind::ListBox: return "List";
    case FieldKind::Signature: return "Signature";
    case FieldKind::Unknown: break;
  }
  return "Unknown";
}

}  // namespace vl::render::inspect
