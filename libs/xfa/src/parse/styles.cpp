// Font, paragraph, border, edge, fill and margin records.
#include "base/utf8.hpp"
#include "readers.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa::parse {

// Turns the style elements of a template into model records, dealing with missing elements here so
// that callers can pass on the result of a child lookup unchecked. A null element gives a default
// record, zero insets or an empty optional, depending on the reader. Colours go through one reader
// of the "value" attribute, and the border reader builds on those for edges and fills. The readers
// share no state, so they can be called in any order.
std::optional<model::Color> parse_color_element(const xml::Node* element) {
  if (element == nullptr) return std::nullopt;
  const std::string* value = element->attribute("value");
  return value == nullptr ? std::nullopt : parse_color(*value);
}

// An attribute that is missing leaves its field as model::Font initialises it, and a blank
// typeface counts as missing. A weight or posture that is present decides the flag either way:
// anything but the exact "bold" or "italic" sets it to false.
model::Font parse_font(const xml::Node* element) {
  model::Font font;
  if (element == nullptr) return font;
  if (const std::string* typeface = element->attribute("typeface")) {
    const std::string_view t = base::utf8::trim(*typeface);
    if (!t.empty()) font.typeface = std::string(t);
  }
  if (const auto size = measure_attribute(*element, "size"); size && *size > 0) font.size = size;
  if (const std::string* weight = element->attribute("weight")) font.bold = *weight == "bold";
  if (const std::string* posture = element->attribute("posture")) font.italic = *posture == "italic";
  // Any value except exactly "0" underlines, an empty one included.
  if (const std::string* underline = element->attribute("underline")) font.underline = *underline != "0";
  // A fill element replaces the colour even when it has no readable color child; the colour is
  // then empty.
  if (const xml::Node* fill = element->child("fill")) font.color = parse_color_element(fill->child("color"));
  return font;
}

model::Para parse_para(const xml::Node* element) {
  model::Para para;
  if (element == nullptr) return para;
  para.halign = model::parse_halign(element->attribute("hAlign"));
  para.valign = model::parse_valign(element->attribute("vAlign"));
  // Only a positive line height is taken; the margins, spaces and indent below are stored without
  // a sign check.
  if (const auto h = measure_attribute(*element, "lineHeight"); h && *h > 0) para.line_height = h;
  para.margin_left = measure_attribute(*element, "marginLeft");
  para.margin_right = measure_attribute(*element, "marginRight");
  para.space_above = measure_attribute(*element, "spaceAbove");
  para.space_below = measure_attribute(*element, "spaceBelow");
  para.text_indent = measure_attribute(*element, "textIndent");
  return para;
}

layout::Insets parse_insets(const xml::Node* element) {
  if (element == nullptr) return {};
  // The order is top, right, bottom, left, and an inset without a usable measurement counts as 0.
  return {measure_attribute(*element, "topInset").value_or(0), measure_attribute(*element, "rightInset").value_or(0),
          measure_attribute(*element, "bottomInset").value_or(0), measure_attribute(*element, "leftInset").value_or(0)};
}

model::Edge parse_edge(const xml::Node* element) {
  model::Edge edge;
  if (element == nullptr) return edge;
  // The fallback applies before the floor: no thickness gives 0.5, while a thickness of -2 gives
  // 0.
  edge.thickness = std::max(measure_attribute(*element, "thickness").value_or(0.5), 0.0);
  edge.color = parse_color_element(element->child("color")).value_or(model::Color{});
  edge.presence = model::parse_presence(element->attribute("presence"));
  // Names are matched exactly, and one not listed here keeps the default stroke of model::Edge.
  if (const std::string* stroke = element->attribute("stroke")) {
    if (*stroke == "dashed" || *stroke == "dashDot" || *stroke == "dashDotDot") {
      edge.stroke = model::Stroke::Dashed;
    } else if (*stroke == "dotted") {
      edge.stroke = model::Stroke::Dotted;
    } else if (*stroke == "raised" || *stroke == "lowered" || *stroke == "etched" || *stroke == "embossed") {
      edge.stroke = model::Stroke::ThreeD;
    }
  }
  return edge;
}

std::optional<model::Color> parse_fill(const xml::Node* element) {
  if (element == nullptr || model::parse_presence(element->attribute("presence")) != model::Presence::Visible) {
    return std::nullopt;
  }
  // A visible fill without a readable colour still fills, so an empty result means that the
  // element is missing or not visible.
  return parse_color_element(element->child("color")).value_or(model::Color{1, 1, 1});
}

std::optional<model::Border> parse_border(const xml::Node* element) {
  if (element == nullptr) return std::nullopt;
  model::Border border;
  std::vector<model::Edge> edges;
  for (const xml::Node* e : element->children_named("edge")) {
    // Edges after the fourth are not parsed, which also keeps the switch below complete with four
    // as its default case.
    if (edges.size() == 4) break;
    edges.push_back(parse_edge(e));
  }
  // One edge for all sides; two for top and bottom, then the sides; three
  // for top, the sides, bottom.
  switch (edges.size()) {
    case 0: break;
    case 1: border.edges = {edges[0], edges[0], edges[0], edges[0]}; break;
    case 2: border.edges = {edges[0], edges[1], edges[0], edges[1]}; break;
    case 3: border.edges = {edges[0], edges[1], edges[2], edges[1]}; break;
    default: border.edges = {edges[0], edges[1], edges[2], edges[3]}; break;
  }
  // A border that is not visible is still returned with its presence recorded; only a missing
  // element gives no border.
  border.presence = model::parse_presence(element->attribute("presence"));
  border.fill = parse_fill(element->child("fill"));
  return border;
}

}  // namespace vl::xfa::parse
