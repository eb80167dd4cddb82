// The File menu's exchanges that write or read one file: form data and
// comments out to a data file and back in, the values of many filled files
// merged into one spreadsheet, and the document as an office file, a web
// page or PostScript. Office and PostScript files and the merge are made
// on a worker; every file is written where the user says.
#pragma once

#include "desktop/core/unit.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

// What the data file dialogs are for (the import's file, the files to
// merge); tests answer them through it.
struct DataFileChoice {
  engine::DocumentId document = 0;  // 0: the merge, which needs none
};

class DataFilesWorkflow final : public Unit {
 public:
  std::string_view id() const override { return "workflow.data_files"; }
  void attach(CommandTable& commands, Requests& requests) override;
};

}  // namespace vl::desktop
