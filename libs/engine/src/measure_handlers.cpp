/*
 * Applies the two measurement edits to the working document through the measure library, turning
 * its failures into EngineError and returning a default DispatchResult on success.
 */
#include "measure_handlers.hpp"

#include "measure/viewport.hpp"

namespace vl::engine::detail {

base::Result<DispatchResult, EngineError> apply_edit(cos::Document& working, const Measure& edit,
                                                     EditContext& context) {
  // Taken before the build because the annotation needs the stamp; if this fails, the document has
  // not been touched.
  VL_TRY(const ItemStamp stamp, context.new_item());
  auto added = measure::build_measurement_annot(working, edit.measurement, stamp);
  if (!added.ok()) return base::err(EngineError(std::move(added).error()));
  return DispatchResult{};
}

base::Result<DispatchResult, EngineError> apply_edit(cos::Document& working, const SetMeasurementScale& edit,
                                                     EditContext&) {
  auto added = measure::add_viewport(working, edit.page, edit.area, edit.name, edit.scale);
  if (!added.ok()) return base::err(EngineError(std::move(added).error()));
  return DispatchResult{};
}

}  // namespace vl::engine::detail
