// The template as a whole: finding it, the node tree, page sets,
// occurrences, events and scripts, and the fields that show page numbers.
#include <algorithm>
#include <cctype>

#include "base/utf8.hpp"
#include "readers.hpp"
#include "xfa/limits.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa::parse {

namespace {

// Builds the form model from the template's XML text. The entry point at the end reads the XML,
// searches for the template element, parses its first subform and then walks the finished tree for
// fields that show page numbers. Subforms, areas and page sets recurse through the node reader,
// passing a depth that ends the descent at kMaxNodeDepth. Elements of no known kind, or too deep,
// are dropped without an error. Warnings gather in one list handed down by reference. The page
// number walk has to come last, because it reads the events and page sets stored by the parse.
std::optional<model::Node> parse_node(const xml::Node& element, Warnings& warnings, int depth);

// Keeps document order and leaves out children for which parse_node returns nothing. The caller
// passes the depth of the children, already raised by one.
std::vector<model::Node> child_nodes(const xml::Node& element, Warnings& warnings, int depth) {
  std::vector<model::Node> out;
  for (const xml::Node& c : element.children) {
    if (!c.is_element()) continue;
    if (auto node = parse_node(c, warnings, depth)) out.push_back(std::move(*node));
  }
  return out;
}

// Keeps min <= initial <= max, with an empty max meaning no upper bound, and holds each number to
// 0..kMaxOccur so that the casts to 32 bits lose nothing. When the values conflict, min wins:
// min="2" max="1" initial="5" gives 2, 2 and 2, given a cap of at least 2.
model::Occur parse_occur(const xml::Node* element) {
  model::Occur occur;
  if (element == nullptr) return occur;
  const std::int64_t min = std::clamp<std::int64_t>(signed_number(element->attribute("min")).value_or(1), 0, kMaxOccur);
  occur.min = static_cast<std::uint32_t>(min);
  const auto max = signed_number(element->attribute("max"));
  // Without a readable max the limit follows min but is at least 1: min="3" gives 3, and min="0"
  // gives 1.
  if (!max) {
    occur.max = static_cast<std::uint32_t>(std::max<std::int64_t>(min, 1));
  } else if (*max < 0) {
    occur.max = std::nullopt;
  } else {
    occur.max = static_cast<std::uint32_t>(std::max(std::clamp<std::int64_t>(*max, 0, kMaxOccur), min));
  }
  std::int64_t initial =
      std::clamp<std::int64_t>(signed_number(element->attribute("initial")).value_or(min), 0, kMaxOccur);
  // Raising to min before cutting to max is sound because max was made no smaller than min above,
  // so the cut cannot push initial below min.
  initial = std::max(initial, min);
  if (occur.max) initial = std::min<std::int64_t>(initial, *occur.max);
  occur.initial = static_cast<std::uint32_t>(initial);
  return occur;
}

// A break element without a targetType counts as a page break; one with any other target does not.
bool page_break(const xml::Node& element) {
  const std::string* target = element.attribute("targetType");
  return target == nullptr || *target == "pageArea" || *target == "contentArea";
}

// Flattens nested page sets into one list. The page areas directly in this set come first, then
// those of its nested sets, even where a nested set stands earlier in the document.
std::vector<model::PageArea> parse_page_set(const xml::Node& element, Warnings& warnings, int depth) {
  std::vector<model::PageArea> out;
  for (const xml::Node* page : element.children_named("pageArea")) {
    model::PageArea area;
    if (const xml::Node* medium = page->child("medium")) {
      // The lower bound of 1 matters beyond the page itself: the sides are the upper bounds when
      // content areas are clamped below, and std::clamp requires that the upper bound is not less
      // than the lower.
      area.width = std::clamp(measure_attribute(*medium, "short").value_or(612), 1.0, kMaxPageSide);
      area.height = std::clamp(measure_attribute(*medium, "long").value_or(792), 1.0, kMaxPageSide);
      // The short side is read as the width, so landscape has to swap: short 612 and long 792
      // become 792 wide and 612 high. This comes before the content areas, which are measured
      // against the final sides.
      if (attribute_is(*medium, "orientation", "landscape")) std::swap(area.width, area.height);
    }
    for (const xml::Node* content : page->children_named("contentArea")) {
      area.content_areas.push_back(
          layout::Rect::make(measure_attribute(*content, "x").value_or(0), measure_attribute(*content, "y").value_or(0),
                             std::clamp(measure_attribute(*content, "w").value_or(area.width), 1.0, area.width),
                             std::clamp(measure_attribute(*content, "h").value_or(area.height), 1.0, area.height)));
    }
    // Each page area ends up with at least one content area, here the whole page.
    if (area.content_areas.empty()) area.content_areas.push_back(layout::Rect::make(0, 0, area.width, area.height));
    // The whole page element can be passed, since parse_node returns nothing for its medium,
    // contentArea and occur children.
    area.content = child_nodes(*page, warnings, depth + 1);
    // Without an occur element a page area makes one page, like a subform.
    area.max_occur = parse_occur(page->child("occur")).max;
    if (const std::string* name = page->attribute("name")) area.name = *name;
    out.push_back(std::move(area));
  }
  for (const xml::Node* nested : element.children_named("pageSet")) {
    // Checked before the recursive call, so a nested set is entered with a depth of at most
    // kMaxNodeDepth.
    if (depth > kMaxNodeDepth - 1) continue;
    std::vector<model::PageArea> inner = parse_page_set(*nested, warnings, depth + 1);
    std::move(inner.begin(), inner.end(), std::back_inserter(out));
  }
  return out;
}

model::Subform parse_subform(const xml::Node& element, Warnings& warnings, int depth) {
  model::Subform subform;
  subform.base = parse_node_base(element);
  for (const xml::Node& c : element.children) {
    if (!c.is_element()) continue;
    // Page sets are picked out here because parse_node does not know them. If there are several,
    // the last one replaces the others. Even a set without page areas makes page_set non-empty as
    // an optional, which parse_template relies on.
    if (c.name == "pageSet") {
      subform.page_set = parse_page_set(c, warnings, depth + 1);
    } else if (auto node = parse_node(c, warnings, depth + 1)) {
      subform.children.push_back(std::move(*node));
    }
  }
  if (const std::string* widths = element.attribute("columnWidths")) {
    std::vector<double> list;
    std::string_view rest = *widths;
    // Splits at whitespace and stops after kMaxColumnWidths widths. An entry that cannot be parsed
    // adds no width, and a negative one becomes 0.
    while (!rest.empty() && list.size() < kMaxColumnWidths) {
      const std::size_t start = rest.find_first_not_of(" \t\r\n");
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      // The last entry has no whitespace after it, so the search gives npos; taking the smaller of
      // that and the size makes the entry end with the string.
      const std::size_t end = std::min(rest.find_first_of(" \t\r\n"), rest.size());
      if (const auto w = parse_measurement(rest.substr(0, end))) list.push_back(std::max(*w, 0.0));
      rest.remove_prefix(end);
    }
    // Set whenever the attribute is present, so an empty columnWidths gives an empty list and not
    // an absent one.
    subform.column_widths = std::move(list);
  }
  subform.layout = model::parse_layout(element.attribute("layout"));
  subform.events = parse_events(element);
  subform.occur = parse_occur(element.child("occur"));
  const std::vector<const xml::Node*> before = element.children_named("breakBefore");
  const xml::Node* brk = element.child("break");
  // Either form is enough: any breakBefore that targets a page or content area, or a break element
  // whose "before" names one of the two.
  subform.break_before =
      std::any_of(before.begin(), before.end(), [](const xml::Node* e) { return page_break(*e); }) ||
      (brk != nullptr && (attribute_is(*brk, "before", "pageArea") || attribute_is(*brk, "before", "contentArea")));
  const std::vector<const xml::Node*> after = element.children_named("breakAfter");
  subform.break_after = std::any_of(after.begin(), after.end(), [](const xml::Node* e) { return page_break(*e); });
  if (const xml::Node* overflow = element.child("overflow")) {
    const std::string* leader = overflow->attribute("leader");
    if (leader != nullptr && !leader->empty()) subform.overflow_leader = *leader;
  }
  return subform;
}

std::optional<model::Node> parse_node(const xml::Node& element, Warnings& warnings, int depth) {
  // Everything below an element that is too deep goes with it, and no warning is added.
  if (depth > kMaxNodeDepth) return std::nullopt;
  const std::string& name = element.name;
  if (name == "subform" || name == "subformSet") {
    model::Subform subform = parse_subform(element, warnings, depth);
    // Overrides what parse_subform read, so a layout attribute on a subformSet has no effect.
    if (name == "subformSet") subform.layout = model::Layout::Tb;
    return model::Node{std::move(subform)};
  }
  if (name == "area")
    return model::Node{model::Area{parse_node_base(element), child_nodes(element, warnings, depth + 1)}};
  if (name == "field") return model::Node{parse_field(element, warnings)};
  if (name == "draw")
    return model::Node{model::Draw{parse_node_base(element), parse_value(element.child("value"), warnings)}};
  if (name == "exclGroup") {
    model::ExclGroup group;
    group.base = parse_node_base(element);
    group.layout = model::parse_layout(element.attribute("layout"));
    // Only direct field children are taken. They do not recurse through parse_node, so no depth is
    // passed.
    for (const xml::Node* field : element.children_named("field"))
      group.fields.push_back(parse_field(*field, warnings));
    group.tool_tip = tool_tip(element);
    group.events = parse_events(element);
    return model::Node{std::move(group)};
  }
  // This is how callers pass over children that are not nodes, such as margin, border or occur;
  // they can hand over every child element without sorting them first.
  return std::nullopt;
}

// The shown page number or page count, from a field's first "ready" or
// "layoutReady" event.
void collect_page_number_fields(const std::vector<model::Node>& nodes, int depth,
                                std::vector<model::PageNumberField>& out);

// Visits the body first and then the content of the page areas, so the collected fields come in
// that order.
void collect_in_subform(const model::Subform& subform, int depth, std::vector<model::PageNumberField>& out) {
  collect_page_number_fields(subform.children, depth, out);
  if (subform.page_set) {
    for (const model::PageArea& page : *subform.page_set) collect_page_number_fields(page.content, depth, out);
  }
}

void collect_page_number_fields(const std::vector<model::Node>& nodes, int depth,
                                std::vector<model::PageNumberField>& out) {
  if (depth > kMaxNodeDepth) return;
  for (const model::Node& node : nodes) {
    if (const auto* subform = std::get_if<model::Subform>(&node.record)) {
      collect_in_subform(*subform, depth + 1, out);
    } else if (const auto* area = std::get_if<model::Area>(&node.record)) {
      collect_page_number_fields(area->children, depth + 1, out);
    } else if (const auto* field = std::get_if<model::Field>(&node.record)) {
      // Only the first matching event is looked at. If its script has no page call, a later
      // "ready" event does not make up for it.
      const auto ready = std::find_if(field->events.begin(), field->events.end(), [](const model::Script& s) {
        return s.activity == "ready" || s.activity == "layoutReady";
      });
      // Entries in the list refer to a field by its id, so a field without one cannot be recorded.
      if (ready == field->events.end() || !field->base.id) continue;
      const std::string& text = ready->text;
      // The page count is tested first, so a script that uses both layout.page() and
      // layout.pageCount() is recorded as a count. The open bracket in the patterns below keeps
      // "layout.page(" from matching longer method names.
      if (text.find("pageCount") != std::string::npos) {
        out.push_back({*field->base.id, true});
      } else if (text.find("layout.page(") != std::string::npos || text.find("layout.absPage(") != std::string::npos) {
        out.push_back({*field->base.id, false});
      }
    }
  }
}

// The name alone is not enough: the element must also have a namespace containing "xfa-template"
// or a direct subform child. The second condition admits templates with another namespace or none.
bool is_template(const xml::Node& element) {
  return element.is_element() && element.name == "template" &&
         (element.ns.find("xfa-template") != std::string_view::npos || element.child("subform") != nullptr);
}

// The first qualifying element in document order.
const xml::Node* find_template(const xml::Node& element) {
  // The element is tested before its children, so an outer match wins and nothing inside it is
  // searched.
  if (is_template(element)) return &element;
  for (const xml::Node& c : element.children) {
    if (!c.is_element()) continue;
    if (const xml::Node* found = find_template(c)) return found;
  }
  return nullptr;
}

}  // namespace

model::NodeBase parse_node_base(const xml::Node& element) {
  model::NodeBase base;
  // An empty name is treated like no name, whereas an id is stored as written, even when empty.
  if (const std::string* name = element.attribute("name"); name != nullptr && !name->empty()) base.name = *name;
  if (const std::string* id = element.attribute("id")) base.id = *id;
  base.x = measure_attribute(element, "x");
  base.y = measure_attribute(element, "y");
  base.w = measure_attribute(element, "w");
  base.h = measure_attribute(element, "h");
  base.min_w = measure_attribute(element, "minW");
  base.max_w = measure_attribute(element, "maxW");
  base.min_h = measure_attribute(element, "minH");
  base.max_h = measure_attribute(element, "maxH");
  base.presence = model::parse_presence(element.attribute("presence"));
  base.margin = parse_insets(element.child("margin"));
  base.border = parse_border(element.child("border"));
  base.font = parse_font(element.child("font"));
  base.para = parse_para(element.child("para"));
  // A colSpan that is missing or unreadable counts as 1, and so does 0. Clamping in 64 bits before
  // the cast keeps a huge value from wrapping to a small one.
  const auto span = unsigned_number(element.attribute("colSpan")).value_or(1);
  base.col_span = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(span, 1, kMaxColSpan));
  return base;
}

model::Script parse_script(const xml::Node& script, std::string activity) {
  model::Script out;
  out.activity = std::move(activity);
  const std::string text = text_content(script);
  out.text = std::string(base::utf8::trim(text));
  if (const std::string* type = script.attribute("contentType")) {
    std::string lower = *type;
    // The lambda takes unsigned char because std::tolower is undefined for negative char values,
    // which bytes outside ASCII can be.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // A part of the type is enough, in any case, so "application/x-javascript" and
    // "Text/JavaScript" both match. Other types leave the default language of model::Script.
    if (lower.find("javascript") != std::string::npos) out.language = model::Language::JavaScript;
  }
  return out;
}

std::vector<model::Script> parse_events(const xml::Node& element) {
  std::vector<model::Script> out;
  std::size_t examined = 0;
  for (const xml::Node* event : element.children_named("event")) {
    // Counts events looked at, not scripts kept, so events without a script use up the limit too.
    // The count goes up after the comparison, so exactly kMaxEvents events can be examined.
    if (examined++ == kMaxEvents) break;
    const xml::Node* script = event->child("script");
    if (script == nullptr) continue;
    const std::string* activity = event->attribute("activity");
    // Only a missing activity becomes "click"; an empty one stays empty.
    out.push_back(parse_script(*script, activity != nullptr ? *activity : "click"));
  }
  return out;
}

// Fails in three cases: the XML cannot be read within kMaxTemplateNodes, no element qualifies as
// the template, or the template has no subform child. Problems further down do not fail the parse.
base::Result<ParsedTemplate, Error> parse_template(std::string_view text) {
  auto doc = xml::read(text, kMaxTemplateNodes);
  if (!doc.ok()) return base::err(Error::in_template("template XML: " + doc.error()));
  const xml::Node* tmpl = find_template(doc->root());
  if (tmpl == nullptr) return base::err(Error::in_template("no <template> element"));
  const xml::Node* root = tmpl->child("subform");
  if (root == nullptr) return base::err(Error::in_template("the template has no root subform"));
  ParsedTemplate out;
  out.form.root = parse_subform(*root, out.warnings, 0);
  // A page set inside the root subform takes precedence over one placed directly under the
  // template, even if it holds no page areas.
  if (!out.form.root.page_set) {
    if (const xml::Node* page_set = tmpl->child("pageSet"))
      out.form.root.page_set = parse_page_set(*page_set, out.warnings, 0);
  }
  // Must follow the page set fallback above, or page number fields on those pages would be missed.
  collect_in_subform(out.form.root, 0, out.form.page_number_fields);
  return out;
}

}  // namespace vl::xfa::parse
