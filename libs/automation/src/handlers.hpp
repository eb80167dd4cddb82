// The handlers of the tools the dispatcher runs. Each takes the session and
// the checked arguments object; the tool table (tools/tool_table.cpp) joins
// them to their catalogue entries.
#pragma once

#include <nlohmann/json.hpp>

#include "automation/dispatch.hpp"
#include "automation/session.hpp"

namespace vl::automation {

using Json = nlohmann::json;
using JsonResult = ToolRead<Json>;

// Opening, closing and saving (documents.cpp).
JsonResult doc_open(Session& session, const Json& args);
JsonResult doc_close(Session& session, const Json& args);
JsonResult doc_save(Session& session, const Json& args);

// The document report and list (doc_report.cpp).
JsonResult doc_info(Session& session, const Json& args);
JsonResult doc_list(Session& session, const Json& args);
JsonResult doc_inspect(Session& session, const Json& args);

// The edit history (history.cpp).
JsonResult edit_undo(Session& session, const Json& args);
JsonResult edit_redo(Session& session, const Json& args);

// The desktop program's commands (command_list.cpp).
JsonResult command_list(Session& session, const Json& args);

// Page text (text_tools.cpp).
JsonResult text_extract(Session& session, const Json& args);
JsonResult text_find(Session& session, const Json& args);

// Page pictures (page_render.cpp): one image item.
ToolResult page_render(Session& session, const Json& args);

}  // namespace vl::automation
