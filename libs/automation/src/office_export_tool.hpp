// The handler of the office and PostScript export tool.
#pragma once

#include "handlers.hpp"

namespace vl::automation {

// doc_export_office (office_export_tool.cpp).
JsonResult doc_export_office(Session& session, const Json& args);

}  // namespace vl::automation
