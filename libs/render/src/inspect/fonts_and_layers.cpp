// The fonts each page's resources name, and the optional-content layers with
// their default visibility and radio-button groups.
#include <algorithm>
#include <set>
#include <tuple>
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
constexpr std::size_t kSubsetTagLength = 6;  // "ABCDEF+"

bool has_subset_tag(base::ByteSpan name) {
  if (name.size() < kSubsetTagLength + 2 || name[kSubsetTagLength] != '+') return false;
  return std::all_of(name.begin(), name.begin() + kSubsetTagLength,
                     [](std::uint8_t c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

void Inspector::read_fonts(OpenedDocument& doc) const {
  std::set<std::tuple<std::string, std::string, bool>> seen;
  // A font dictionary many pages share is described once: its description
  // is already among the seen.
  std::unordered_set<const Dictionary*> described;
  for (const auto& [page, id] : pages_in_order()) {
    auto fonts = source_.get_page_fonts(id);
    if (!fonts.ok()) continue;
    for (const auto& [resource_name, font] : fonts.value()) {
      if (!described.insert(font).second) continue;
      FontInfo info;
      const Object* base_font = font->get(names::kBaseFont);
      const base::ByteVec* base_name = base_font ? base_font->as_name() : nullptr;
      if (!base_name) {
        info.name = std::string(kUnnamed);
      } else if (has_subset_tag(*base_name)) {
        info.subset = true;
        info.name = base::utf8::lossy(base::ByteSpan(*base_name).subspan(kSubsetTagLength + 1));
      } else {
        info.name = base::utf8::lossy(*base_name);
      }
      info.subtype = name(*font, names::kSubtype).value_or("");
      if (const Object* encoding = follow(font->get(names::kEncoding))) {
        if (const auto* n = encoding->as_name()) {
          info.encoding = base::utf8::lossy(*n);
        } else if (plain_dictionary(*encoding)) {
          info.encoding = std::string(kCustomEncoding);
        } else if (encoding->as_stream()) {
          info.encoding = std::string(kEmbeddedCMap);
        }
      }
      const Dictionary* descriptor = resolve(font->get(names::kFontDescriptor));
      if (!descriptor) {
        const Object::Array* descendants = resolve_array(font->get(names::kDescendantFonts));
        const Dictionary* descendant = descendants && !descendants->empty() ? resolve(&descendants->front()) : nullptr;
        if (descendant) descriptor = resolve(descendant->get(names::kFontDescriptor));
      }
      info.embedded = info.subtype == names::kType3 || (descriptor && (descriptor->contains_key(names::kFontFile) ||
                                                                       descriptor->contains_key(names::kFontFile2) ||
                                                                       descriptor->contains_key(names::kFontFile3)));
      if (seen.emplace(info.name, info.subtype, info.embedded).second) doc.fonts.push_back(std::move(info));
    }
  }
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
    base_off = name(*config, names::kBaseState) == names::kOFF;
  }
  const Object::Array* groups = resolve_array(properties->get(names::kOCGs));
  if (!groups) return;
  for (const Object& entry : *groups) {
    const auto* id = reference_of(entry);
    const Dictionary* group = resolve(&entry);
    if (!id || !group) continue;
    const bool visible = off.count(*id) ? false : on.count(*id) ? true : !base_off;
    doc.layers.push_back(LayerInfo{*id, text(*group, names::kName).value_or(std::string(kDefaultLayerName)), visible});
  }
}

void Inspector::read_layer_radio_groups(const Dictionary& catalog, OpenedDocument& doc) const {
  const Dictionary* properties = resolve(catalog.get(names::kOCProperties));
  const Dictionary* config = properties ? resolve(properties->get(names::kD)) : nullptr;
  const Object::Array* groups = config ? resolve_array(config->get(names::kRBGroups)) : nullptr;
  if (!groups) return;
  std::size_t budget = kMaxRadioGroupReferences;
  for (const Object& entry : *groups) {
    if (budget == 0) break;
    const Object::Array* members = resolve_array(&entry);
    if (!members) continue;
    std::vector<cos::ObjectId> group;
    for (const Object& member : *members) {
      if (group.size() == budget) break;
      if (const auto* id = reference_of(member)) group.push_back(*id);
    }
    budget -= group.size();
    if (group.size() >= 2) doc.layer_radio_groups.push_back(std::move(group));
  }
}

}  // namespace vl::render::inspect
