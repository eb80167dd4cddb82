/*
 * Turns the values of an opened document's inspection into JSON, with one function for each kind
 * of record. The functions keep no state and leave the view unchanged, so they can be called in
 * any order. Small helpers settle how missing texts and non-finite numbers are written, and the
 * records are built on top of them. Annotations and links also need the whole view, because their
 * rectangles go through the geometry of their page and a link may name layers that have to be
 * looked up by id.
 */
#include "inspection_records.hpp"

#include <algorithm>
#include <cmath>

#include "conventions.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
namespace inspect = render::inspect;

// JSON has no infinity or NaN, hence the null. Widening keeps the float's exact value, so 0.1f is
// written as 0.10000000149011612; rounded is the one to use where short numbers matter.
Json single(float value) { return std::isfinite(value) ? Json(static_cast<double>(value)) : Json(nullptr); }

// An empty text stays "" and remains distinct from null, which means there was no value.
Json text_or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// Rounded in double precision: a float of hundredths would print as
// 36.00000762939453.
Json rounded(double value) { return std::isfinite(value) ? Json(conventions::hundredths(value)) : Json(nullptr); }

// Describes one change a link makes to a layer. The link stores just the layer's id, so the name
// is searched for in the view; an id that matches no layer gives a null name, and the entry is
// kept.
Json layer_state(const inspect::OpenedDocument& view, const std::optional<inspect::LayerMode>& mode,
                 const cos::ObjectId& id) {
  Json layer = nullptr;
  const auto found = std::find_if(view.layers.begin(), view.layers.end(),
                                  [&](const inspect::LayerInfo& info) { return info.id == id; });
  if (found != view.layers.end()) layer = found->name;
  Json state = nullptr;
  // A missing mode leaves the state null. A mode that is neither On nor Off is written as
  // "toggle".
  if (mode) state = *mode == inspect::LayerMode::On ? "on" : *mode == inspect::LayerMode::Off ? "off" : "toggle";
  return Json{{"layer", std::move(layer)}, {"state", std::move(state)}};
}

// The key tells the reader which kind of action it is: "page", "uri", "layers" or "other". A jump
// to page index 4 becomes {"page": 5}.
Json link_target(const inspect::OpenedDocument& view, const inspect::LinkAction& action) {
  if (const auto* go = std::get_if<inspect::link::GoTo>(&action)) return Json{{"page", go->destination.page + 1}};
  if (const auto* uri = std::get_if<inspect::link::Uri>(&action)) return Json{{"uri", uri->uri}};
  if (const auto* layers = std::get_if<inspect::link::SetLayerState>(&action)) {
    Json states = Json::array();
    for (const auto& [mode, id] : layers->changes) states.push_back(layer_state(view, mode, id));
    return Json{{"layers", std::move(states)}, {"preserve_rb", layers->preserve_radio_groups}};
  }
  // Reached when the three tests above fail. std::get throws if the action holds something else,
  // so a new kind of action needs its own test before this line.
  return Json{{"other", std::get<inspect::link::Other>(action).name}};
}

}  // namespace

Json tool_rect(const inspect::OpenedDocument& view, std::size_t page, const render::Rect& rect) {
  // Without a page there is no geometry to convert with. The raw page-space values are returned,
  // neither rounded nor reordered.
  if (page >= view.pages.size())
    return Json::array({single(rect.x0), single(rect.y0), single(rect.x1), single(rect.y1)});
  const inspect::PageGeometry& geometry = view.pages[page];
  // Two opposite corners are enough, because a quarter turn keeps them opposite.
  const auto [ax, ay] = geometry.page_to_pixel(rect.x0, rect.y0);
  const auto [bx, by] = geometry.page_to_pixel(rect.x1, rect.y1);
  // Conversion can swap which corner is left or top, so the order is restored here: corners
  // landing on (200, 700) and (100, 650) give [100, 650, 200, 700].
  return Json::array(
      {rounded(std::min(ax, bx)), rounded(std::min(ay, by)), rounded(std::max(ax, bx)), rounded(std::max(ay, by))});
}

// The index counts from 0 and the written page from 1. Width and height are widened but not
// rounded, unlike the values of tool_rect.
Json page_record(std::size_t index, const inspect::PageGeometry& page) {
  return Json{{"height", single(page.height)},
              {"label", page.label},
              {"page", index + 1},
              {"rotation", page.rotation},
              {"width", single(page.width)}};
}

// Calls itself for the children, so the JSON nests as deeply as the outline does and keeps its
// order. An entry without children gets an empty array, which ends the recursion. An entry without
// a destination has a null page.
Json outline_list(const std::vector<inspect::OutlineItem>& items) {
  Json out = Json::array();
  for (const inspect::OutlineItem& item : items) {
    out.push_back(Json{{"children", outline_list(item.children)},
                       {"page", item.destination ? Json(item.destination->page + 1) : Json(nullptr)},
                       {"title", item.title}});
  }
  return out;
}

// The page is written from 1, but tool_rect is given the index from 0, since it looks up the
// geometry with it.
Json annotation_record(const inspect::OpenedDocument& view, const inspect::AnnotationInfo& annotation) {
  return Json{{"author", text_or_null(annotation.author)},
              {"contents", text_or_null(annotation.contents)},
              {"in_reply_to", text_or_null(annotation.in_reply_to)},
              {"modified", text_or_null(annotation.modified)},
              {"name", text_or_null(annotation.name)},
              {"page", annotation.page + 1},
              {"rect", tool_rect(view, annotation.page, annotation.rect)},
              {"type", annotation.subtype}};
}

// A field that has no page is written with a null page. Likewise a null value means none is set,
// while "" is an empty one.
Json field_record(const inspect::FieldInfo& field) {
  return Json{{"has_actions", field.has_actions},
              {"kind", inspect::field_kind_name(field.kind)},
              {"name", field.name},
              {"page", field.page ? Json(*field.page + 1) : Json(nullptr)},
              {"tooltip", text_or_null(field.tooltip)},
              {"value", text_or_null(field.value)}};
}

Json link_record(const inspect::OpenedDocument& view, const inspect::LinkInfo& link) {
  return Json{{"page", link.page + 1},
              {"rect", tool_rect(view, link.page, link.rect)},
              {"target", link_target(view, link.action)}};
}

Json layer_record(const inspect::LayerInfo& layer) { return Json{{"name", layer.name}, {"visible", layer.visible}}; }

// An unknown size is null, so it cannot be mistaken for an empty attachment of size 0.
Json attachment_record(const inspect::AttachmentInfo& attachment) {
  return Json{{"description", text_or_null(attachment.description)},
              {"name", attachment.file_name},
              {"size", attachment.size ? Json(*attachment.size) : Json(nullptr)}};
}

Json font_record(const inspect::FontInfo& font) {
  return Json{{"embedded", font.embedded},
              {"encoding", text_or_null(font.encoding)},
              {"kind", font.subtype},
              {"name", font.name},
              {"subset", font.subset}};
}

// The optional tells whether there is a form and the flag inside it whether that form is dynamic:
// empty gives null, false "static" and true "dynamic".
Json xfa_kind(const inspect::OpenedDocument& view) {
  if (!view.xfa) return nullptr;
  // The star matters: without it the test would ask whether there is a form and would answer
  // "dynamic" for static ones too.
  return *view.xfa ? "dynamic" : "static";
}

Json xfa_layout_json(const std::optional<engine::Document::XfaLayoutReport>& report) {
  if (!report) return nullptr;
  return Json{{"fields", report->fields}, {"pages", report->pages}, {"warnings", report->warnings}};
}

}  // namespace vl::automation
