/*
 * Builds the application's set of units by adding prompts, dialogs, workflows, on-page tools,
 * panels, bars and centre views to one registry. Units that must see the same data do not look
 * each other up here: register_units makes a shared object and passes it to each of their
 * constructors. Seven such objects are made, and several link units from different groups, so a
 * dialog and the workflow or tool behind it meet through one of them. The order of the calls
 * carries meaning where the comments in the list say so, for the Inspector's tabs, the bars and
 * the centre views.
 */
#include "desktop/units/units.hpp"

#include <memory>

#include "desktop/core/registry.hpp"
#include "dialogs/about/about_dialog.hpp"
#include "dialogs/accessibility_options/accessibility_options_dialog.hpp"
#include "dialogs/action_wizard/action_wizard_dialog.hpp"
#include "dialogs/alt_text/alt_text_dialog.hpp"
#include "dialogs/bulk_fields/bulk_fields_dialog.hpp"
#include "dialogs/certificate_viewer/certificate_viewer_dialog.hpp"
#include "dialogs/combine_unlock/combine_unlock_prompt.hpp"
#include "dialogs/comment_props/comment_props_dialog.hpp"
#include "dialogs/compare/compare_dialog.hpp"
#include "dialogs/create_images/create_images_dialog.hpp"
#include "dialogs/create_stamp/create_stamp_dialog.hpp"
#include "dialogs/document_js/document_js_dialog.hpp"
#include "dialogs/duplicate_field/duplicate_field_dialog.hpp"
#include "dialogs/export/export_dialog.hpp"
#include "dialogs/extract/extract_dialog.hpp"
#include "dialogs/field_props/field_props_dialog.hpp"
#include "dialogs/js_console/js_console_dialog.hpp"
#include "dialogs/link_confirm/link_confirm_prompt.hpp"
#include "dialogs/link_props/link_props_dialog.hpp"
#include "dialogs/marks/marks_dialog.hpp"
#include "dialogs/number_pages/number_pages_dialog.hpp"
#include "dialogs/optimizer/optimizer_dialog.hpp"
#include "dialogs/overwrite/overwrite_prompt.hpp"
#include "dialogs/page_boxes/page_boxes_dialog.hpp"
#include "dialogs/password/password_prompt.hpp"
#include "dialogs/pdfa/pdfa_dialog.hpp"
#include "dialogs/preferences/preferences_dialog.hpp"
#include "dialogs/print/print_dialog.hpp"
#include "dialogs/properties/properties_dialog.hpp"
#include "dialogs/protect/protect_dialog.hpp"
#include "dialogs/recognize_text/recognize_text_dialog.hpp"
#include "dialogs/recovery/recovery_dialog.hpp"
#include "dialogs/redact_apply/redact_apply_dialog.hpp"
#include "dialogs/redact_pages/redact_pages_dialog.hpp"
#include "dialogs/redact_props/redact_props_dialog.hpp"
#include "dialogs/redact_search/redact_search_dialog.hpp"
#include "dialogs/remove_hidden/remove_hidden_dialog.hpp"
#include "dialogs/replace_pages/replace_pages_dialog.hpp"
#include "dialogs/revert/revert_dialog.hpp"
#include "dialogs/rotate/rotate_dialog.hpp"
#include "dialogs/sanitize/sanitize_dialog.hpp"
#include "dialogs/save_changes/save_changes_prompt.hpp"
#include "dialogs/shortcuts/shortcuts_dialog.hpp"
#include "dialogs/sign/sign_dialog.hpp"
#include "dialogs/signature/signature_unit.hpp"
#include "dialogs/signed_edit/signed_edit_prompt.hpp"
#include "dialogs/space_audit/space_audit_dialog.hpp"
#include "dialogs/split/split_dialog.hpp"
#include "dialogs/summarize/summarize_dialog.hpp"
#include "dialogs/updates/updates_dialog.hpp"
#include "panels/accessibility/accessibility_panel.hpp"
#include "panels/attachments/attachments_panel.hpp"
#include "panels/bookmarks/bookmarks_panel.hpp"
#include "panels/command_palette/command_palette.hpp"
#include "panels/comments/comments_panel.hpp"
#include "panels/compare/compare_panel.hpp"
#include "panels/compare_review/side_by_side_window.hpp"
#include "panels/compare_tint/compare_tint.hpp"
#include "panels/edit_properties/edit_properties_section.hpp"
#include "panels/fields/fields_panel.hpp"
#include "panels/layers/layers_panel.hpp"
#include "panels/main_menu/main_menu.hpp"
#include "panels/measure/measure_panel.hpp"
#include "panels/mode_bar/mode_bar.hpp"
#include "panels/nav_rail/nav_rail.hpp"
#include "panels/pages/pages_panel.hpp"
#include "panels/search/search_panel.hpp"
#include "panels/signatures/signatures_panel.hpp"
#include "panels/stamps/stamp_panel.hpp"
#include "panels/tab_strip/tab_strip.hpp"
#include "panels/tools_hub/tools_hub.hpp"
#include "tools/add_text/add_text_tool.hpp"
#include "tools/comments/comments_tool.hpp"
#include "tools/crop/crop_tool.hpp"
#include "tools/edit_text/edit_images_tool.hpp"
#include "tools/edit_text/edit_text_tool.hpp"
#include "tools/edit_text/object_selection_tool.hpp"
#include "tools/field_fill/field_fill_tool.hpp"
#include "tools/fill_sign/fill_sign_tool.hpp"
#include "tools/form_fields/form_fields_tool.hpp"
#include "tools/link/link_tool.hpp"
#include "tools/measure/measure_tool.hpp"
#include "tools/redact_mark/redact_mark_tool.hpp"
#include "tools/signature_place/signature_place_tool.hpp"
#include "tools/stamps/stamp_tool.hpp"
#include "tools/text_select/text_select_tool.hpp"
#include "tools/zoom_snap/zoom_snap_tool.hpp"
#include "views/combine/combine_unit.hpp"
#include "views/document/document_view.hpp"
#include "views/home/home_view.hpp"
#include "views/organise/organise_unit.hpp"
#include "workflows/accessibility/accessibility_workflow.hpp"
#include "workflows/actions/actions_workflow.hpp"
#include "workflows/closing/closing_workflow.hpp"
#include "workflows/combine/combine_workflow.hpp"
#include "workflows/create/create_workflow.hpp"
#include "workflows/data_files/data_files_workflow.hpp"
#include "workflows/detect_fields/detect_fields_workflow.hpp"
#include "workflows/export/export_workflow.hpp"
#include "workflows/insert_files/insert_files_workflow.hpp"
#include "workflows/ocr/ocr_workflow.hpp"
#include "workflows/open_save/open_save_workflow.hpp"
#include "workflows/optimize/optimize_workflow.hpp"
#include "workflows/print/print_workflow.hpp"
#include "workflows/recovery/recovery_workflow.hpp"
#include "workflows/session/session_workflow.hpp"
#include "workflows/windows/windows_workflow.hpp"

namespace vl::desktop {

// The shared pointers are locals and end with this function, so a unit that needs the object later
// has to keep a shared_ptr of its own. Each call makes fresh objects, so two registries filled
// here share none of them.
void register_units(Registry& registry) {
  // prompts
  const auto question = std::make_shared<CloseQuestion>();
  // The same question goes to ClosingWorkflow further down; given separate objects, the prompt and
  // the workflow could not see each other's changes.
  registry.add<SaveChangesPrompt>(question);
  registry.add<PasswordPrompt>();
  registry.add<CombineUnlockPrompt>();
  registry.add<LinkConfirmPrompt>();
  registry.add<SignedEditPrompt>();
  registry.add<OverwritePrompt>();
  // dialogs
  const auto offers = std::make_shared<RecoveryOffers>();
  // Three units hold these offers: this dialog, SessionWorkflow and RecoveryWorkflow.
  registry.add<RecoveryDialog>(offers);
  registry.add<LinkPropsDialog>();
  registry.add<CommentPropsDialog>();
  registry.add<PageBoxesDialog>();
  registry.add<DuplicateFieldDialog>();
  registry.add<RotateDialog>();
  registry.add<JsConsoleDialog>();
  registry.add<DocumentJsDialog>();
  registry.add<ExtractDialog>();
  registry.add<SplitDialog>();
  registry.add<NumberPagesDialog>();
  registry.add<ReplacePagesDialog>();
  registry.add<FieldPropsDialog>();
  registry.add<BulkFieldsDialog>();
  // Not to be confused with SignDialogUnit below: App's signature forwarders look for
  // "dialog.signature" and cast the result to this class.
  registry.add<SignatureDialog>();
  registry.add<PrintDialog>();
  registry.add<ShortcutsDialog>();
  registry.add<RevertDialog>();
  registry.add<SummarizeDialog>();
  registry.add<CreateStampDialog>();
  registry.add<CreateImagesDialog>();
  registry.add<PreferencesDialog>();
  registry.add<AboutDialog>();
  registry.add<UpdatesDialog>();
  // One comparison for four units: the dialog here and, among the panels, ComparePanel,
  // SideBySideWindow and CompareTint. A new unit that shows the comparison needs this pointer, not
  // a session of its own.
  const auto comparison = std::make_shared<compare_ui::CompareSession>();
  registry.add<CompareDialog>(comparison);
  registry.add<PropertiesDialog>();
  registry.add<ProtectDialog>();
  // the look every new redaction mark takes, shared by the tool and the marking dialogs
  const auto redaction = std::make_shared<redact_ui::RedactionProperties>();
  // The three dialogs that take the shared look are this one and the next two; RedactApplyDialog
  // is built without it. RedactMarkTool gets the same object in the tools group, so a look changed
  // in a dialog is there for the tool to read.
  registry.add<RedactPropsDialog>(redaction);
  registry.add<RedactPagesDialog>(redaction);
  registry.add<RedactSearchDialog>(redaction);
  registry.add<RedactApplyDialog>();
  registry.add<RemoveHiddenDialog>();
  registry.add<SanitizeDialog>();
  registry.add<MarksDialog>();
  registry.add<CertificateViewerDialog>();
  registry.add<SignDialogUnit>();
  registry.add<AltTextDialogUnit>();
  // the PDF Optimizer's choices, kept for the run and shown again by the Space Audit's OK
  const auto optimizer = std::make_shared<optimize_ui::OptimizerChoices>();
  // These choices go to the two dialogs only; OptimizeWorkflow is added without them, so it has to
  // get its settings some other way than its constructor.
  registry.add<OptimizerDialog>(optimizer);
  registry.add<SpaceAuditDialog>(optimizer);
  registry.add<PdfaDialog>();
  // the accessibility checker's options, last report and passes, shared by
  // its options dialog, its tab and its workflow
  const auto checker = std::make_shared<a11y_ui::Checker>();
  // The options dialog, AccessibilityWorkflow and AccessibilityPanel sit in three different
  // groups; a change to the type of this object touches all three constructors.
  registry.add<AccessibilityOptionsDialog>(checker);
  // the Recognize Text dialog's settings, kept for the run and read by both recognition jobs
  const auto recognition = std::make_shared<ocr_ui::OcrSettings>();
  // OcrWorkflow receives the same settings, so the workflow can read what the dialog stored
  // without a copy being passed between them.
  registry.add<RecognizeTextDialog>(recognition);
  registry.add<ActionWizardDialog>();
  registry.add<ExportDialog>();
  // workflows
  registry.add<CombineWorkflow>();
  registry.add<DetectFieldsWorkflow>();
  registry.add<InsertFilesWorkflow>();
  // Holds the same offers as the recovery dialog and workflow, although it is registered apart
  // from them.
  registry.add<SessionWorkflow>(offers);
  registry.add<OpenSaveWorkflow>();
  registry.add<WindowsWorkflow>();
  // The printers and the spooler are handed in from outside, so the workflow can be built with
  // others in their place. Both calls run here, during registration, and not at the first print.
  registry.add<PrintWorkflow>(print_ui::system_printers(), print_ui::system_spooler());
  // Pairs with SaveChangesPrompt through the question. App finds this unit as "workflow.closing"
  // for closing and quitting, so leaving it out would leave those forwarders without a target.
  registry.add<ClosingWorkflow>(question);
  // App reads the offered recoveries from this unit and asks it for new copies, under the id
  // "workflow.recovery".
  registry.add<RecoveryWorkflow>(offers);
  registry.add<DataFilesWorkflow>();
  registry.add<OptimizeWorkflow>();
  registry.add<AccessibilityWorkflow>(checker);
  registry.add<OcrWorkflow>(recognition);
  registry.add<ActionsWorkflow>();
  registry.add<ExportWorkflow>();
  registry.add<CreateWorkflow>();
  // on-page tools
  registry.add<MeasureTool>();
  // Needs no shared object, as it keeps its marquees and last snapshot itself. It also states its
  // own priority(), 15, rather than being given one here.
  registry.add<ZoomSnapTool>();
  registry.add<CropTool>();
  registry.add<SignaturePlaceTool>();
  registry.add<LinkTool>();
  // App::fill_text looks this one up as "tool.fill_sign", so the class registered here and the one
  // named there must stay the same.
  registry.add<FillSignTool>();
  registry.add<AddTextTool>();
  registry.add<EditTextTool>();
  registry.add<EditImagesTool>();
  registry.add<ObjectSelectionTool>();
  registry.add<FormFieldsTool>();
  registry.add<FieldFillTool>();
  registry.add<StampTool>();
  // The only on-page tool with a constructor argument: it takes the look that the redaction
  // dialogs were given above.
  registry.add<RedactMarkTool>(redaction);
  registry.add<CommentsTool>();
  registry.add<TextSelectTool>();
  // panels
  registry.add<ToolsHub>();
  registry.add<MeasurePanel>();
  registry.add<StampPanel>();
  registry.add<EditPropertiesSection>();
  // the Inspector's tabs, in the rail's order
  registry.add<CommentsPanel>();
  // In this run of tabs the position is what the user sees: moving BookmarksPanel above
  // CommentsPanel would swap the two in the rail.
  registry.add<BookmarksPanel>();
  registry.add<PagesPanel>();
  registry.add<FieldsPanel>();
  registry.add<LayersPanel>();
  registry.add<AttachmentsPanel>();
  registry.add<SignaturesPanel>();
  // Gets the checker made in the dialogs group, which is why that object has to exist before the
  // panels are added.
  registry.add<AccessibilityPanel>(checker);
  registry.add<SearchPanel>();
  // This and the next two take the session that CompareDialog was given, so all four look at one
  // comparison.
  registry.add<ComparePanel>(comparison);
  registry.add<SideBySideWindow>(comparison);
  registry.add<CompareTint>(comparison);
  registry.add<MainMenu>();
  registry.add<CommandPalette>();
  // bars, top to bottom, then the left edge
  registry.add<TabStrip>();
  // Keep a new bar in its visual place: one added between TabStrip and ModeBar belongs between
  // them on screen.
  registry.add<ModeBar>();
  registry.add<NavRail>();
  // centre views, in the order the centre picks the one that serves
  registry.add<OrganiseView>();
  // Comes ahead of DocumentView, so it is considered first when both could serve. HomeView stands
  // last and gets its turn only when the three before it do not serve; a view added after it would
  // come behind the home view.
  registry.add<CombineFilesView>();
  registry.add<DocumentView>();
  registry.add<HomeView>();
}

}  // namespace vl::desktop
