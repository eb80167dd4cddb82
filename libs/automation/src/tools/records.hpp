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
Tool doc_set_info_record();
Tool doc_revisions_record();
Tool doc_open_revision_record();
Tool page_render_record();
Tool edit_undo_record();
Tool edit_redo_record();
Tool doc_inspect_record();

// Fill & Sign (fill_sign_records.cpp).
Tool fill_sign_add_record();
Tool fill_sign_date_format_record();

// Comparing two documents (compare_records.cpp).
Tool doc_compare_record();
Tool doc_compare_report_record();
Tool doc_compare_mark_record();

// Export (export_records.cpp).
Tool doc_export_images_record();
Tool doc_export_text_record();
Tool doc_export_all_images_record();
Tool doc_export_office_record();

// The accessibility checker (a11y_records.cpp).
Tool accessibility_check_record();
Tool accessibility_report_record();
Tool accessibility_fix_record();
Tool accessibility_figures_record();
Tool accessibility_set_alt_record();
// PDF/A (pdfa_records.cpp).
Tool pdfa_verify_record();
Tool pdfa_convert_record();

// Text recognition (ocr_records.cpp).
Tool ocr_recognize_record();
Tool ocr_recognize_files_record();
Tool ocr_status_record();

// Printing (print_records.cpp).
Tool printers_record();
Tool printer_options_record();
Tool doc_print_record();

// Reading text (text_records.cpp).
Tool text_extract_record();
Tool text_find_record();

// Movable page objects (object_records.cpp).
Tool object_list_record();
Tool object_move_record();

// Pages (page_records.cpp).
Tool page_rotate_record();
Tool page_find_blank_record();
Tool page_delete_record();
Tool page_move_record();
Tool page_insert_blank_record();
Tool page_insert_file_record();
Tool page_extract_record();
Tool page_replace_record();
Tool page_duplicate_record();
Tool page_set_box_record();

// Added content (content_records.cpp).
Tool content_list_record();
Tool page_add_text_record();
Tool page_add_image_record();
Tool page_images_record();
Tool image_edit_record();
Tool image_save_record();
Tool link_list_record();
Tool link_add_record();
Tool link_edit_record();
Tool link_delete_record();
Tool links_from_urls_record();
Tool links_remove_record();
Tool measure_distance_record();
Tool measure_perimeter_record();
Tool measure_area_record();
Tool measure_info_record();
Tool measure_list_record();
Tool measure_scale_record();
Tool measure_snap_record();
Tool measure_export_record();
Tool stamp_custom_record();
Tool comment_list_record();
Tool comment_add_record();
Tool comment_reply_record();
Tool comment_set_status_record();
Tool comment_mark_record();
Tool comment_lock_record();
Tool comments_hide_record();
Tool comments_summarize_record();
Tool comment_edit_record();
Tool comment_image_preview_record();
Tool comment_delete_record();

// Editing existing text (text_edit_records.cpp).
Tool text_lines_record();
Tool text_paragraphs_record();
Tool text_edit_record();
Tool content_update_record();
Tool content_delete_record();

// Headers, footers, watermarks and backgrounds (page_mark_records.cpp).
Tool doc_header_footer_record();
Tool doc_watermark_record();
Tool doc_background_record();
Tool doc_remove_marks_record();

// New documents from files (combine_records.cpp).
Tool doc_combine_record();
Tool doc_create_multiple_record();
Tool doc_split_record();
Tool doc_create_record();

// Bookmarks and page labels (bookmark_records.cpp).
Tool bookmark_list_record();
Tool bookmark_add_record();
Tool bookmark_rename_record();
Tool bookmark_delete_record();
Tool bookmark_move_record();
Tool bookmark_set_page_record();
Tool bookmark_from_structure_record();
Tool page_number_record();

// Redaction (redaction_records.cpp).
Tool redact_mark_record();
Tool redact_apply_record();
Tool redact_clear_record();
Tool doc_hidden_info_record();
Tool doc_remove_hidden_record();

// Digital signatures (signing_records.cpp).
Tool sign_list_record();
Tool sign_id_create_record();
Tool sign_windows_ids_record();
Tool sign_keychain_ids_record();
Tool sign_document_record();
Tool sign_trust_record();

// Password security (security_records.cpp).
Tool doc_protect_record();
Tool doc_unprotect_record();

// Form fields (form_records.cpp).
Tool form_fields_record();
Tool form_fill_record();
Tool form_reset_record();
Tool form_add_field_record();
Tool form_set_image_record();
Tool form_set_props_record();
Tool form_tab_order_record();
Tool form_delete_field_record();
Tool form_set_script_record();
Tool form_detect_fields_record();
Tool form_actions_record();
Tool form_set_actions_record();

Tool js_run_record();
Tool js_document_scripts_record();
Tool js_set_document_script_record();
Tool js_enabled_record();
// Batch actions (action_records.cpp).
Tool action_list_record();
Tool action_run_record();

// Form data and comments in and out of files (form_data_records.cpp).
Tool doc_export_data_record();
Tool doc_import_data_record();
Tool form_merge_data_record();

// The initial view and desktop commands (command_records.cpp).
Tool doc_initial_view_record();
Tool command_list_record();
Tool command_run_record();
Tool command_batch_record();
Tool render_preview_record();

// Smaller copies, the space audit and flattening (optimize_records.cpp).
Tool doc_reduce_record();
Tool doc_audit_space_record();
Tool doc_optimize_record();
Tool doc_flatten_record();

}  // namespace vl::automation::tools
