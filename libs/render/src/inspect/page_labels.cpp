// Page labels from the catalog's /PageLabels number tree. The walk is
// bounded in depth, entries, pending nodes, prefix sizes and total size; an
// error drops every label, while a range whose labels do not fit only loses
// its own.
#include <algorithm>
#include <limits>
#include <map>

#include "cos/names.hpp"
#include "cos/page_labels.hpp"
#include "inspect/inspector.hpp"
#include "render/limits.hpp"

namespace vl::render::inspect {

namespace names = cos::names;
using cos::Dictionary;
using cos::Object;
using structure::integer_of;

namespace {

constexpr std::string_view kBadReference = "a number tree reference is missing or cyclic";
constexpr std::string_view kTooManyEntries = "the number tree has too many entries";
constexpr std::string_view kTooDeep = "the number tree is too deep";

using LabelResult = base::Result<std::vector<std::string>, std::string>;

std::string error_text(std::string_view text) { return std::string(text); }

// The object a value leads to, or the reference error.
base::Result<const Object*, std::string> reach(const structure::StructureSource& source, const Object& value) {
  auto reached = source.dereference(value);
  if (!reached.ok()) return base::err(error_text(kBadReference));
  return reached.value().second;
}

const Dictionary* as_node(const Object* object) { return object->as_dict(); }

struct Range {
  std::int64_t first_number = 1;
  std::string prefix;
  std::optional<char> style;  // one of A D R a r
};

base::Result<Range, std::string> read_range(const Inspector& inspector, const Dictionary& dict) {
  Range range;
  if (const Object* st = inspector.follow(dict.get(names::kSt))) {
    if (const auto* n = integer_of(*st)) range.first_number = std::max<std::int64_t>(*n, 1);
  }
  if (const Object* p = inspector.follow(dict.get(names::kP))) {
    const base::ByteVec* raw = nullptr;
    if (const auto* s = p->as_string()) raw = &s->bytes;
    if (const auto* n = p->as_name()) raw = n;
    if (raw) {
      if (raw->size() > kMaxRawLabelPrefix) return base::err(std::string("a raw prefix exceeds 2050 bytes"));
      range.prefix = inspector.text_of(p).value_or("");
      if (range.prefix.size() > kMaxLabelBytes) {
        return base::err(std::string("a decoded prefix exceeds 1024 UTF-8 bytes"));
      }
    }
  }
  if (auto style = inspector.name(dict, names::kS); style && style->size() == 1) {
    const char c = (*style)[0];
    if (c == 'A' || c == 'D' || c == 'R' || c == 'a' || c == 'r') range.style = c;
  }
  return range;
}

}  // namespace

LabelResult Inspector::read_page_labels(const Dictionary& catalog, std::vector<PageGeometry>& pages) const {
  std::vector<std::string> warnings;
  const Object* entry = catalog.get(names::kPageLabels);
  if (!entry) return warnings;
  VL_TRY(const Object* root_object, reach(source_, *entry));
  const Dictionary* root = as_node(root_object);
  if (!root) return warnings;

  std::int64_t budget = kPageLabelEntryBudget;
  const auto spend = [&budget](std::int64_t amount) {
    if (budget < amount) return false;
    budget -= amount;
    return true;
  };
  std::vector<std::pair<const Dictionary*, int>> stack{{root, 0}};
  std::set<const Dictionary*> visited;
  std::map<std::int64_t, const Dictionary*> ranges;
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    if (!spend(1)) return base::err(error_text(kTooManyEntries));
    if (depth > kMaxTreeDepth) return base::err(error_text(kTooDeep));
    if (!visited.insert(node).second)
      return base::err(std::string("the number tree repeats a node or contains a cycle"));
    if (const Object* nums_entry = node->get(names::kNums)) {
      VL_TRY(const Object* nums_object, reach(source_, *nums_entry));
      if (const auto* nums = nums_object->as_array()) {
        if (!spend(static_cast<std::int64_t>(nums->size() / 2))) return base::err(error_text(kTooManyEntries));
        for (std::size_t i = 0; i + 1 < nums->size(); i += 2) {
          VL_TRY(const Object* key, reach(source_, (*nums)[i]));
          VL_TRY(const Object* value, reach(source_, (*nums)[i + 1]));
          const auto* start = integer_of(*key);
          const Dictionary* range = as_node(value);
          if (!start || !range || *start < 0) continue;
          if (!ranges.insert_or_assign(*start, range).second) {
            warnings.push_back("a range starts on page " + std::to_string(*start + 1) +
                               " twice; the later one is used");
          }
        }
      }
    }
    if (const Object* kids_entry = node->get(names::kKids)) {
      VL_TRY(const Object* kids_object, reach(source_, *kids_entry));
      if (const auto* kids = kids_object->as_array()) {
        const auto n = static_cast<std::int64_t>(kids->size());
        if (!spend(n)) return base::err(error_text(kTooManyEntries));
        const std::int64_t pending_room =
            std::max<std::int64_t>(kPageLabelEntryBudget - static_cast<std::int64_t>(stack.size()), 0);
        if (n > pending_room) return base::err(std::string("the number tree has too many pending nodes"));
        if (n != 0 && depth == kMaxTreeDepth) return base::err(error_text(kTooDeep));
        for (const Object& kid : *kids) {
          VL_TRY(const Object* kid_object, reach(source_, kid));
          if (const Dictionary* kid_node = as_node(kid_object)) stack.emplace_back(kid_node, depth + 1);
        }
      }
    }
  }

  std::map<std::int64_t, Range> read;
  for (const auto& [start, dict] : ranges) {
    VL_TRY(Range range, read_range(*this, *dict));
    read.emplace(start, std::move(range));
  }

  std::map<std::size_t, std::string> labels;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto index = static_cast<std::int64_t>(i);
    auto it = read.upper_bound(index);
    if (it == read.begin()) continue;
    --it;
    const auto& [start, range] = *it;
    std::string numeric;
    if (range.style) {
      const std::int64_t offset = index - start;  // both within 0..index
      std::int64_t number = 0;
      if (__builtin_add_overflow(range.first_number, offset, &number)) {
        return base::err(std::string("a page number overflows"));
      }
      const std::size_t room = kMaxLabelBytes - range.prefix.size();
      auto part = cos::page_labels::numeral(*range.style, static_cast<std::uint64_t>(number), room);
      if (!part) {
        const std::string warning = "labels from page " + std::to_string(start + 1) + " exceed " +
                                    std::to_string(kMaxLabelBytes) +
                                    " UTF-8 bytes; those pages show their physical page numbers";
        if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) warnings.push_back(warning);
        continue;
      }
      numeric = std::move(*part);
    }
    std::string label = range.prefix + numeric;
    if (label.empty()) continue;
    total += label.size();
    if (total > kMaxLabelTotal) return base::err(std::string("custom labels exceed 4 MiB in total"));
    labels.emplace(i, std::move(label));
  }
  for (auto& [i, label] : labels) pages[i].label = std::move(label);
  return warnings;
}

}  // namespace vl::render::inspect
