// Catalogue entries of the tools that list a page's movable objects and
// move several of them together.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

Json positive() { return {{"type", "integer"}, {"minimum", 1}}; }

}  // namespace

Tool object_list_record() {
  return ToolDraft("object_list", "List editable objects",
                   "List existing paragraphs, Image/Form artwork and added content once, with source kind/index "
                   "references, displayed rectangles and document generation. Indexes change when content changes; "
                   "use generation in object_move to reject stale references.")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}, {"page", positive()}}, {"doc", "page"}));
}

Tool object_move_record() {
  const Json reference = object_schema(
      {{"kind", {{"type", "string"}, {"enum", {"added", "text", "image"}}}}, {"index", positive()}}, {"kind", "index"});
  return ToolDraft("object_move", "Move objects together",
                   "Atomically translate 1–1000 mixed references from object_list by [dx, dy] in displayed points "
                   "(right/down). Preserves glyph codes, fonts, image data and relative spacing; success is one undo "
                   "step. Clipping and vertical text are refused. A bad/stale reference refuses the entire move.")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"page", positive()},
           {"objects",
            {{"type", "array"}, {"items", reference}, {"minItems", 1}, {"maxItems", 1000}, {"uniqueItems", true}}},
           {"offset", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 2}}},
           {"generation",
            {{"type", "integer"},
             {"minimum", 0},
             {"description", "Use generation returned by object_list to reject a stale selection."}}}},
          {"doc", "page", "objects", "offset"}));
}

}  // namespace vl::automation::tools
