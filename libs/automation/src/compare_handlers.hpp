// Tool handlers over the engine's document comparison and blank-page scan.
#pragma once

#include "handlers.hpp"

namespace vl::automation {

// Comparing two open documents (compare_tools.cpp).
JsonResult doc_compare(Session& session, const Json& args);
JsonResult doc_compare_report(Session& session, const Json& args);
JsonResult doc_compare_mark(Session& session, const Json& args);

// The blank-page scan (blank_page_tool.cpp).
JsonResult page_find_blank(Session& session, const Json& args);

}  // namespace vl::automation
