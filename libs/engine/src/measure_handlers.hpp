// Handlers of the measurement edits: the measuring library adds the
// annotation or the viewport to the working copy.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/dispatch.hpp"
#include "engine/edit_context.hpp"
#include "engine/measure_edits.hpp"

namespace vl::engine::detail {

base::Result<DispatchResult, EngineError> apply_edit(cos::Document& working, const Measure& edit, EditContext& context);
base::Result<DispatchResult, EngineError> apply_edit(cos::Document& working, const SetMeasurementScale& edit,
                                                     EditContext& context);

}  // namespace vl::engine::detail
