// A whole application's opening, saving and file choices, reached through
// the open-and-save workflow and the pickers the way the window and the
// control channel reach them.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/core/app.hpp"
#include "desktop/result_files.hpp"
#include "workflows/open_save/open_save_workflow.hpp"

namespace vl::desktop::test {

inline void open_file(App& app, const std::string& path) { OpenSaveWorkflow::open_file(app.ctx(), path); }

inline base::Status<std::string> open_pdf_bytes(App& app, std::string name, std::optional<std::string> path,
                                                engine::FileBytes bytes, std::optional<std::string> password,
                                                std::optional<RecoveryMeta> recovery = std::nullopt) {
  return OpenSaveWorkflow::open_pdf_bytes(app.ctx(), std::move(name), std::move(path), std::move(bytes),
                                          std::move(password), std::move(recovery));
}

// The document the open save dialog is for; none without one.
inline std::optional<engine::DocumentId> save_request(const App& app) {
  const SaveChoice* asked = app.ctx().pickers().asking<SaveChoice>();
  return asked ? std::optional(asked->document) : std::nullopt;
}
// The path the save dialog proposes, or what was typed over it.
inline const std::string& save_request_path(const App& app) { return app.ctx().pickers().typed<SaveChoice>(); }

inline std::optional<FilePurpose> file_request(const App& app) {
  const FilePurpose* asked = app.ctx().pickers().asking<FilePurpose>();
  return asked ? std::optional(*asked) : std::nullopt;
}

inline const FolderRequest* folder_request(const App& app) {
  const auto* asked = app.ctx().pickers().asking<std::shared_ptr<const FolderRequest>>();
  return asked ? asked->get() : nullptr;
}

// The file chosen for the first open choice about a T, or none for Cancel.
template <class T>
void answer_choice(App& app, const std::optional<std::filesystem::path>& path) {
  std::vector<std::filesystem::path> paths;
  if (path) paths.push_back(*path);
  app.ctx().pickers().answer<T>(app.ctx(), std::move(paths));
}

}  // namespace vl::desktop::test
