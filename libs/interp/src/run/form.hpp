// Running a form XObject (or an appearance stream, or a mask's group) into
// a device: its matrix, its box as clip, its resources and, for a
// transparency group, a group layer.
#pragma once

#include <optional>

#include "content/matrix.hpp"
#include "cos/object.hpp"
#include "interp/device.hpp"
#include "resources/resources.hpp"

namespace vl::interp::detail {

struct RunState;

struct FormOptions {
  // Start from the initial graphics state (with ctm) instead of a copy of
  // the current one.
  bool fresh_state = false;
  std::optional<content::Matrix> ctm;
  // The form draws a soft mask: its group needs no layer of its own.
  bool mask = false;
  // The form's content when the caller decoded it already.
  const base::ByteVec* content = nullptr;
};

// Draws form (a stream) with the current graphics state. fallback serves
// a form without resources of its own; holder keeps form loaded. The caller
// checks optional content and nesting.
void run_form(RunState& state, Device& device, const cos::Stream& form, const Holder& holder, const Resources& fallback,
              const FormOptions& options = {});

}  // namespace vl::interp::detail
