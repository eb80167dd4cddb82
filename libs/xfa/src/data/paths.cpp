// SOM names to data paths.
#include <algorithm>
#include <charconv>

#include "base/utf8.hpp"
#include "xfa/data.hpp"
#include "xfa/limits.hpp"

namespace vl::xfa::data {

std::optional<PathStep> parse_step(std::string_view piece) {
  piece = base::utf8::trim(piece);
  // Pieces led by "#" or "$" yield no step, so parse_path leaves them out:
  // "form1[0].#subform[0].Name[1]" becomes form1[0], Name[1].
  if (piece.empty() || piece.starts_with('#') || piece.starts_with('$')) return std::nullopt;
  const std::size_t open = piece.find('[');
  if (open == std::string_view::npos) return PathStep{std::string(piece), 0};
  // The index stays 0 unless the brackets hold a plain number, so "item", "item[]" and "item[*]"
  // all mean the first item.
  PathStep step{std::string(piece.substr(0, open)), 0};
  const std::size_t close = piece.find(']', open + 1);
  if (close != std::string_view::npos) {
    const std::string_view digits = piece.substr(open + 1, close - open - 1);
    std::uint64_t index = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // A number too large for 64 bits is capped like any other large index; from_chars leaves index
    // untouched here, so it must be handled apart.
    if (ec == std::errc::result_out_of_range) {
      step.index = kMaxSomIndex;
    } else if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
      step.index = std::min(index, kMaxSomIndex);
    }
  }
  return step;
}

Path parse_path(std::string_view som) {
  Path out;
  while (true) {
    const std::size_t dot = som.find('.');
    // When no dot is left, dot is npos and substr takes the whole remainder, so the last piece is
    // parsed before the loop ends.
    if (auto step = parse_step(som.substr(0, dot))) out.push_back(std::move(*step));
    if (dot == std::string_view::npos) break;
    som.remove_prefix(dot + 1);
  }
  return out;
}

std::string path_text(const Path& path) {
  std::string out;
  for (const PathStep& step : path) {
    if (!out.empty()) out += '.';
    out += step.name + "[" + std::to_string(step.index) + "]";
  }
  return out;
}

// Searches in two passes: a direct child with the name wins over a deeper one, even if an unnamed
// container comes earlier. Only unnamed subforms and areas are searched through; a named container
// hides its content, since a SOM name has to spell it out. The depth limit bounds the recursion.
const model::Node* find_form_child(const std::vector<model::Node>& children, std::string_view name, int depth) {
  if (depth > kMaxNodeDepth) return nullptr;
  for (const model::Node& c : children) {
    if (c.base().name == name) return &c;
  }
  for (const model::Node& c : children) {
    if (c.base().name) continue;
    const std::vector<model::Node>* inner = nullptr;
    if (const auto* s = std::get_if<model::Subform>(&c.record)) inner = &s->children;
    if (const auto* a = std::get_if<model::Area>(&c.record)) inner = &a->children;
    if (inner == nullptr) continue;
    if (const model::Node* found = find_form_child(*inner, name, depth + 1)) return found;
  }
  return nullptr;
}

// Follows the SOM name through the form to learn which steps have a data node. Areas have none, so
// their steps are dropped: with root form1 and an area A1, "form1.A1.City" becomes form1[0],
// City[0].
Path data_path(const model::Subform& root, std::string_view som) {
  const Path steps = parse_path(som);
  Path out;
  const std::vector<model::Node>* container = nullptr;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const PathStep& step = steps[k];
    // A null container means that the form is no longer followed. As only step 0 can set it again,
    // a name that doesn't start at the root is copied unchanged.
    if (container == nullptr) {
      // Only the first step may enter the form, at the root.
      if (k == 0 && root.base.name == step.name) container = &root.children;
      out.push_back(step);
      continue;
    }
    const model::Node* found = find_form_child(*container, step.name, 0);
    if (found != nullptr && found->kind() == model::NodeKind::Subform) {
      container = &std::get<model::Subform>(found->record).children;
      out.push_back(step);
    } else if (found != nullptr && found->kind() == model::NodeKind::Area) {
      container = &std::get<model::Area>(found->record).children;
    } else {
      // Past a field, a group or an unknown name the rest is taken as written.
      out.push_back(step);
      container = nullptr;
    }
  }
  return out;
}

Path field_data_path(const model::Subform* root, std::string_view som) {
  // Without a form there is no telling which steps are areas, so the name is taken step by step as
  // written.
  return root != nullptr ? data_path(*root, som) : parse_path(som);
}

}  // namespace vl::xfa::data
