// What the opening and saving workflow answers: file dialogs, files and bytes
// opened as tabs, saving before a close.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/pickers.hpp"
#include "desktop/file_choice.hpp"
#include "desktop/recovery.hpp"
#include "desktop/requests/close_prompt.hpp"
#include "engine/file_bytes.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

class Ctx;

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

// The file dialog for the purpose, with its title and file types, and the
// files chosen read and handed on by purpose: each opened as a tab, their
// pages inserted or replacing pages, or added to the combine list
// ("Couldn't read {name}: {e}" drops the whole choice).
struct PickFiles {
  static constexpr std::string_view kName = "PickFiles";
  FilePurpose purpose = FilePurpose::Open;
  bool several = false;
};

// A file opened as a new active tab, or the tab that shows it already made
// active (one tab per file, whichever path leads to it); "Couldn't read
// {name}: {e}" or "Couldn't open {name}: {e}" as the notice when it cannot
// be.
struct OpenFile {
  static constexpr std::string_view kName = "OpenFile";
  std::string path;
};

// A tab's document was written to path and is that file's now (saved,
// saved as, signed): the tab takes the file's stamp anew, and another tab
// of that file closes, or, with changes of its own, says its file changed.
struct DocumentWritten {
  static constexpr std::string_view kName = "DocumentWritten";
  engine::DocumentId document = 0;
  std::filesystem::path path;
};

// The document's file read again in place of the tab's document, which
// has no changes of its own (another program changed the file); at the
// start of the next frame, the tab keeping its place and page.
struct ReloadDocument {
  static constexpr std::string_view kName = "ReloadDocument";
  engine::DocumentId document = 0;
};

// Bytes from inside a document (an attachment) opened as a new active tab
// without a file, through the password prompt when they are protected;
// "Couldn't open {name}: {e}" as the notice when they cannot be.
struct OpenDocumentBytes {
  static constexpr std::string_view kName = "OpenDocumentBytes";
  std::string name;
  engine::FileBytes bytes;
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

// The tab's document saved before the close goes on: at once to its file,
// or once a file is chosen for it (ContinueClose then); a failed save ends
// the closing.
struct SaveThenClose {
  static constexpr std::string_view kName = "SaveThenClose";
  std::size_t index = 0;
  ClosePrompt then;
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

// The file choice whose pages go into the active document at `position`
// (none: after the acted-on pages); "Open a document first" without one.
struct PickFilesToInsert {
  static constexpr std::string_view kName = "PickFilesToInsert";
  std::optional<std::uint64_t> position;
};

}  // namespace vl::desktop
