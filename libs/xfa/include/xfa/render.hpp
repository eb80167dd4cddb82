// The open-time layout of a dynamic XFA form: packets, template, data and
// stored overrides read, the form laid out and written into the document
// as pages with AcroForm fields and the VLXfaLayout record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "xfa/error.hpp"
#include "xfa/model.hpp"

namespace vl::xfa {

struct RenderOutcome {
  // Parse, layout and output warnings, runs of equal texts cut to one.
  std::vector<std::string> warnings;
  std::uint64_t pages = 0;
  std::uint64_t fields = 0;
  std::uint64_t packet_bytes = 0;
  // The template as parsed, before the stored overrides, so that the
  // form's scripts need not parse it again; a re-layout leaves it empty.
  model::Template form;
};

// NotXfa unless needs_layout; the document is changed only on success.
base::Result<RenderOutcome, Error> render_dynamic_form(cos::Document& document);

}  // namespace vl::xfa
