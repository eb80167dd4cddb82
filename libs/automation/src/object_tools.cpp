// object_list and object_move: what a page draws that can be moved (added
// items, existing paragraphs, images and form artwork), with references
// numbered from 1 within their kind, and a move of several of them
// together as one undo step. Rectangles and offsets are points of the page
// as displayed, y down.
#include <algorithm>
#include <cmath>

#include "automation/args.hpp"
#include "conventions.hpp"
#include "edit/limits.hpp"
#include "edit/objects.hpp"
#include "handlers.hpp"

namespace vl::automation {
namespace {

using edit::objects::ObjectKind;
using edit::objects::ObjectRef;

// Lists the movable objects of a page and moves a chosen set of them. object_list gives out each
// object's kind and one-based index plus the document's revision as "generation"; object_move
// takes these back, turns them into zero-based references and applies a single MoveObjects edit.
// Because an index has meaning only for the revision it was listed from, a caller that passes the
// generation along is refused once the document has changed.
const char* kind_text(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Added: return "added";
    case ObjectKind::Image: return "image";
    case ObjectKind::Text: break;
  }
  return "text";
}

// Shortens the many argument errors below.
ToolError invalid(const char* text) { return ToolError::invalid_argument(text); }

// Turns one JSON reference into the engine's form, undoing what object_list did: {"kind": "image",
// "index": 3} becomes an Image reference with index 2.
ToolRead<ObjectRef> reference(const Json& value) {
  if (!value.is_object()) return base::err(invalid("each object must contain kind and index"));
  for (const auto& [key, item] : value.items()) {
    // Unknown members are refused rather than ignored, so a misspelt key cannot go unnoticed.
    if (key != "kind" && key != "index") return base::err(invalid("an object reference accepts only kind and index"));
  }
  const auto kind = value.find("kind");
  ObjectRef out;
  // The end test must come before the dereference, since a missing kind has no value to compare.
  // The comparison is exact, so "Image" is refused.
  if (kind != value.end() && *kind == "added") {
    out.kind = ObjectKind::Added;
  } else if (kind != value.end() && *kind == "text") {
    out.kind = ObjectKind::Text;
  } else if (kind != value.end() && *kind == "image") {
    out.kind = ObjectKind::Image;
  } else {
    return base::err(invalid("object kind must be added, text or image (see object_list)"));
  }
  const auto index = value.find("index");
  // Zero has to be refused here, because subtracting one from it below would wrap to a huge index.
  if (index == value.end() || !index->is_number_integer() || index->get<std::int64_t>() < 1) {
    return base::err(invalid("object index must be a positive integer from object_list"));
  }
  out.index = index->get<std::size_t>() - 1;
  return out;
}

}  // namespace

JsonResult object_list(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  auto listed = document->page_objects(page);
  if (!listed.ok()) return base::err(ToolError::msg(std::move(listed).error()));
  const render::inspect::PageGeometry& geometry = document->view().pages[page];
  Json records = Json::array();
  for (const edit::objects::PageObject& object : *listed) {
    records.push_back(Json{{"kind", kind_text(object.reference.kind)},
                           {"index", object.reference.index + 1},
                           {"type", object.label},
                           {"rect", conventions::listed_rect(geometry, object.rect)},
                           {"text", object.text ? Json(*object.text) : Json(nullptr)}});
  }
  return Json{{"page", page + 1},
              {"generation", document->revision()},
              {"count", listed->size()},
              {"objects", std::move(records)}};
}

// Validates every argument before the edit is applied, so one bad reference means that nothing
// moves.
JsonResult object_move(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto page = doc_page.second;
  const Json* objects = args::get(args, "objects");
  if (objects == nullptr || !objects->is_array() || objects->empty() || objects->size() > edit::kMaxMovedObjects) {
    return base::err(invalid("objects must contain 1–1000 references from object_list"));
  }
  std::vector<ObjectRef> references;
  for (const Json& value : *objects) {
    VL_TRY(const ObjectRef ref, reference(value));
    // References keep the caller's order, and repeated ones are not filtered out.
    references.push_back(ref);
  }
  const Json* offset = args::get(args, "offset");
  // The size limit applies to each axis separately and in both directions.
  const auto usable = [](const Json& v) {
    return v.is_number() && std::isfinite(v.get<double>()) &&
           std::fabs(v.get<double>()) <= edit::objects::kLargestCoordinate;
  };
  if (offset == nullptr || !offset->is_array() || offset->size() != 2 ||
      !std::all_of(offset->begin(), offset->end(), usable)) {
    return base::err(invalid("offset must contain two finite numbers [dx, dy] in displayed points"));
  }
  VL_TRY(const auto again, session.doc_page(args));
  const engine::Document* document = again.first;
  // The generation is optional; without it the indexes are taken as they are, with no test for
  // changes since the listing.
  if (const Json* generation = args::get(args, "generation")) {
    if (!generation->is_number_integer() ||
        (!generation->is_number_unsigned() && generation->get<std::int64_t>() < 0)) {
      return base::err(invalid("generation must be a non-negative integer from object_list"));
    }
    // Any difference counts, not just an older number, because an edit may have renumbered the
    // objects.
    if (generation->get<std::uint64_t>() != document->revision()) {
      return base::err(invalid("the document changed; call object_list again before moving"));
    }
  }
  // The caller's offset is in displayed directions, so the document converts it into the
  // displacement that the edit needs for this page.
  auto moved = document->page_displacement(page, (*offset)[0].get<double>(), (*offset)[1].get<double>());
  if (!moved.ok()) return base::err(ToolError::msg(std::move(moved).error()));
  const auto [dx, dy] = *moved;
  VL_TRY(Json summary, session.apply_edit(args, engine::MoveObjects{references, page, dx, dy}));
  // Counts the references sent, so one given twice counts twice.
  summary["moved"] = references.size();
  return summary;
}

}  // namespace vl::automation
