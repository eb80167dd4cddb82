// The tools that can run, in catalogue order. Adding a tool: write its
// catalogue record (records.hpp) and its handler (handlers.hpp), then add
// its row here at its catalogue position.
#include "tools/tool_table.hpp"

#include "handlers.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {
namespace {

// A handler that answers with one JSON value, as a one-item result list.
template <JsonResult (*Handle)(Session&, const Json&)>
ToolResult json_tool(Session& session, const Json& args) {
  VL_TRY(Json value, Handle(session, args));
  return std::vector<ToolContent>{std::move(value)};
}

constexpr ToolRow kRows[] = {
    {1, doc_open_record, json_tool<doc_open>},
    {2, doc_list_record, json_tool<doc_list>},
    {3, doc_info_record, json_tool<doc_info>},
    {4, doc_close_record, json_tool<doc_close>},
    {5, doc_save_record, json_tool<doc_save>},
    {7, page_render_record, page_render},
    {10, text_extract_record, json_tool<text_extract>},
    {11, text_find_record, json_tool<text_find>},
    {138, edit_undo_record, json_tool<edit_undo>},
    {139, edit_redo_record, json_tool<edit_redo>},
    {140, command_list_record, json_tool<command_list>},
    {143, doc_inspect_record, json_tool<doc_inspect>},
};

}  // namespace

std::span<const ToolRow> tool_rows() { return kRows; }

}  // namespace vl::automation::tools
