// Opening files as tabs; choosing the files to open, insert, replace pages
// with or combine; the image files tools ask for, with each purpose's
// follow-up; saving documents, and the save dialog for files made from
// them; and bytes a tool prepared written to the file chosen for them.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "desktop/core/on_disk.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/unit.hpp"
#include "desktop/requests/files.hpp"

namespace vl::desktop {

using ImageFollowUp = std::function<void(Ctx&, const std::filesystem::path& file, const ImageRequestData& data)>;

class OpenSaveWorkflow final : public Unit {
 public:
  std::string_view id() const override { return "workflow.open_save"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // The follow-ups of chosen images, a reload asked for, and a look at the
  // file of a tab that shows anew (another tab, or the window again).
  void upkeep(Ctx& ctx) override;
  // Asks for an image file for the purpose; its follow-up runs after the
  // frame the file was chosen in, never on Cancel.
  void choose_image(Ctx& ctx, ChooseImage request);
  void set_follow_up(ImagePurpose purpose, ImageFollowUp follow_up) { follow_ups_[purpose] = std::move(follow_up); }
  // Activates the tab of the file when one shows it (the same file on
  // disk, whichever path leads there), else reads and opens it as a new
  // active tab; failures become the notice ("Couldn't read {name}: {e}",
  // "Couldn't open {name}: {e}").
  static void open_file(Ctx& ctx, const std::string& path);
  // The tab's file read again as a new document in its place, at its page;
  // not for a document with changes of its own.
  static void reload(Ctx& ctx, engine::DocumentId id);
  // Pictures and text files open as new one-document PDFs, the rest as
  // PDF files; a PDF read from its file keeps the file's stamp on its tab.
  static base::Status<std::string> open_contents(Ctx& ctx, std::string name, std::optional<std::string> path,
                                                 engine::FileBytes bytes,
                                                 std::optional<DiskStamp> stamp = std::nullopt);
  // Success also when the file needs a password (the prompt then shows).
  // A recovery copy is opened with its description, so it goes on being
  // kept under its key.
  static base::Status<std::string> open_pdf_bytes(Ctx& ctx, std::string name, std::optional<std::string> path,
                                                  engine::FileBytes bytes, std::optional<std::string> password,
                                                  std::optional<RecoveryMeta> recovery,
                                                  std::optional<DiskStamp> stamp = std::nullopt);
  // The file dialog for the purpose with its file types; Insert and
  // ReplacePages stamp the active document, so an answer for a document
  // closed or changed meanwhile is dropped with a notice.
  static void pick_files_for(Ctx& ctx, FilePurpose purpose, bool several, Chosen then);
  // Chosen so, and the files read and handed on by purpose.
  static void pick_files(Ctx& ctx, FilePurpose purpose, bool several);
  // "Open a document first" without one; else the chosen files go in at
  // position (none: after the acted-on pages).
  static void pick_files_to_insert(Ctx& ctx, std::optional<std::uint64_t> position);
  static void use_chosen_paths(Ctx& ctx, FilePurpose purpose, const std::vector<std::filesystem::path>& paths);
  // Writes the tab's document over its own file and removes its recovery
  // copy; "Saved {name}" or "Couldn't save {name}: {e}". Save as, and a
  // document without a file, ask for the file first (a SaveChoice). A large
  // document is written on a worker (the job "save"). A close that waited
  // (then) goes on once the document is written. Whether it was written in
  // this call.
  // Gets the document's tab ready for a whole-document step: it becomes the
  // active tab, when one shows it.
  static void focus_document(Ctx& ctx, engine::DocumentId id);
  static bool save_document(Ctx& ctx, std::size_t index, bool save_as, std::optional<ClosePrompt> then = std::nullopt);
  static void choose_save_file(Ctx& ctx, ChooseSaveFile asked);
  // The document was written to path and is that file's now: its tab's
  // stamp is taken anew, and another tab of the file closes (or, with
  // changes of its own, says its file changed).
  static void note_written(Ctx& ctx, engine::DocumentId id, const std::filesystem::path& path);
  // "Saved {name}" or "Couldn't save: {e}".
  static void save_bytes(Ctx& ctx, base::ByteSpan bytes, const std::filesystem::path& path);

 private:
  struct ChosenImage {
    ImagePurpose purpose;
    ImageRequestData data;
    std::function<void(Ctx&, const std::filesystem::path&)> then;
    std::optional<engine::DocumentId> document;  // active when it was asked
    std::filesystem::path file;
  };
  void look_at_shown_file(Ctx& ctx);

  std::map<ImagePurpose, ImageFollowUp> follow_ups_;
  std::vector<ChosenImage> chosen_;  // this frame's
  std::vector<ChosenImage> due_;     // the frame before's
  std::optional<engine::DocumentId> reload_;
  std::optional<engine::DocumentId> shown_;  // the active tab's at the last look
};

}  // namespace vl::desktop
