// Catalogue entries of the measuring tools.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

Json positive() { return {{"type", "integer"}, {"minimum", 1}}; }
Json above_zero() { return {{"type", "number"}, {"exclusiveMinimum", 0}}; }

}  // namespace

Tool measure_distance_record() {
  return ToolDraft("measure_distance", "Measure distance",
                   "Add an undoable two-point distance annotation using the scale of the first point's viewport.")
      .command("measure.distance")
      .with_schema(measure_schema());
}

Tool measure_perimeter_record() {
  return ToolDraft("measure_perimeter", "Measure perimeter",
                   "Add an undoable connected-line length annotation. To include a closing edge, repeat the first "
                   "point at the end.")
      .command("measure.perimeter")
      .with_schema(measure_schema());
}

Tool measure_area_record() {
  return ToolDraft("measure_area", "Measure area",
                   "Add an undoable area annotation from a simple polygon. The last edge closes automatically.")
      .command("measure.area")
      .with_schema(measure_schema());
}

Tool measure_info_record() {
  return ToolDraft("measure_info", "Read a measurement",
                   "Calculate a live distance, perimeter or area, deltas, angle and scale without adding an "
                   "annotation. Incomplete paths are allowed.")
      .command("measure.info")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"page", positive()},
                                  {"points", points_property()},
                                  {"type", {{"type", "string"}, {"enum", {"distance", "perimeter", "area"}}}}},
                                 {"doc", "page", "points"}));
}

Tool measure_list_record() {
  return ToolDraft("measure_list", "List measurements",
                   "Saved measurement annotations with calculated values, scale and vertices in display coordinates. "
                   "Measurements with unsupported imported formats (compound or fractional units, non-rectilinear "
                   "scales) or invalid geometry are listed under unsupported with a reason.")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}, {"page", positive()}}, {"doc"}));
}

Tool measure_scale_record() {
  return ToolDraft("measure_scale", "Set or read a measurement scale",
                   "Read the scale at a point, or add a rectangular viewport using units_per_point or two calibration "
                   "points and their real-world distance. Existing measurements retain their original scales. "
                   "Undoable.")
      .command("measure.scale")
      .with_schema(not_both(
          object_schema(
              {{"doc", doc_property()},
               {"page", positive()},
               {"at", point_property()},
               {"rect", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 4}, {"maxItems", 4}}},
               {"name", {{"type", "string"}}},
               {"unit", {{"type", "string"}}},
               {"precision", {{"type", "integer"}, {"minimum", 0}, {"maximum", 6}}},
               {"units_per_point", above_zero()},
               {"points", points_property()},
               {"distance", above_zero()}},
              {"doc", "page"}),
          "points", "units_per_point"));
}

Tool measure_snap_record() {
  return ToolDraft("measure_snap", "Snap a measurement vertex",
                   "Snap a point to vector paths, endpoints, midpoints or intersections. Coordinates and tolerance "
                   "are in display points. Bounded extraction reports truncated geometry.")
      .command("measure.snap")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"page", positive()},
                                  {"at", point_property()},
                                  {"tolerance", {{"type", "number"}, {"minimum", 0}, {"maximum", 10000}}},
                                  {"endpoints", {{"type", "boolean"}}},
                                  {"midpoints", {{"type", "boolean"}}},
                                  {"intersections", {{"type", "boolean"}}},
                                  {"paths", {{"type", "boolean"}}}},
                                 {"doc", "page", "at"}));
}

Tool measure_export_record() {
  return ToolDraft("measure_export", "Export measurements as CSV",
                   "Atomically write saved measurement values, labels, authors and scale ratios as spreadsheet-safe "
                   "CSV. Returns how many unsupported measurements were left out.")
      .command("measure.export")
      .destructive()
      .with_schema(object_schema(
          {{"overwrite", overwrite_property()}, {"doc", doc_property()}, {"out", path_property()}}, {"doc", "out"}));
}

}  // namespace vl::automation::tools
