// The catalogue entries of the tools that can run, one builder each, grouped
// by document area in the records files.
#pragma once

#include "automation/tools/tool.hpp"

namespace vl::automation::tools {

// Documents, history and preview (document_records.cpp).
Tool doc_open_record();
Tool doc_list_record();
Tool doc_info_record();
Tool doc_close_record();
Tool doc_save_record();
Tool page_render_record();
Tool edit_undo_record();
Tool edit_redo_record();
Tool doc_inspect_record();

// Reading text (text_records.cpp).
Tool text_extract_record();
Tool text_find_record();

// Desktop commands (command_records.cpp).
Tool command_list_record();

}  // namespace vl::automation::tools
