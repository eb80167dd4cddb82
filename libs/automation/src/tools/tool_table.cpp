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
  // The handler is a template argument and not a parameter, so each one gets its own json_tool
  // function with nothing captured. That is what lets the wrapper's address fit the plain function
  // pointer type Handler. VL_TRY unwraps the handler's result into `value`, so the line after it
  // works on a finished JSON value.
  VL_TRY(Json value, Handle(session, args));
  // Wraps the value because a ToolResult carries a list of content items. Handlers that produce
  // something other than a single JSON value build that list themselves and go into the table
  // without this wrapper.
  return std::vector<ToolContent>{std::move(value)};
}

// Joins each tool's record function to the function that runs it. Rows must stay in ascending
// position, and the order is the catalogue's and not that of the tool families: text_lines stands
// at 128 and text_paragraphs at 132, with image tools between them. Positions are not array
// indexes, since numbers are skipped: 7 is followed by 10, and 12 by 14. Code that looks for a
// position has to compare the number, not subtract one from it. The existing gaps should not be
// closed by renumbering, as a position refers to the full catalogue.
constexpr ToolRow kRows[] = {
    {1, doc_open_record, json_tool<doc_open>},
    {2, doc_list_record, json_tool<doc_list>},
    {3, doc_info_record, json_tool<doc_info>},
    {4, doc_close_record, json_tool<doc_close>},
    {5, doc_save_record, json_tool<doc_save>},
    {6, doc_set_info_record, json_tool<doc_set_info>},
    {7, page_render_record, page_render},
    {10, text_extract_record, json_tool<text_extract>},
    {11, text_find_record, json_tool<text_find>},
    {12, page_rotate_record, json_tool<page_rotate>},
    {14, page_delete_record, json_tool<page_delete>},
    {15, page_move_record, json_tool<page_move>},
    {16, page_insert_blank_record, json_tool<page_insert_blank>},
    {17, page_insert_file_record, json_tool<page_insert_file>},
    {18, page_extract_record, json_tool<page_extract>},
    {19, doc_combine_record, json_tool<doc_combine>},
    {20, doc_create_multiple_record, json_tool<doc_create_multiple>},
    {21, doc_split_record, json_tool<doc_split>},
    {22, bookmark_list_record, json_tool<bookmark_list>},
    {23, bookmark_add_record, json_tool<bookmark_add>},
    {24, bookmark_rename_record, json_tool<bookmark_rename>},
    {25, bookmark_delete_record, json_tool<bookmark_delete>},
    {26, bookmark_move_record, json_tool<bookmark_move>},
    {27, bookmark_set_page_record, json_tool<bookmark_set_page>},
    {28, bookmark_from_structure_record, json_tool<bookmark_from_structure>},
    {29, page_number_record, json_tool<page_number>},
    {30, form_fields_record, json_tool<form_fields>},
    {31, form_fill_record, json_tool<form_fill>},
    {32, form_reset_record, json_tool<form_reset>},
    {33, form_add_field_record, json_tool<form_add_field>},
    {34, stamp_custom_record, json_tool<stamp_custom>},
    {35, form_set_image_record, json_tool<form_set_image>},
    {36, form_set_props_record, json_tool<form_set_props>},
    {37, form_tab_order_record, json_tool<form_tab_order>},
    {38, doc_export_data_record, json_tool<doc_export_data>},
    {39, doc_import_data_record, json_tool<doc_import_data>},
    {40, form_delete_field_record, json_tool<form_delete_field>},
    {41, redact_mark_record, json_tool<redact_mark>},
    {42, redact_apply_record, json_tool<redact_apply>},
    {43, redact_clear_record, json_tool<redact_clear>},
    {49, content_list_record, json_tool<content_list>},
    {50, page_add_text_record, json_tool<page_add_text>},
    {51, page_add_image_record, json_tool<page_add_image>},
    {52, content_update_record, json_tool<content_update>},
    {53, content_delete_record, json_tool<content_delete>},
    {54, link_list_record, json_tool<link_list>},
    {55, link_add_record, json_tool<link_add>},
    {56, link_edit_record, json_tool<link_edit>},
    {57, link_delete_record, json_tool<link_delete>},
    {58, links_from_urls_record, json_tool<links_from_urls>},
    {59, links_remove_record, json_tool<links_remove>},
    {68, comment_list_record, json_tool<comment_list>},
    {69, comment_add_record, json_tool<comment_add>},
    {70, comment_reply_record, json_tool<comment_reply>},
    {71, comment_set_status_record, json_tool<comment_set_status>},
    {78, comment_mark_record, json_tool<comment_mark>},
    {79, comment_lock_record, json_tool<comment_lock>},
    {80, comments_hide_record, json_tool<comments_hide>},
    {82, comment_edit_record, json_tool<comment_edit>},
    {84, comment_delete_record, json_tool<comment_delete>},
    {85, doc_protect_record, json_tool<doc_protect>},
    {86, doc_unprotect_record, json_tool<doc_unprotect>},
    {87, page_replace_record, json_tool<page_replace>},
    {88, page_duplicate_record, json_tool<page_duplicate>},
    {89, page_set_box_record, json_tool<page_set_box>},
    {90, doc_header_footer_record, json_tool<doc_header_footer>},
    {91, doc_watermark_record, json_tool<doc_watermark>},
    {92, doc_background_record, json_tool<doc_background>},
    {93, doc_remove_marks_record, json_tool<doc_remove_marks>},
    {94, doc_export_images_record, json_tool<doc_export_images>},
    {100, form_merge_data_record, json_tool<form_merge_data>},
    {101, js_run_record, json_tool<js_run>},
    {104, form_set_script_record, json_tool<form_set_script>},
    {113, form_detect_fields_record, json_tool<form_detect_fields>},
    {114, form_actions_record, json_tool<form_actions>},
    {115, form_set_actions_record, json_tool<form_set_actions>},
    {116, js_enabled_record, json_tool<js_enabled>},
    {121, doc_export_text_record, json_tool<doc_export_text>},
    {122, fill_sign_add_record, json_tool<fill_sign_add>},
    {123, fill_sign_date_format_record, json_tool<fill_sign_date_format>},
    {124, doc_create_record, json_tool<doc_create>},
    {126, doc_initial_view_record, json_tool<doc_initial_view>},
    {128, text_lines_record, json_tool<text_lines>},
    {129, page_images_record, json_tool<page_images>},
    {130, image_edit_record, json_tool<image_edit>},
    {131, image_save_record, json_tool<image_save>},
    {132, text_paragraphs_record, json_tool<text_paragraphs>},
    {133, text_edit_record, json_tool<text_edit>},
    {134, doc_revisions_record, json_tool<doc_revisions>},
    {135, doc_open_revision_record, json_tool<doc_open_revision>},
    {138, edit_undo_record, json_tool<edit_undo>},
    {139, edit_redo_record, json_tool<edit_redo>},
    {140, command_list_record, json_tool<command_list>},
    {141, command_run_record, command_run},
    {142, command_batch_record, json_tool<command_batch>},
    {143, doc_inspect_record, json_tool<doc_inspect>},
    {144, render_preview_record, render_preview},
};

}  // namespace

// Hands out a view of the constant table, with its length taken from the array, so a new row needs
// no count to be updated. The array lives as long as the program, so the span can be kept; its
// elements are const and can't be changed through it. The rows hold pointers to the record
// functions, so walking them builds no schema until a record is called.
std::span<const ToolRow> tool_rows() { return kRows; }

}  // namespace vl::automation::tools
