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
// The bytes the document was last read from or saved as: without its
// unsaved edits.
const base::ReadOnlyBytes& loaded_bytes(const engine::Document& document);

// The document report and list (doc_report.cpp).
JsonResult doc_info(Session& session, const Json& args);
JsonResult doc_list(Session& session, const Json& args);
JsonResult doc_inspect(Session& session, const Json& args);
// Protection as the document's own permissions grant it (pending changes
// included): only "protected" false for a document without encryption.
Json security_summary(const engine::Document& document);

// Redaction (redaction_tools.cpp) and hidden information (hidden_info_tools.cpp).
JsonResult redact_mark(Session& session, const Json& args);
JsonResult redact_apply(Session& session, const Json& args);
JsonResult redact_clear(Session& session, const Json& args);
JsonResult doc_hidden_info(Session& session, const Json& args);
JsonResult doc_remove_hidden(Session& session, const Json& args);

// Printers and printing (print_tools.cpp).
JsonResult printers(Session& session, const Json& args);
JsonResult printer_options(Session& session, const Json& args);
JsonResult doc_print(Session& session, const Json& args);

// Document information and password security (security_tools.cpp).
JsonResult doc_set_info(Session& session, const Json& args);
JsonResult doc_protect(Session& session, const Json& args);
JsonResult doc_unprotect(Session& session, const Json& args);

// Digital signatures and digital IDs (signing_tools.cpp).
JsonResult sign_list(Session& session, const Json& args);
JsonResult sign_id_create(Session& session, const Json& args);
JsonResult sign_windows_ids(Session& session, const Json& args);
JsonResult sign_keychain_ids(Session& session, const Json& args);
JsonResult sign_document(Session& session, const Json& args);
JsonResult sign_trust(Session& session, const Json& args);

// Form fields (form_tools.cpp).
JsonResult form_fields(Session& session, const Json& args);
JsonResult form_add_field(Session& session, const Json& args);
JsonResult form_set_image(Session& session, const Json& args);
JsonResult js_run(Session& session, const Json& args);
JsonResult js_document_scripts(Session& session, const Json& args);
JsonResult js_set_document_script(Session& session, const Json& args);
JsonResult js_enabled(Session& session, const Json& args);
// Batch actions over files (action_tools.cpp).
JsonResult action_list(Session& session, const Json& args);
JsonResult action_run(Session& session, const Json& args);
JsonResult form_set_props(Session& session, const Json& args);
JsonResult form_tab_order(Session& session, const Json& args);
JsonResult form_delete_field(Session& session, const Json& args);
// Form data and comments in and out of files (form_data_tools.cpp).
JsonResult doc_export_data(Session& session, const Json& args);
JsonResult doc_import_data(Session& session, const Json& args);
JsonResult form_merge_data(Session& session, const Json& args);
// Filling and clearing fields (form_fill_tools.cpp).
JsonResult form_fill(Session& session, const Json& args);
JsonResult form_reset(Session& session, const Json& args);
// Field actions and scripts (form_action_tools.cpp).
JsonResult form_set_script(Session& session, const Json& args);
JsonResult form_actions(Session& session, const Json& args);
JsonResult form_set_actions(Session& session, const Json& args);
// Field detection on printed forms (form_detect_tools.cpp).
JsonResult form_detect_fields(Session& session, const Json& args);

// How the document opens (initial_view_tool.cpp).
JsonResult doc_initial_view(Session& session, const Json& args);

// Saved revisions (revision_tools.cpp).
JsonResult doc_revisions(Session& session, const Json& args);
JsonResult doc_open_revision(Session& session, const Json& args);

// Pages (page_tools.cpp, page_number.cpp).
JsonResult page_rotate(Session& session, const Json& args);
JsonResult page_delete(Session& session, const Json& args);
JsonResult page_move(Session& session, const Json& args);
JsonResult page_duplicate(Session& session, const Json& args);
JsonResult page_insert_blank(Session& session, const Json& args);
JsonResult page_set_box(Session& session, const Json& args);
JsonResult page_number(Session& session, const Json& args);

// Text and pictures the program adds to pages (content_tools.cpp).
JsonResult content_list(Session& session, const Json& args);
JsonResult page_add_text(Session& session, const Json& args);
JsonResult page_add_image(Session& session, const Json& args);

// What a page draws that can be moved together (object_tools.cpp).
JsonResult object_list(Session& session, const Json& args);
JsonResult object_move(Session& session, const Json& args);

// The images a page's content draws (image_tools.cpp).
JsonResult page_images(Session& session, const Json& args);
JsonResult image_edit(Session& session, const Json& args);
JsonResult image_save(Session& session, const Json& args);
JsonResult link_list(Session& session, const Json& args);
JsonResult link_add(Session& session, const Json& args);
JsonResult link_edit(Session& session, const Json& args);
JsonResult link_delete(Session& session, const Json& args);
JsonResult links_from_urls(Session& session, const Json& args);
JsonResult links_remove(Session& session, const Json& args);
JsonResult measure_distance(Session& session, const Json& args);
JsonResult measure_perimeter(Session& session, const Json& args);
JsonResult measure_area(Session& session, const Json& args);
JsonResult measure_info(Session& session, const Json& args);
JsonResult measure_list(Session& session, const Json& args);
JsonResult measure_scale(Session& session, const Json& args);
JsonResult measure_snap(Session& session, const Json& args);
JsonResult measure_export(Session& session, const Json& args);
JsonResult comment_list(Session& session, const Json& args);
JsonResult comment_reply(Session& session, const Json& args);
JsonResult comment_set_status(Session& session, const Json& args);
JsonResult comment_mark(Session& session, const Json& args);
JsonResult comment_lock(Session& session, const Json& args);
JsonResult comments_hide(Session& session, const Json& args);
JsonResult comments_summarize(Session& session, const Json& args);
JsonResult comment_edit(Session& session, const Json& args);
JsonResult comment_delete(Session& session, const Json& args);
JsonResult comment_add(Session& session, const Json& args);
// A picture stamped as a comment (custom_stamp_tool.cpp).
JsonResult stamp_custom(Session& session, const Json& args);
// The layers of a picture signature drawn moving (signature_preview_tool.cpp).
ToolResult comment_image_preview(Session& session, const Json& args);
// Fill & Sign items and their date settings (fill_sign_tools.cpp).
JsonResult fill_sign_add(Session& session, const Json& args);
JsonResult fill_sign_date_format(Session& session, const Json& args);

// The text of a page as the text editor reads it (text_edit_tools.cpp).
JsonResult text_lines(Session& session, const Json& args);
JsonResult text_paragraphs(Session& session, const Json& args);
JsonResult text_edit(Session& session, const Json& args);
JsonResult content_update(Session& session, const Json& args);
JsonResult content_delete(Session& session, const Json& args);

// Headers, footers, watermarks and backgrounds (page_mark_tools.cpp).
JsonResult doc_header_footer(Session& session, const Json& args);
JsonResult doc_watermark(Session& session, const Json& args);
JsonResult doc_background(Session& session, const Json& args);
JsonResult doc_remove_marks(Session& session, const Json& args);

// Pages of another file (page_file_tools.cpp).
JsonResult page_insert_file(Session& session, const Json& args);
JsonResult page_replace(Session& session, const Json& args);

// New PDFs (new_document_tools.cpp).
JsonResult page_extract(Session& session, const Json& args);
JsonResult doc_combine(Session& session, const Json& args);
JsonResult doc_split(Session& session, const Json& args);
JsonResult doc_create(Session& session, const Json& args);
JsonResult doc_create_multiple(Session& session, const Json& args);

// Bookmarks (bookmark_tools.cpp).
JsonResult bookmark_list(Session& session, const Json& args);
JsonResult bookmark_add(Session& session, const Json& args);
JsonResult bookmark_rename(Session& session, const Json& args);
JsonResult bookmark_delete(Session& session, const Json& args);
JsonResult bookmark_move(Session& session, const Json& args);
JsonResult bookmark_set_page(Session& session, const Json& args);
JsonResult bookmark_from_structure(Session& session, const Json& args);

// The edit history (history.cpp).
JsonResult edit_undo(Session& session, const Json& args);
JsonResult edit_redo(Session& session, const Json& args);

// The desktop program's commands (command_list.cpp).
JsonResult command_list(Session& session, const Json& args);
ToolResult command_run(Session& session, const Json& args);
JsonResult command_batch(Session& session, const Json& args);

// Page text (text_tools.cpp).
JsonResult text_extract(Session& session, const Json& args);
JsonResult text_find(Session& session, const Json& args);

// Page text and pictures as files (export_tools.cpp).
JsonResult doc_export_images(Session& session, const Json& args);
JsonResult doc_export_text(Session& session, const Json& args);
JsonResult doc_export_all_images(Session& session, const Json& args);

// The accessibility checker (a11y_tools.cpp).
JsonResult accessibility_check(Session& session, const Json& args);
JsonResult accessibility_report(Session& session, const Json& args);
JsonResult accessibility_fix(Session& session, const Json& args);
JsonResult accessibility_figures(Session& session, const Json& args);
JsonResult accessibility_set_alt(Session& session, const Json& args);
// PDF/A checks and conversion (pdfa_tools.cpp).
JsonResult pdfa_verify(Session& session, const Json& args);
JsonResult pdfa_convert(Session& session, const Json& args);

// Text recognition (ocr_tools.cpp).
JsonResult ocr_status(Session& session, const Json& args);
JsonResult ocr_recognize(Session& session, const Json& args);
JsonResult ocr_recognize_files(Session& session, const Json& args);

// Smaller copies, the space audit and flattening (optimize_tools.cpp).
JsonResult doc_optimize(Session& session, const Json& args);
JsonResult doc_reduce(Session& session, const Json& args);
JsonResult doc_audit_space(Session& session, const Json& args);
JsonResult doc_flatten(Session& session, const Json& args);

// Page pictures (page_render.cpp): one image item.
ToolResult page_render(Session& session, const Json& args);
ToolResult render_preview(Session& session, const Json& args);

}  // namespace vl::automation
