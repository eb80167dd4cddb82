/*
 * Writes the indexed paths that address form objects and maps such paths to the full names of a
 * document's AcroForm fields. A path step joins a name with its index among equally named
 * siblings, and the script model builds its paths from these two parts. The field lookup descends
 * the field tree once, joining partial names with dots, and keeps recorded paths apart from those
 * inferred from names until the descent is over.
 */
#include "xfa/som.hpp"

#include <unordered_set>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "pdf/acroform.hpp"
#include "xfa/limits.hpp"

namespace vl::xfa::script {

namespace names = cos::names;

// Parent "form[0]", name "Row" and index 2 give "form[0].Row[2]"; an empty parent gives no leading
// dot. Without a name the parent comes back unchanged.
std::string som_step(std::string_view parent, const std::optional<std::string>& name, std::uint64_t index) {
  if (!name) return std::string(parent);
  std::string step = *name + "[" + std::to_string(index) + "]";
  return parent.empty() ? step : std::string(parent) + "." + step;
}

namespace {

// Names A, B, A and none give 0, 0, 1 and 0. The map's keys are views into the list's strings, so
// name_of must return a reference into the list; a copy would leave them dangling.
template <typename List, typename NameOf>
std::vector<std::uint64_t> indexes_of(const List& list, NameOf name_of) {
  std::vector<std::uint64_t> out;
  out.reserve(list.size());
  std::unordered_map<std::string_view, std::uint64_t> seen;
  for (const auto& item : list) {
    const std::optional<std::string>& name = name_of(item);
    out.push_back(name ? seen[*name]++ : 0);
  }
  return out;
}

std::optional<std::string> text_entry(const cos::Document& document, const cos::Resolved<cos::Dictionary>& dict,
                                      std::string_view key) {
  const cos::Resolved<cos::Object> value = cos::resolve(document, dict, key);
  const cos::PdfString* s = value->as_string();
  if (s == nullptr) return std::nullopt;
  return s->to_text();
}

struct FieldWalk {
  const cos::Document& document;
  std::unordered_map<std::string, std::string> map;
  // A field listed twice, or a /Kids cycle, is entered once: without this a
  // tree listing each field twice is walked 2^64 times within the depth.
  std::unordered_set<cos::ObjectId> visited;

  void collect(cos::ObjectId id, const std::string& parent, int depth) {
    if (depth > kMaxFieldDepth || map.size() > kMaxSomEntries || visited.size() >= kMaxFieldVisits) return;
    if (!visited.insert(id).second) return;
    const cos::Resolved<cos::Dictionary> dict =
        cos::dictionary(document, cos::Resolved<cos::Object>(document.object(id.number)));
    if (!dict) return;
    const std::optional<std::string> partial = text_entry(document, dict, names::kT);
    // A node without a partial name, such as a bare widget, keeps its parent's full name and gets
    // no entry of its own.
    const std::string full = !partial ? parent : parent.empty() ? *partial : parent + "." + *partial;
    if (partial) {
      if (auto som = text_entry(document, dict, names::kVLSom)) {
        // Assignment lets a later field with the same recorded path replace an earlier one.
        map[std::move(*som)] = full;
      } else if (auto som = path_of_name(full)) {
        named.emplace_back(std::move(*som), full);
      }
    }
    if (const cos::Resolved<cos::Object::Array> kids = cos::array(document, dict, names::kKids)) {
      for (const cos::Object& kid : *kids) {
        // Kids written as direct dictionaries are passed over: visited is keyed by object id,
        // which they do not have.
        if (const auto ref = kid.as_reference()) collect(*ref, full, depth + 1);
      }
    }
  }

  // The fields a static form's designer named by their SOM paths, where no
  // layout wrote VLSom: each step a name and an index, the steps of unnamed
  // subforms ("#subform[0]") left out as the script model leaves them.
  static std::optional<std::string> path_of_name(std::string_view full) {
    std::string path;
    std::size_t start = 0;
    // Uses <= so that an empty step after a final dot is still examined and rejects the name.
    while (start <= full.size()) {
      const std::size_t end = std::min(full.find('.', start), full.size());
      const std::string_view step = full.substr(start, end - start);
      const std::size_t open = step.rfind('[');
      // The npos test comes first, which keeps back() from being called on an empty step. The last
      // test refuses empty brackets: "a[]" has open 1 and size 3.
      if (open == std::string_view::npos || open == 0 || step.back() != ']' || open + 2 >= step.size()) {
        return std::nullopt;
      }
      for (const char c : step.substr(open + 1, step.size() - open - 2)) {
        if (c < '0' || c > '9') return std::nullopt;
      }
      // A "#" step must be well formed too before it is dropped: "form1[0].#subform[0].Name[0]"
      // becomes "form1[0].Name[0]".
      if (step.front() != '#') path += (path.empty() ? "" : ".") + std::string(step);
      start = end + 1;
    }
    if (path.empty()) return std::nullopt;
    return path;
  }

  std::vector<std::pair<std::string, std::string>> named;
};

}  // namespace

std::vector<std::uint64_t> same_name_indexes(const std::vector<model::Node>& children) {
  return indexes_of(children, [](const model::Node& n) -> const std::optional<std::string>& { return n.base().name; });
}

std::vector<std::uint64_t> same_name_indexes(const std::vector<model::Field>& fields) {
  return indexes_of(fields, [](const model::Field& f) -> const std::optional<std::string>& { return f.base.name; });
}

std::unordered_map<std::string, std::string> som_field_names(const cos::Document& document) {
  FieldWalk walk{document, {}, {}, {}};
  const auto found = pdf::acroform_of(document);
  if (!found) return {};
  if (const cos::Resolved<cos::Object::Array> fields = cos::array(document, found->form, names::kFields)) {
    for (const cos::Object& f : *fields) {
      if (const auto ref = f.as_reference()) walk.collect(*ref, "", 0);
    }
  }
  // A path a layout recorded wins over one read from a name.
  for (auto& [som, full] : walk.named) {
    if (walk.map.size() > kMaxSomEntries) break;
    // try_emplace leaves an existing entry alone, so among inferred paths the first one met in the
    // tree stays.
    walk.map.try_emplace(std::move(som), std::move(full));
  }
  return std::move(walk.map);
}

}  // namespace vl::xfa::script
