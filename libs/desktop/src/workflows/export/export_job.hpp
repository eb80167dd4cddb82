// The export worker's body: the chosen pages drawn one at a time and each
// written as soon as it is made, the text of the pages as one file, or the
// images they draw, each once; every file written into the folder under a
// name nothing there has yet (" (2)" and on), never over a file. Returns
// the text the user is shown, for every outcome, naming the folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/jobs.hpp"
#include "desktop/enumerations.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/export_choices.hpp"
#include "engine/rendering.hpp"

namespace vl::desktop::export_ui {

struct ExportJob {
  engine::ExportSnapshot snapshot;  // what is drawn: the document as it is now
  std::string name;                 // the document's display name
  std::optional<std::string> password;
  std::vector<std::uint64_t> pages;  // 0-based, in order
  std::string base;                  // what the files are named after
  ExportKind kind = ExportKind::Image;
  ExportOptions options;
  std::filesystem::path folder;
  const i18n::Catalog* catalog = nullptr;  // the UI's when the job started; null: English
};

// Runs the job: `written` counts the files made so far (read if the worker
// dies), progress counts pages done of the chosen ones, and a stop asked
// ends the export between pages or files. `after_file` is called after
// each file is written.
std::string run_export(const ExportJob& job, JobProgress& progress, std::atomic<std::uint64_t>& written,
                       const std::function<void()>& after_file = {});

}  // namespace vl::desktop::export_ui
