// Typed asks between the program's pieces: one piece answers a request
// type, any other asks it, and neither knows the other. A second answerer
// is refused; a type that is asked for and has no answerer is listed by
// unanswered(), which the start-up check reads.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/rect.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/file_choice.hpp"
#include "desktop/models/close_prompt.hpp"
#include "desktop/models/export_choices.hpp"
#include "desktop/recovery.hpp"
#include "desktop/settings.hpp"
#include "engine/actions.hpp"
#include "engine/file_bytes.hpp"
#include "engine/new_documents.hpp"
#include "engine/session.hpp"
#include "optimize/options.hpp"
#include "print/spool.hpp"
#include "redact/sanitize.hpp"

namespace vl::desktop {

class Ctx;

// The link dialog for a new link over `area` of the active document's
// page, or for its link `existing` (the index in the page's Annots).
struct OpenLinkDialog {
  static constexpr std::string_view kName = "OpenLinkDialog";
  std::uint64_t page = 0;
  std::optional<cos::Rect> area;
  std::optional<std::uint64_t> existing;
};

// The Comment Properties dialog for that comment (page, index in the
// page's Annots) of the active document.
struct OpenCommentProperties {
  static constexpr std::string_view kName = "OpenCommentProperties";
  std::uint64_t page = 0;
  std::uint64_t index = 0;
};

// Who asks for an address to be opened: something in a document, or the
// update check for a newer release's page.
enum class LinkSource : std::uint8_t { Link, Button, Script, UpdateCheck };

// An address a document asks to open: only web and e-mail addresses wait
// for the user's yes in the link prompt, others become a notice. One
// arriving while another waits is dropped.
struct ConfirmAddress {
  static constexpr std::string_view kName = "ConfirmAddress";
  std::string address;
  LinkSource source = LinkSource::Link;
};
// Opens an accepted address with the system; the message when it cannot.
using LinkOpener = std::function<base::Status<std::string>(const std::string& address)>;

// An edit that would break signatures of the document, waiting for the
// user's yes in the signed-edit prompt before it is applied; revision is
// the document's when it was asked. One arriving while another waits is
// dropped.
struct ConfirmSignedEdit {
  static constexpr std::string_view kName = "ConfirmSignedEdit";
  engine::DocumentId document = 0;
  std::uint64_t revision = 0;
  engine::Edit edit;
  std::vector<engine::BrokenSignature> broken;
};

// A protected file's password asked for in the password prompt, with the
// error of the last try; `answered` gets what was typed, or none for
// Cancel. It replaces a prompt waiting already.
struct AskPassword {
  static constexpr std::string_view kName = "AskPassword";
  std::string name;
  std::optional<std::string> error;
  std::function<void(Ctx&, std::optional<std::string>)> answered;
};
// A waiting password prompt closed unanswered (another document opened).
struct DropPasswordPrompt {
  static constexpr std::string_view kName = "DropPasswordPrompt";
};

// What an image file is asked for; each purpose has its own follow-up.
enum class ImagePurpose : std::uint8_t { Place, FieldIcon, ReplaceImage, ReplaceCanvasImage };
// What the follow-up gets beside the chosen file: the push-button field's
// name, or the two indices of the image object to replace.
struct ImageRequestData {
  std::string field;
  std::array<std::uint64_t, 2> object{};
};
// An image file asked for on behalf of a tool, in a dialog titled for the
// purpose ("Choose an image", "Select Icon", "Replace image"); the
// purpose's follow-up gets it, never on Cancel nor for a document closed
// meanwhile.
struct ChooseImage {
  static constexpr std::string_view kName = "ChooseImage";
  ImagePurpose purpose = ImagePurpose::Place;
  ImageRequestData data;
  // The asker's own follow-up, in place of the purpose's.
  std::function<void(Ctx&, const std::filesystem::path& file)> then = nullptr;
};

// Set Page Boxes over the active document (the crop tool's double-click).
struct OpenPageBoxes {
  static constexpr std::string_view kName = "OpenPageBoxes";
};

// Set Alternate Text over the active document's tagged figures (its
// command, and the accessibility results' fix for figures without it).
struct OpenAltText {
  static constexpr std::string_view kName = "OpenAltText";
};

// The Duplicate field dialog for that field of the active document (the
// form tool's field menu).
struct OpenDuplicateField {
  static constexpr std::string_view kName = "OpenDuplicateField";
  std::string field;
};

// The combine list's chosen pages joined into "Combined.pdf" in the
// background; `combined` runs on the UI thread once it is made, before its
// tab opens (the list is emptied then). A failure keeps the list.
struct CombineFiles {
  static constexpr std::string_view kName = "CombineFiles";
  std::vector<engine::DocumentInput> inputs;
  std::vector<std::string> keys;
  std::vector<std::optional<std::string>> passwords;
  std::size_t files = 0;  // different files among the inputs
  std::function<void(Ctx&)> combined;
};

// The system's printers listed in the background for the Print dialog;
// `listed` gets them, none when the listing failed.
struct ListPrinters {
  static constexpr std::string_view kName = "ListPrinters";
  std::function<void(Ctx&, std::optional<std::vector<print::Printer>>)> listed;
};

// The printer driver's own options listed in the background; `listed`
// gets them, empty when the printer offers none or cannot be asked.
struct ListPrinterOptions {
  static constexpr std::string_view kName = "ListPrinterOptions";
  std::string printer;
  std::function<void(Ctx&, std::vector<print::PrinterOption>)> listed;
};

// A print-ready PDF to the printer, spooled in the background; the notice
// says how it went.
struct SpoolPrint {
  static constexpr std::string_view kName = "SpoolPrint";
  std::string printer;
  base::ByteVec pdf;
  print::PrintJob job;
};

// A document's print-ready PDF written where the user chooses, the save
// dialog proposing that file name beside the document's file.
struct SavePrintPdf {
  static constexpr std::string_view kName = "SavePrintPdf";
  engine::DocumentId document = 0;
  base::ByteVec pdf;
  std::filesystem::path proposed;
};

// Files' pages inserted into the active document where its organise state
// says (the insert position, else after the acted-on pages), one undo step
// each, and then selected.
struct InsertFiles {
  static constexpr std::string_view kName = "InsertFiles";
  std::vector<PreparedFile> files;
};

// Files dropped on the window at frame time `now`: the organise grid that
// shows takes all of them; `rest` gets them when none takes them.
struct DropFiles {
  static constexpr std::string_view kName = "DropFiles";
  std::vector<std::string> paths;
  double now = 0;
  std::function<void(Ctx&, std::vector<std::string>)> rest;
};
// Dropped files nothing else took: the combine view takes them while it
// shows (a folder with the PDFs in it and below it); `rest` gets them
// otherwise.
struct DropOnCombine {
  static constexpr std::string_view kName = "DropOnCombine";
  std::vector<std::string> paths;
  std::function<void(Ctx&, std::vector<std::string>)> rest;
};

// Quitting: the documents open now are the session the next start
// reopens, kept until the quit is confirmed or cancelled (ForgetSession).
struct RememberSession {
  static constexpr std::string_view kName = "RememberSession";
};
struct ForgetSession {
  static constexpr std::string_view kName = "ForgetSession";
};

// The settings about to be stored take the last session (while reopening
// it is on and the one read at start-up was reopened).
struct StoreSession {
  static constexpr std::string_view kName = "StoreSession";
  bool quit_confirmed = false;
};
// The settings are being saved: the closing workflow, which knows whether a
// quit was confirmed, has the last session stored with them.
struct SaveSession {
  static constexpr std::string_view kName = "SaveSession";
};

// With reopen_last_session on: the documents of the last run opened, each
// at its page, except the files given to this start, those a recovery copy
// holds and those gone or open already.
struct ReopenSession {
  static constexpr std::string_view kName = "ReopenSession";
  std::vector<std::string> given;
};

// A file the user picked by its path (a recent file): its tab made active
// when it is open, else opened.
struct OpenPath {
  static constexpr std::string_view kName = "OpenPath";
  std::string path;
};

// The main menu's entries (File, Edit, Pages, View, Help) drawn where the
// window's bar has room for them; compact, one "Menu" button holds them.
struct ShowMainMenu {
  static constexpr std::string_view kName = "ShowMainMenu";
  bool compact = false;
};

// A file chosen for a new custom stamp: refused with its notice when it is
// too large or there is no room left, else the Create Custom Stamp dialog
// opens for it.
struct StartCustomStamp {
  static constexpr std::string_view kName = "StartCustomStamp";
  std::string file;
  engine::FileBytes data;
};

// The Tools panel shown on the page of that tool of the tool hub (a tool
// picked in the command palette, a measuring command).
struct ShowTool {
  static constexpr std::string_view kName = "ShowTool";
  std::string tool;
};

// The properties of the selected added image or text, or of new text
// while text is being added, drawn by the Edit properties section when no
// paragraph is being edited; `drew` is called when a section was drawn.
struct DrawAddedContentProperties {
  static constexpr std::string_view kName = "DrawAddedContentProperties";
  std::function<void()> drew;
};
// The Edit image section of the page image the text editing tool picked,
// drawn by the Edit properties section when no paragraph is being edited;
// `drew` is called when it was drawn.
struct DrawPageImageProperties {
  static constexpr std::string_view kName = "DrawPageImageProperties";
  std::function<void()> drew;
};

// Whether the form tool edits the fields now (outlined, picked by clicks)
// rather than showing the form as people filling it in see it; `read`
// gets it.
struct ReadFormMode {
  static constexpr std::string_view kName = "ReadFormMode";
  std::function<void(bool editing)> read;
};

// The active document's measurements saved as CSV (the measuring panel's
// button and "measure.export").
struct ExportMeasurements {
  static constexpr std::string_view kName = "ExportMeasurements";
};

// The Replace pages dialog over the active document's acted-on pages, with
// the chosen file's pages ("Couldn't use {name}: {e}" when it has none).
struct OpenReplacePages {
  static constexpr std::string_view kName = "OpenReplacePages";
  PreparedFile file;
};

// The properties dialog of that field of the active document, for one of
// its widgets (the form tool's double click or field menu).
struct OpenFieldProperties {
  static constexpr std::string_view kName = "OpenFieldProperties";
  std::string name;
  std::uint64_t widget = 0;
};

// Command + A on the active tab: every widget of the current page while
// the form tool picks fields, else what select_all gives.
struct SelectAll {
  static constexpr std::string_view kName = "SelectAll";
};

// Shared Field Properties for these fields of the active document (the
// form tool's field menu with several picked).
struct OpenSharedFieldProperties {
  static constexpr std::string_view kName = "OpenSharedFieldProperties";
  std::vector<std::string> names;
};

// The signature dialog for the signature or the initials, with a new mark
// from the author name, or with the saved value when asked and there is one.
struct OpenSignatureDialog {
  static constexpr std::string_view kName = "OpenSignatureDialog";
  bool initials = false;
  bool from_saved = false;
};

// The Sign dialog over the active document: a visible signature at the
// placement (page, PDF rectangle x0 y0 x1 y1), into the named unsigned
// signature field, or an invisible one; a certification at that DocMDP
// level when one is given.
struct OpenDigitalSign {
  static constexpr std::string_view kName = "OpenDigitalSign";
  std::optional<std::uint64_t> page;
  std::array<double, 4> rect{};
  std::optional<std::string> field;
  std::optional<std::uint8_t> certify;
};

// A comment tool made current other than by its command: its group's
// button on the quick tool strip shows it.
struct ShowCommentTool {
  static constexpr std::string_view kName = "ShowCommentTool";
  CommentTool tool = CommentTool::Note;
};

// The placing tool of the saved signature or initials as the current tool.
struct UseSignatureTool {
  static constexpr std::string_view kName = "UseSignatureTool";
  bool initials = false;
};

// The file dialog for the purpose, with its title and file types, and the
// files chosen read and handed on by purpose: each opened as a tab, their
// pages inserted or replacing pages, or added to the combine list
// ("Couldn't read {name}: {e}" drops the whole choice).
struct PickFiles {
  static constexpr std::string_view kName = "PickFiles";
  FilePurpose purpose = FilePurpose::Open;
  bool several = false;
};

// A document the engine opened, as the new active tab in the view its
// file asks for; a recovery copy goes on being kept under its key.
struct AddTab {
  static constexpr std::string_view kName = "AddTab";
  engine::DocumentId document = 0;
  std::optional<RecoveryMeta> recovery;
};

// A file opened as a new active tab; "Couldn't read {name}: {e}" or
// "Couldn't open {name}: {e}" as the notice when it cannot be.
struct OpenFile {
  static constexpr std::string_view kName = "OpenFile";
  std::string path;
};

// Bytes from inside a document (an attachment) opened as a new active tab
// without a file, through the password prompt when they are protected;
// "Couldn't open {name}: {e}" as the notice when they cannot be.
struct OpenDocumentBytes {
  static constexpr std::string_view kName = "OpenDocumentBytes";
  std::string name;
  engine::FileBytes bytes;
};

// Files checked and appended to the combine list, those that cannot be
// used with "Couldn't add {name}: {e}"; the view opens either way.
struct AddToCombine {
  static constexpr std::string_view kName = "AddToCombine";
  std::vector<std::pair<std::string, engine::FileBytes>> files;
};

// The file dialog for the purpose, with its title and file types; what
// follows the files chosen.
struct ChooseFiles {
  static constexpr std::string_view kName = "ChooseFiles";
  FilePurpose purpose = FilePurpose::Open;
  bool several = false;
  Chosen then;
};

// The save dialog for a file made from the document (its print-ready PDF,
// its measurements, an attachment), proposing `name` beside the document's
// file, else in the home folder; it waits for a file choice open before
// it. No filters: the dialog lists every file. `chosen` gets the file,
// never on Cancel.
struct ChooseSaveFile {
  static constexpr std::string_view kName = "ChooseSaveFile";
  engine::DocumentId document = 0;
  std::string name;
  std::vector<FileFilter> filters;
  std::function<void(Ctx&, const std::filesystem::path&)> chosen;
};

// The window's close button or ui.quit: with unsaved documents the
// save-changes prompt asks about each first.
struct RequestQuit {
  static constexpr std::string_view kName = "RequestQuit";
};

// The save-changes prompt's answer for the close it asked about.
struct AnswerClose {
  static constexpr std::string_view kName = "AnswerClose";
  CloseChoice choice = CloseChoice::Cancel;
};

// A tab's close button: with unsaved changes the save-changes prompt asks
// first.
struct CloseTabAsking {
  static constexpr std::string_view kName = "CloseTabAsking";
  std::size_t index = 0;
};

// The tab goes, whatever its changes (the closing workflow asked first).
struct CloseTab {
  static constexpr std::string_view kName = "CloseTab";
  std::size_t index = 0;
};

// The tab's document saved before the close goes on: at once to its file,
// or once a file is chosen for it (ContinueClose then); a failed save ends
// the closing.
struct SaveThenClose {
  static constexpr std::string_view kName = "SaveThenClose";
  std::size_t index = 0;
  ClosePrompt then;
};
struct ContinueClose {
  static constexpr std::string_view kName = "ContinueClose";
  std::size_t index = 0;
  ClosePrompt prompt;
};

// Crash-recovery copies: the folder taken at start-up and its copies
// offered; the copy a restored document goes on being kept under; an
// offered copy whose password was not given offered again; a document's
// copy removed once it is saved; every copy removed once nothing is left
// unsaved; the timer started over after the interval changed.
struct StartRecovery {
  static constexpr std::string_view kName = "StartRecovery";
  std::shared_ptr<RecoveryFolder> folder;
};
struct KeepRecoveryCopy {
  static constexpr std::string_view kName = "KeepRecoveryCopy";
  engine::DocumentId doc = 0;
  std::string key;
};
struct OfferRecoveryAgain {
  static constexpr std::string_view kName = "OfferRecoveryAgain";
  RecoveryMeta meta;
};
struct ForgetRecoveryCopy {
  static constexpr std::string_view kName = "ForgetRecoveryCopy";
  engine::DocumentId doc = 0;
};
struct ForgetRecoveryCopiesIfSaved {
  static constexpr std::string_view kName = "ForgetRecoveryCopiesIfSaved";
};
struct RestartAutosaveTimer {
  static constexpr std::string_view kName = "RestartAutosaveTimer";
};
// Content removed for good (redactions applied, a document sanitized):
// the document's copy, which still holds what was removed, deleted and a
// new one written at once.
struct RefreshRecoveryCopy {
  static constexpr std::string_view kName = "RefreshRecoveryCopy";
  engine::DocumentId doc = 0;
};

// The Recovery dialog's answer: the offered copies of these keys opened as
// tabs, or removed.
struct RestoreRecoveries {
  static constexpr std::string_view kName = "RestoreRecoveries";
  std::vector<std::string> keys;
};
struct DiscardRecoveries {
  static constexpr std::string_view kName = "DiscardRecoveries";
  std::vector<std::string> keys;
};

// A recovery copy's bytes opened as a new active tab without a path, kept
// under its description (a protected one through the password prompt);
// `failed` gets the reason it could not be opened.
struct OpenRecoveryCopy {
  static constexpr std::string_view kName = "OpenRecoveryCopy";
  RecoveryMeta meta;
  engine::FileBytes bytes;
  std::function<void(Ctx&, const std::string& error)> failed;
};

// The active tab's page action carried out once its pages or its organise
// grid are drawn (copy, cut, paste, extract, split, save, insert), as the
// grid's bar says.
struct RunPageRequest {
  static constexpr std::string_view kName = "RunPageRequest";
};

// The file choice whose pages go into the active document at `position`
// (none: after the acted-on pages); "Open a document first" without one.
struct PickFilesToInsert {
  static constexpr std::string_view kName = "PickFilesToInsert";
  std::optional<std::uint64_t> position;
};

// A smaller copy of the active document made on the optimisation worker
// with these settings, then offered for saving; from_dialog: the PDF
// Optimizer's run (its copy is always offered, named "optimized").
struct StartOptimize {
  static constexpr std::string_view kName = "StartOptimize";
  bool from_dialog = false;
  optimize::OptimizeOptions options = optimize::OptimizeOptions::defaults();
  std::vector<redact::SanitizeCategory> discard;
};

// Text recognition of the active document with the Recognize Text
// dialog's settings, on its worker, as one undo step.
struct StartRecognition {
  static constexpr std::string_view kName = "StartRecognition";
};

// A batch action run over copies of PDF files: the files and the results
// folder are asked for, then the action runs on the vellarin-action worker,
// its progress and report as the notice. Refused while one runs.
struct RunAction {
  static constexpr std::string_view kName = "RunAction";
  engine::actions::Action action;
};

// The active document's pages, their text or the images they draw,
// written into a folder the user then chooses, on the export worker.
struct StartExport {
  static constexpr std::string_view kName = "StartExport";
  ExportKind kind = ExportKind::Image;
  export_ui::ExportOptions options;
};

// The Create PDF from images dialog for these image files, in the order
// chosen; an empty list opens nothing.
struct OpenCreateImages {
  static constexpr std::string_view kName = "OpenCreateImages";
  std::vector<std::filesystem::path> files;
};

// One new document from the image files, in order, at that resolution
// (none: each image's own), opened as a new unsaved tab.
struct CreateFromImages {
  static constexpr std::string_view kName = "CreateFromImages";
  std::vector<std::filesystem::path> files;
  std::optional<double> dpi;
};

// A setting changed by a control of the window, through the same checks
// and effects as ui.set and --name value give that name; `done` gets the
// outcome (the refusal leaves the setting as it was).
struct ChangeSetting {
  static constexpr std::string_view kName = "ChangeSetting";
  std::string name;
  std::string value;
  std::function<void(const base::Status<std::string>&)> done;
};

class Requests {
 public:
  // R names itself with `static constexpr std::string_view kName`.
  template <class R>
  bool answer(std::function<void(Ctx&, R)> handler) {
    const auto [at, added] = answerers_.try_emplace(typeid(R), Answerer{std::string(R::kName), nullptr});
    if (!added) {
      refused_.push_back(std::string(R::kName) + ": answered twice");
      return false;
    }
    at->second.run = [handler = std::move(handler)](Ctx& ctx, std::any& request) {
      handler(ctx, std::move(*std::any_cast<R>(&request)));
    };
    return true;
  }
  // Declares that something asks R, so that a missing answerer shows.
  template <class R>
  void expect() {
    expected_.try_emplace(typeid(R), std::string(R::kName));
  }
  // Runs the answerer now; false when there is none.
  template <class R>
  bool ask(Ctx& ctx, R request) {
    const auto found = answerers_.find(typeid(R));
    if (found == answerers_.end()) return false;
    std::any held(std::move(request));
    found->second.run(ctx, held);
    return true;
  }
  // The names of the expected types without an answerer.
  std::vector<std::string> unanswered() const;
  const std::vector<std::string>& refused() const { return refused_; }

 private:
  struct Answerer {
    std::string name;
    std::function<void(Ctx&, std::any&)> run;
  };
  std::map<std::type_index, Answerer> answerers_;
  std::map<std::type_index, std::string> expected_;
  std::vector<std::string> refused_;
};

}  // namespace vl::desktop
