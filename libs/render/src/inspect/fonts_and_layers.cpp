// The fonts each page uses, through its resources, the figures and patterns
// they hold and its annotations' appearances, and the optional-content
// layers with their default visibility and radio-button groups.
#include <algorithm>
#include <optional>
#include <set>
#include <unordered_set>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "inspect/inspector.hpp"
#include "render/limits.hpp"

namespace vl::render::inspect {

namespace names = cos::names;
using cos::Dictionary;
using cos::Object;
using structure::plain_dictionary;
using structure::reference_of;

namespace {

constexpr std::string_view kUnnamed = "(unnamed)";
constexpr std::string_view kDefaultLayerName = "Layer";
constexpr std::string_view kCustomEncoding = "Custom";
constexpr std::string_view kEmbeddedCMap = "Embedded CMap";
// Counts the six letters alone; the plus sign stands at this index in the name, and the shown name
// starts one byte after it.
constexpr std::size_t kSubsetTagLength = 6;  // "ABCDEF+"

// At least one byte must follow the plus sign, so cutting the tag off never leaves an empty name.
// "ABCDEF+Arial" is tagged and becomes "Arial"; "ABCDEF+" alone, at seven bytes, is shown whole.
bool has_subset_tag(base::ByteSpan name) {
  if (name.size() < kSubsetTagLength + 2 || name[kSubsetTagLength] != '+') return false;
  return std::all_of(name.begin(), name.begin() + kSubsetTagLength,
                     [](std::uint8_t c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

FontInfo Inspector::describe_font(const Dictionary& font) const {
  FontInfo info;
  const Object* base_font = font.get(names::kBaseFont);
  const base::ByteVec* base_name = base_font ? base_font->as_name() : nullptr;
  if (!base_name) {
    info.name = std::string(kUnnamed);
  } else if (has_subset_tag(*base_name)) {
    info.subset = true;
    info.name = base::utf8::lossy(base::ByteSpan(*base_name).subspan(kSubsetTagLength + 1));
  } else {
    info.name = base::utf8::lossy(*base_name);
  }
  info.subtype = name(font, names::kSubtype).value_or("");
  // The encoding stays empty when the entry is missing or of some other kind. plain_dictionary is
  // asked rather than as_dict because as_dict also answers for a stream, and a stream has its own
  // label here.
  if (const Object* encoding = follow(font.get(names::kEncoding))) {
    if (const auto* n = encoding->as_name()) {
      info.encoding = base::utf8::lossy(*n);
    } else if (plain_dictionary(*encoding)) {
      info.encoding = std::string(kCustomEncoding);
    } else if (encoding->as_stream()) {
      info.encoding = std::string(kEmbeddedCMap);
    }
  }
  // A composite font keeps its descriptor on its descendant font, so that one is tried when the
  // font itself has none. Only the first descendant is looked at.
  const Dictionary* descriptor = resolve(font.get(names::kFontDescriptor));
  if (!descriptor) {
    const Object::Array* descendants = resolve_array(font.get(names::kDescendantFonts));
    const Dictionary* descendant = descendants && !descendants->empty() ? resolve(&descendants->front()) : nullptr;
    if (descendant) descriptor = resolve(descendant->get(names::kFontDescriptor));
  }
  // A Type3 font draws its glyphs with content streams it holds itself, so it counts as embedded
  // without a descriptor. For the others the presence of a font file key decides; the font program
  // is not opened.
  info.embedded = info.subtype == names::kType3 || (descriptor && (descriptor->contains_key(names::kFontFile) ||
                                                                   descriptor->contains_key(names::kFontFile2) ||
                                                                   descriptor->contains_key(names::kFontFile3)));
  return info;
}

// Collects the distinct fonts as pointers first, from each page's own list, its resources and its
// annotations' appearances, and builds the rows at the end. The sets live for the whole document,
// so a font met on page 1 is not added again on page 9.
void Inspector::read_fonts(OpenedDocument& doc) const {
  // Each font object is described once, however many pages, figures or
  // appearances use it; one written inside another object is its own.
  std::unordered_set<const Dictionary*> described;
  std::set<cos::ObjectId> described_ids;
  // Figures and resource dictionaries already walked: shared ones are read
  // once, and a figure that holds itself stops there.
  std::set<cos::ObjectId> walked;
  std::vector<const Dictionary*> fonts;
  const auto add = [&](const Dictionary* font, std::optional<cos::ObjectId> id) {
    // A font is new only when its object id, if it has one here, and its address are both new. The
    // null test comes first, so an entry that is no dictionary does not use up its id.
    if (!font || (id && !described_ids.insert(*id).second)) return;
    if (described.insert(font).second) fonts.push_back(font);
  };
  // Has a side effect: the first call for a reference marks it as walked. A value written in place
  // has no id and always counts as new, so only the depth limit ends nesting through such values.
  const auto first_visit = [&](const Object* value) {
    const cos::ObjectId* id = value ? reference_of(*value) : nullptr;
    return !id || walked.insert(*id).second;
  };
  // listed: the dictionary's own fonts are in the list already (a page's,
  // read by the source), so only their objects are noted.
  const auto walk = [&](const auto& self, const Dictionary& resources, int depth, bool listed) -> void {
    // Ids are noted before the members below are walked. A page's own fonts were added without
    // ids, and noting them here keeps a figure that refers to the same object from adding it
    // again.
    if (const Dictionary* font_dict = resolve(resources.get(names::kFont))) {
      for (const auto& [resource_name, entry] : *font_dict) {
        auto reached = source_.dereference(entry);
        if (!reached.ok()) continue;
        if (!listed) {
          add(resolve(reached.value().second), reached.value().first);
        } else if (reached.value().first) {
          described_ids.insert(*reached.value().first);
        }
      }
    }
    // Checked after the fonts are read, so a dictionary at the depth limit still gives its own
    // fonts; only its figures and patterns are left unopened.
    if (depth >= kMaxResourceDepth) return;
    for (const std::string_view kind : {names::kXObject, names::kPattern}) {
      const Dictionary* members = resolve(resources.get(kind));
      if (!members) continue;
      for (const auto& [member_name, entry] : *members) {
        if (!first_visit(&entry)) continue;
        const Object* member = follow(&entry);
        const cos::Stream* stream = member ? member->as_stream() : nullptr;
        if (!stream) continue;
        const Object* inner = stream->dict.get(names::kResources);
        // Two figures may share one resource dictionary by reference, so it is marked apart from
        // the figures. A figure without its own resources adds nothing.
        if (!inner || !first_visit(inner)) continue;
        const Dictionary* inner_resources = resolve(inner);
        if (inner_resources && inner_resources != &resources) self(self, *inner_resources, depth + 1, false);
      }
    }
  };
  for (const PageEntry& page : pages_in_order()) {
    auto own = source_.get_page_fonts(page.second);
    if (own.ok()) {
      for (const auto& [resource_name, font] : own.value()) add(font, std::nullopt);
    }
    auto page_dict = source_.get_dictionary(page.second);
    if (!page_dict.ok()) continue;
    // The resources the page has or inherits.
    const Dictionary* node = page_dict.value();
    // The nearest dictionary up the tree wins, and ancestors' resources are not merged into it.
    // The step limit ends a /Parent chain that loops.
    const Dictionary* resources = nullptr;
    for (std::size_t steps = 0; node && steps < kMaxParentChain; ++steps) {
      if ((resources = resolve(node->get(names::kResources)))) break;
      node = resolve(node->get(names::kParent));
    }
    // When the source could not list the page's fonts, own.ok() is false and the walk adds them
    // itself.
    if (resources) walk(walk, *resources, 0, own.ok());
    if (const Object::Array* annots = page_annotations(page)) {
      for (const Object& entry : *annots) {
        const Dictionary* annotation = resolve(&entry);
        const Dictionary* appearances = annotation ? resolve(annotation->get(names::kAP)) : nullptr;
        const Object* normal = appearances ? follow(appearances->get(names::kN)) : nullptr;
        // An appearance that is a stream is used as it is. Otherwise, without an /AS state or an
        // entry for that state, normal becomes null and the annotation adds no fonts.
        if (normal && !normal->as_stream()) {
          // One appearance a state: the state the annotation is in.
          const base::ByteVec* state = annotation->get_name(names::kAS);
          const Dictionary* states = normal->as_dict();
          normal = state && states ? follow(states->get(*state)) : nullptr;
        }
        const cos::Stream* stream = normal ? normal->as_stream() : nullptr;
        if (const Dictionary* inner = stream ? resolve(stream->dict.get(names::kResources)) : nullptr) {
          // Starts at depth 1, as if the appearance were a figure on the page, so it may nest one
          // level less than page resources. An appearance shared by several annotations is walked
          // again, but add drops the repeats.
          walk(walk, *inner, 1, false);
        }
      }
    }
  }
  for (const Dictionary* font : fonts) doc.fonts.push_back(describe_font(*font));
  // Names are compared byte by byte without their subset tags, so subsets of one font stand
  // together and "Zapf" comes before "arial". Rows with equal names keep the order in which they
  // were found.
  std::stable_sort(doc.fonts.begin(), doc.fonts.end(),
                   [](const FontInfo& a, const FontInfo& b) { return a.name < b.name; });
}

void Inspector::read_layers(const Dictionary& catalog, OpenedDocument& doc) const {
  const Dictionary* properties = resolve(catalog.get(names::kOCProperties));
  if (!properties) return;
  std::set<cos::ObjectId> on, off;
  bool base_off = false;
  if (const Dictionary* config = resolve(properties->get(names::kD))) {
    const auto collect = [&](std::string_view key, std::set<cos::ObjectId>& into) {
      if (const Object::Array* list = resolve_array(config->get(key))) {
        for (const Object& entry : *list) {
          if (const auto* id = reference_of(entry)) into.insert(*id);
        }
      }
    };
    collect(names::kOFF, off);
    collect(names::kON, on);
    // Only OFF hides layers by default; a missing /BaseState or another name leaves them visible.
    base_off = name(*config, names::kBaseState) == names::kOFF;
  }
  const Object::Array* groups = resolve_array(properties->get(names::kOCGs));
  if (!groups) return;
  for (const Object& entry : *groups) {
    const auto* id = reference_of(entry);
    const Dictionary* group = resolve(&entry);
    // The ON and OFF lists name layers by object id, so a group written in place could not be
    // matched with them and is left out.
    if (!id || !group) continue;
    // OFF wins over ON, and the base state decides only for layers in neither list. With base
    // state OFF, a layer in ON is visible, one in no list is hidden, and one in both lists is
    // hidden.
    const bool visible = off.count(*id) ? false : on.count(*id) ? true : !base_off;
    doc.layers.push_back(LayerInfo{*id, text(*group, names::kName).value_or(std::string(kDefaultLayerName)), visible});
  }
}

void Inspector::read_layer_radio_groups(const Dictionary& catalog, OpenedDocument& doc) const {
  const Dictionary* properties = resolve(catalog.get(names::kOCProperties));
  const Dictionary* config = properties ? resolve(properties->get(names::kD)) : nullptr;
  const Object::Array* groups = config ? resolve_array(config->get(names::kRBGroups)) : nullptr;
  if (!groups) return;
  // One budget is shared by all groups, which bounds the total number of ids stored however the
  // file splits them up.
  std::size_t budget = kMaxRadioGroupReferences;
  for (const Object& entry : *groups) {
    if (budget == 0) break;
    const Object::Array* members = resolve_array(&entry);
    if (!members) continue;
    std::vector<cos::ObjectId> group;
    for (const Object& member : *members) {
      // With 5 references left, a list of 8 gives a group of 5 and the outer loop then stops. The
      // group never outgrows the budget, so the subtraction below cannot wrap. Members that are
      // not references cost nothing.
      if (group.size() == budget) break;
      if (const auto* id = reference_of(member)) group.push_back(*id);
    }
    budget -= group.size();
    // A group needs two members to exclude anything. A smaller one is dropped, though its
    // reference has already been charged to the budget.
    if (group.size() >= 2) doc.layer_radio_groups.push_back(std::move(group));
  }
}

}  // namespace vl::render::inspect
