/*
 * Supplies the steps around a text edit: choosing a standard family from a font name, registering
 * the font, finding lines that boxes cover, and storing the new content. Nothing is kept between
 * calls. set_standard_font changes a font dictionary owned by the caller, which reaches the page
 * only if the caller passes resources to write_page. lines_to_remove returns operation indices,
 * the same kind of index a SpliceDecision is asked about when the content is rebuilt.
 */
#include "edit_support.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/font_family.hpp"

namespace vl::edit::text {
namespace detail {

std::string standard_resource_name(std::string_view base_font) {
  std::string out = "VLEd";
  for (const char c : base_font) {
    if (c != '-') out += c;
  }
  return out;
}

base::Status<Error> set_standard_font(cos::Document& document, cos::Dictionary& fonts, std::string_view base_font) {
  const std::string name = standard_resource_name(base_font);
  cos::Dictionary font = added::type1_font(base_font);
  const cos::Object* entry = fonts.get(cos::KeyView(name));
  // Reuse needs both a reference and a stored dictionary equal to the one just built. A direct
  // dictionary, or a different font under the same name, is replaced by a reference to a new
  // object.
  if (entry != nullptr && entry->as_reference()) {
    const cos::Resolved<cos::Dictionary> stored =
        cos::dictionary(document, cos::Resolved<cos::Dictionary>(fonts), cos::KeyView(name));
    if (stored && *stored == font) return base::ok_status<Error>();
  }
  VL_TRY(const cos::ObjectId id, document.add_object(cos::Object(std::move(font))));
  fonts.set(cos::KeyView(name), cos::Object(id));
  return base::ok_status<Error>();
}

bool half_overlap(const cos::Rect& a, const cos::Rect& b) {
  // Without the clamp to 0, boxes apart in both directions would have a negative width and height
  // whose product looks like a real overlap.
  const double w = std::max(std::min(a.x1, b.x1) - std::max(a.x0, b.x0), 0.0);
  const double h = std::max(std::min(a.y1, b.y1) - std::max(a.y0, b.y0), 0.0);
  const auto area = [](const cos::Rect& r) { return std::max((r.x1 - r.x0) * (r.y1 - r.y0), 0.0); };
  const double smaller = std::min(area(a), area(b));
  // Exactly half is not enough. Against a 10 by 10 box, a 4 by 10 box overlapping by 2 gives 20 /
  // 40 = 0.5 and fails; overlapping by 3 gives 0.75 and passes. A box without area never matches.
  return smaller > 0 && w * h / smaller > 0.5;
}

std::set<std::size_t> lines_to_remove(const std::vector<TextLine>& lines, const std::vector<cos::Rect>& boxes) {
  std::set<std::size_t> out;
  for (const TextLine& line : lines) {
    if (std::any_of(boxes.begin(), boxes.end(), [&](const cos::Rect& box) { return half_overlap(line.box, box); })) {
      out.insert(line.operations.begin(), line.operations.end());
    }
  }
  return out;
}

base::Status<Error> write_page(cos::Document& document, const PageContent& content, const SpliceDecision& decision,
                               std::optional<cos::Dictionary> resources) {
  const std::vector<base::ByteVec> buffers = build_splice(*content.map, content.parsed.operations, decision);
  // The streams are stored first, because the page dictionary needs the resulting contents object.
  VL_TRY(cos::Object contents, write_contents(document, content.streams, buffers));
  VL_CHECK(document.update_dictionary(content.page.id.number, content.page.id.generation, [&](cos::Dictionary& d) {
    d.set(cos::names::kContents, std::move(contents));
    if (resources) d.set(cos::names::kResources, std::move(*resources));
  }));
  return base::ok_status<Error>();
}

}  // namespace detail

added::FontFamily family_of_font_name(std::string_view name) {
  const std::string lower = base::ascii_lower(name);
  const auto holds = [&](std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return lower.find(w) != std::string::npos; });
  };
  // The order of the tests decides names that hold several words. "DejaVu Sans Mono" is caught
  // here by "mono", and "Microsoft Sans Serif" by "sans" before "serif" can make it Times. A name
  // with none of the words becomes Helvetica.
  if (holds({"courier", "mono", "consolas", "menlo", "monaco", "lucida console"})) return added::FontFamily::Courier;
  if (holds({"sans"})) return added::FontFamily::Helvetica;
  if (holds({"times", "serif", "roman", "mincho", "cambria", "georgia", "palatino", "garamond"})) {
    return added::FontFamily::Times;
  }
  return added::FontFamily::Helvetica;
}

}  // namespace vl::edit::text
