// The walk of /AcroForm /Fields with inherited attributes, then of the
// pages' widgets that the tree does not reach.
#include <cmath>
#include <unordered_set>
#include <utility>

#include "cos/names.hpp"
#include "forms/appearance.hpp"
#include "forms/limits.hpp"
#include "forms/read_fields.hpp"
#include "forms/texts.hpp"
#include "reader_detail.hpp"

namespace vl::forms {

namespace names = cos::names;

namespace {

// Used when neither the node, its ancestors nor the form gives a /DA that reads as text. A font
// size of 0 asks for automatic sizing.
constexpr std::string_view kDefaultAppearance = "/Helv 0 Tf 0 g";

// What a node hands to its kids.
struct InheritedAttrs {
  // The dotted full name down to this node; empty above the top fields.
  std::string name;
  std::optional<std::string> type;
  std::optional<std::uint32_t> flags;
  // Kept as it stands in the dictionary, so it may still be a reference; read_node hands it to
  // read_value_texts together with the document.
  std::optional<cos::Object> value;
  std::optional<cos::Object> default_value;
  std::optional<std::string> default_appearance;
  std::optional<std::int64_t> quadding;
  std::optional<std::uint64_t> max_length;
};

// The flags split a type into kinds, so they must be the inherited ones. The push button bit is
// tested before the radio bit: a button with both is a push button. Without a known type there is
// no kind, and read_node makes no field.
std::optional<FieldKind> kind_of(const std::optional<std::string>& type, std::uint32_t flags) {
  if (!type) return std::nullopt;
  if (*type == names::kTx) return FieldKind::Text;
  if (*type == names::kBtn) {
    if (flags & kFlagPushButton) return FieldKind::PushButton;
    return (flags & kFlagRadio) ? FieldKind::Radio : FieldKind::CheckBox;
  }
  if (*type == names::kCh) return (flags & kFlagCombo) ? FieldKind::Combo : FieldKind::List;
  if (*type == names::kSig) return FieldKind::Signature;
  return std::nullopt;
}

// Push buttons are left out: they keep no state, so neither the Off rule nor on_state applies to
// them.
bool is_button(FieldKind kind) { return kind == FieldKind::CheckBox || kind == FieldKind::Radio; }

// Check boxes and radio buttons that are off have no value: /Off is the
// name of the off state, not a chosen export value.
std::vector<std::string> button_value(FieldKind kind, std::vector<std::string> texts) {
  if (is_button(kind) && texts.size() == 1 && texts[0] == "Off") texts.clear();
  return texts;
}

std::vector<FieldOption> read_options(const cos::Document& document, const cos::Resolved<cos::Dictionary>& node) {
  std::vector<FieldOption> options;
  const cos::Resolved<cos::Object::Array> opt = cos::array(document, node, names::kOpt);
  if (!opt) return options;
  for (const cos::Object& entry : *opt) {
    // An option may itself be a reference, so it is resolved before its shape is tested.
    const cos::Resolved<cos::Object> item = cos::resolve(document, cos::Resolved<cos::Object>(opt, &entry));
    if (const cos::Object::Array* pair = item->as_array()) {
      // A pair holds the export text, then the display text; elements after the second are
      // ignored. A plain text entry serves as both, so One gives One and One. Entries without
      // readable text are dropped, so option positions may differ from those in /Opt.
      if (pair->size() < 2) continue;
      auto export_text = object_text(*cos::resolve(document, cos::Resolved<cos::Object>(item, &(*pair)[0])));
      auto display = object_text(*cos::resolve(document, cos::Resolved<cos::Object>(item, &(*pair)[1])));
      if (export_text && display) options.push_back({std::move(*export_text), std::move(*display)});
    } else if (auto text = object_text(*item)) {
      options.push_back({*text, *text});
    }
  }
  return options;
}

// The first state of /AP /N that is not Off.
std::optional<std::string> on_state(const cos::Document& document, const cos::Resolved<cos::Dictionary>& widget) {
  const cos::Resolved<cos::Dictionary> ap = cos::dictionary(document, widget, names::kAP);
  if (!ap) return std::nullopt;
  const cos::Resolved<cos::Dictionary> states = cos::dictionary(document, ap, names::kN);
  if (!states) return std::nullopt;
  // First means first in the dictionary's own iteration order. The key is turned into text before
  // the comparison, so the result has the same form as appearance_state in read_widget.
  for (const auto& [key, value] : *states) {
    std::string text = name_text(key);
    if (text != names::kOff) return text;
  }
  return std::nullopt;
}

// Collects the fields of one document in a single run. read() moves the fields out and leaves
// visited_ filled, so a Reader serves for one call.
class Reader {
 public:
  // placements_ is built from the member pages_, since the parameter has been moved from by then.
  // This relies on pages_ being declared before placements_, as members are initialised in
  // declaration order.
  Reader(const cos::Document& document, detail::PageList pages)
      : document_(document), pages_(std::move(pages)), placements_(detail::widget_placements(pages_.annots)) {}

  FieldTree read() {
    FieldTree tree;
    const auto root = document_.root_id();
    const cos::Resolved<cos::Dictionary> catalog =
        root ? detail::dict_at(document_, *root) : cos::Resolved<cos::Dictionary>();
    const cos::Resolved<cos::Dictionary> form =
        catalog ? cos::dictionary(document_, catalog, names::kAcroForm) : cos::Resolved<cos::Dictionary>();
    if (form) {
      // These form-wide settings must be in place before the first node is read: read_widget uses
      // need_appearances_, and root_ is the parent of the top nodes, including those that
      // read_page_widgets finds later.
      need_appearances_ = cos::boolean(document_, form, names::kNeedAppearances).value_or(false);
      root_.default_appearance = object_text(*cos::resolve(document_, form, names::kDA));
      root_.quadding = cos::integer(document_, form, names::kQ);
      if (const cos::Resolved<cos::Object::Array> top = cos::array(document_, form, names::kFields)) {
        for (const cos::Object& entry : *top) {
          if (auto id = entry.as_reference()) read_node(*id, root_, 0);
        }
      }
    }
    // The page pass appends to the same list, so the growth after this point is the orphan count:
    // 10 fields here and 12 afterwards give 2.
    const std::size_t from_tree = fields_.size();
    read_page_widgets();
    tree.orphan_count = fields_.size() - from_tree;
    // Needs the complete list, orphans included, and has to run before the fields are moved into
    // the tree.
    detail::assign_tab_order(document_, pages_.ids, placements_, fields_);
    tree.fields = std::move(fields_);
    return tree;
  }

 private:
  // Reads a node depth first. Named kids are fields of their own and get this node's attributes; a
  // node without named kids becomes a field itself, with its kids or itself as widgets.
  void read_node(cos::ObjectId id, const InheritedAttrs& parent, std::uint32_t depth) {
    // Inserting into visited_ ends cycles and keeps a node listed twice from giving two fields.
    // The id stays marked even if no field comes of it, so the page pass does not try it again.
    if (depth > limits::kMaxFieldDepth || !visited_.insert(id).second) return;
    const cos::Resolved<cos::Dictionary> node = detail::dict_at(document_, id);
    if (!node) return;
    InheritedAttrs attrs = inherit(node, parent);

    std::vector<cos::ObjectId> kids;
    if (const cos::Resolved<cos::Object::Array> list = cos::array(document_, node, names::kKids)) {
      for (const cos::Object& kid : *list) {
        if (auto kid_id = kid.as_reference()) kids.push_back(*kid_id);
      }
    }
    bool has_field_kids = false;
    for (const cos::ObjectId kid : kids) {
      const cos::Resolved<cos::Dictionary> kid_node = detail::dict_at(document_, kid);
      // A /T is what tells a kid field from a mere widget of this field.
      if (kid_node && kid_node->contains_key(names::kT)) {
        has_field_kids = true;
        read_node(kid, attrs, depth + 1);
      }
    }
    // A node with named kids is a branch: it passes its attributes down and gives no field of its
    // own.
    if (has_field_kids) return;

    const std::uint32_t flags = attrs.flags.value_or(0);
    const std::optional<FieldKind> kind = kind_of(attrs.type, flags);
    if (!kind) return;
    // A node with a /Rect is field and widget in one and is its own single widget. A field with
    // neither /Rect nor kids is still kept, without widgets.
    const std::vector<cos::ObjectId> widget_ids = node->contains_key(names::kRect) ? std::vector{id} : kids;

    Field field;
    field.id = id;
    field.name = attrs.name;
    field.kind = *kind;
    field.flags = flags;
    field.scripts = detail::read_field_scripts(document_, node, widget_ids);
    if (*kind == FieldKind::PushButton) {
      // The page ids turn a GoTo target into an index, which therefore counts within this reader's
      // page list.
      field.button_action = detail::read_button_action(document_, node, widget_ids, pages_.ids);
    }
    for (const cos::ObjectId widget_id : widget_ids) {
      // A kid that is no dictionary is skipped, so widgets can be shorter than widget_ids.
      if (auto widget = read_widget(widget_id, *kind)) field.widgets.push_back(std::move(*widget));
    }
    // Options come from the node itself and are not inherited, unlike the value and the other
    // attributes taken from attrs.
    field.options = read_options(document_, node);
    field.value = button_value(*kind, read_value_texts(document_, attrs.value ? &*attrs.value : nullptr));
    field.default_value =
        button_value(*kind, read_value_texts(document_, attrs.default_value ? &*attrs.default_value : nullptr));
    field.default_appearance = attrs.default_appearance.value_or(std::string(kDefaultAppearance));
    field.quadding = attrs.quadding.value_or(0);
    field.max_length = attrs.max_length;
    field.tooltip = object_text(*cos::resolve(document_, node, names::kTU));
    fields_.push_back(std::move(field));
  }

  InheritedAttrs inherit(const cos::Resolved<cos::Dictionary>& node, const InheritedAttrs& parent) const {
    // Starts from a copy of the parent and overwrites what the node sets itself, so siblings do
    // not affect one another.
    InheritedAttrs attrs = parent;
    if (auto partial = object_text(*cos::resolve(document_, node, names::kT))) {
      // A parent named a and a /T of b give a.b. A node without /T keeps the parent's name
      // unchanged.
      attrs.name = attrs.name.empty() ? *partial : attrs.name + "." + *partial;
    }
    if (const base::ByteVec* type = node->get_name(names::kFT)) attrs.type = std::string(base::as_chars(*type));
    // A flag word outside 32 bits is damage, not a setting.
    if (auto flags = cos::integer(document_, node, names::kFf); flags && *flags >= 0 && *flags <= 0xFFFFFFFF) {
      attrs.flags = static_cast<std::uint32_t>(*flags);
    }
    if (const cos::Object* v = node->get(names::kV)) attrs.value = *v;
    if (const cos::Object* dv = node->get(names::kDV)) attrs.default_value = *dv;
    if (auto da = object_text(*cos::resolve(document_, node, names::kDA))) attrs.default_appearance = std::move(*da);
    if (auto q = cos::integer(document_, node, names::kQ)) attrs.quadding = *q;
    if (auto max = cos::integer(document_, node, names::kMaxLen)) {
      // A negative length clears the inherited limit, whereas a flag word out of range leaves the
      // inherited flags in place.
      attrs.max_length = *max >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(*max)) : std::nullopt;
    }
    return attrs;
  }

  // The components of /MK /BG: one, three or four finite numbers, else
  // none.
  std::vector<double> background(const cos::Resolved<cos::Dictionary>& widget) const {
    const cos::Resolved<cos::Dictionary> mk = cos::dictionary(document_, widget, names::kMK);
    const cos::Resolved<cos::Object::Array> bg =
        mk ? cos::array(document_, mk, names::kBG) : cos::Resolved<cos::Object::Array>();
    // The counts are those of gray, RGB and CMYK colours. An empty array means no background and
    // gives the same result as a missing one.
    if (!bg || (bg->size() != 1 && bg->size() != 3 && bg->size() != 4)) return {};
    std::vector<double> components;
    for (const cos::Object& c : *bg) {
      const std::optional<double> v = c.as_f64();
      // One bad component discards the colour, since a shorter list would read as another colour
      // space.
      if (!v || !std::isfinite(*v)) return {};
      components.push_back(*v);
    }
    return components;
  }

  // The kind comes from the field, because a widget that is a mere kid need not carry the type
  // itself.
  std::optional<Widget> read_widget(cos::ObjectId id, FieldKind kind) const {
    const cos::Resolved<cos::Dictionary> dict = detail::dict_at(document_, id);
    if (!dict) return std::nullopt;
    Widget widget;
    widget.id = id;
    // A widget that no page of the list shows keeps the default page.
    if (auto it = placements_.find(id); it != placements_.end()) widget.page = it->second.page;
    widget.rect = detail::widget_rect(document_, dict);
    // The mask keeps the low 32 bits, so a flag word written as a negative number keeps its bit
    // pattern: -1 becomes 0xFFFFFFFF.
    widget.annotation_flags =
        static_cast<std::uint32_t>(cos::integer(document_, dict, names::kF).value_or(0) & 0xFFFFFFFF);
    const auto flags = static_cast<std::uint8_t>(widget.annotation_flags & 0xFF);
    widget.locked = (flags & 128) != 0;
    // Either of the two bits is enough: 36 is 32 + 4 and counts as hidden, 132 is 128 + 4 and
    // counts as locked but not hidden.
    widget.hidden = (flags & (2 | 32)) != 0;
    if (is_button(kind)) widget.on_state = on_state(document_, dict);
    if (const base::ByteVec* as = cos::name(document_, dict, names::kAS).get())
      widget.appearance_state = name_text(*as);
    widget.rotation = appearance::widget_rotation(document_, *dict);
    widget.background = background(dict);
    const cos::Resolved<cos::Dictionary> ap = cos::dictionary(document_, dict, names::kAP);
    // When the form sets NeedAppearances, existing appearances count as missing too.
    widget.appearance_missing = need_appearances_ || !ap || !ap->contains_key(names::kN);
    return widget;
  }

  // Finds fields that /Fields does not lead to. It must run after the tree walk, since visited_
  // tells which fields are already known.
  void read_page_widgets() {
    for (const cos::Resolved<cos::Object::Array>& annots : pages_.annots) {
      if (!annots) continue;
      for (const cos::Object& entry : *annots) {
        const auto id = entry.as_reference();
        if (!id || visited_.contains(*id)) continue;
        const cos::Resolved<cos::Dictionary> annot = detail::dict_at(document_, *id);
        if (!annot || !annot->get(names::kSubtype) || !annot->get(names::kSubtype)->is_name(names::kWidget)) continue;
        // A widget with none of these keys has no link to a field, so it is passed over.
        if (!annot->contains_key(names::kFT) && !annot->contains_key(names::kT) &&
            !annot->contains_key(names::kParent)) {
          continue;
        }
        // Reading starts at the root and not at the widget, so that inherited attributes and full
        // names come out as in the tree walk. Sibling widgets met later are turned away because
        // their parent is then visited.
        if (auto root = field_root(*id)) read_node(*root, root_, 0);
      }
    }
  }

  // The top of the widget's /Parent chain; none on a cycle, a chain longer
  // than the climb limit, or a root already read.
  std::optional<cos::ObjectId> field_root(cos::ObjectId widget) const {
    // The widget itself is in the set from the start, so a chain that leads back to it ends as a
    // cycle.
    std::unordered_set<cos::ObjectId> seen{widget};
    cos::ObjectId at = widget;
    while (true) {
      const cos::Resolved<cos::Dictionary> node = detail::dict_at(document_, at);
      const auto parent = node ? node->get_reference(names::kParent) : std::nullopt;
      if (!parent) return visited_.contains(at) ? std::nullopt : std::optional(at);
      // A visited ancestor means that branch has already been walked, so reading from this widget
      // would repeat it.
      if (!seen.insert(*parent).second || seen.size() > limits::kMaxParentClimb || visited_.contains(*parent)) {
        return std::nullopt;
      }
      at = *parent;
    }
  }

  const cos::Document& document_;
  detail::PageList pages_;
  detail::Placements placements_;
  // Parent of the top nodes: carries the form's /DA and /Q and an empty name.
  InheritedAttrs root_;
  // Nodes handed to read_node, shared by both passes. Kids that are mere widgets are not entered
  // here.
  std::unordered_set<cos::ObjectId> visited_;
  bool need_appearances_ = false;
  std::vector<Field> fields_;
};

}  // namespace

// The annotations are needed both to place widgets and to find orphans, so they are asked for.
FieldTree read_field_tree(const cos::Document& document) {
  return Reader(document, detail::page_list(document, true)).read();
}

// Fields of the form's tree are read in full whatever pages are given; orphans are found just on
// these pages, and a GoTo to a page outside them gives no button action.
std::vector<Field> detail::read_fields_on(const cos::Document& document, std::span<const cos::ObjectId> pages) {
  return Reader(document, detail::listed_pages(document, pages)).read().fields;
}

std::vector<Field> detail::read_fields_walked(const cos::Document& document, std::span<const cos::ObjectId> pages,
                                              std::span<const model::PageAnnotations> annotations) {
  return Reader(document, detail::walked_pages(document, pages, annotations)).read().fields;
}

std::vector<Field> read_fields(const cos::Document& document) { return read_field_tree(document).fields; }

// Does a complete read for one number; a caller that also needs the fields should take both from
// read_field_tree.
std::uint64_t orphan_field_count(const cos::Document& document) { return read_field_tree(document).orphan_count; }

cos::Resolved<cos::Dictionary> acroform(const cos::Document& document) {
  const auto root = document.root_id();
  if (!root) return {};
  const cos::Resolved<cos::Dictionary> catalog = detail::dict_at(document, *root);
  if (!catalog) return {};
  return cos::dictionary(document, catalog, names::kAcroForm);
}

std::optional<cos::Dictionary> acroform_dict(const cos::Document& document) {
  const cos::Resolved<cos::Dictionary> form = acroform(document);
  if (!form) return std::nullopt;
  // Returns a copy, so changing it leaves the document as it is.
  return *form;
}

// Builds the name by climbing /Parent, so it works for one id without a walk of the form. An
// object on the way that is no dictionary voids the whole name.
std::optional<std::string> field_full_name(const cos::Document& document, cos::ObjectId id) {
  std::vector<std::string> parts;
  std::unordered_set<cos::ObjectId> seen;
  cos::ObjectId at = id;
  // A cycle or a chain past the limit ends the climb, and the parts gathered so far make up the
  // name.
  while (seen.insert(at).second && seen.size() <= limits::kMaxParentClimb) {
    const cos::Resolved<cos::Dictionary> node = detail::dict_at(document, at);
    if (!node) return std::nullopt;
    if (auto partial = object_text(*cos::resolve(document, node, names::kT))) parts.push_back(std::move(*partial));
    const auto parent = node->get_reference(names::kParent);
    if (!parent) break;
    at = *parent;
  }
  if (parts.empty()) return std::nullopt;
  std::string name;
  // The parts were gathered from the leaf up, so they are joined in reverse: c, b, a gives a.b.c.
  // No dot is added while the name is still empty.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) name += (name.empty() ? "" : ".") + *it;
  return name;
}

}  // namespace vl::forms
