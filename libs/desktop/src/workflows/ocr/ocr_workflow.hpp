// Text recognition: the active document's pages (asked with
// StartRecognition by the Recognize Text dialog) read on the vellarin-ocr
// worker over a copy of the document, with progress and Cancel, the words
// added as one undo step "Recognize text" unless the document changed
// meanwhile; and chosen files (ocr.recognize_batch) read on the
// vellarin-ocr-files worker into searchable copies in a chosen folder.
// A worker that fails part way ends with "Text recognition stopped
// unexpectedly" (the files job with what it finished), so the next run
// can start.
#pragma once

#include <functional>
#include <memory>

#include "desktop/core/unit.hpp"
#include "desktop/models/ocr_choices.hpp"

namespace vl::desktop {

// What the jobs call to read pages; the engine's, unless a test puts in
// its own.
struct OcrRunners {
  std::function<engine::ocr::OcrResult(const engine::ocr::OcrJob&, const engine::ocr::SharedEngine&,
                                       const base::Progress&)>
      pages = [](const engine::ocr::OcrJob& job, const engine::ocr::SharedEngine& engine,
                 const base::Progress& progress) { return engine::ocr::recognize_job(job, engine, progress); };
  std::function<base::Result<engine::ocr::FileOcr, std::string>(
      std::string, engine::FileBytes, const engine::ocr::OcrOptions&, const engine::ocr::SharedEngine&)>
      file = [](std::string name, engine::FileBytes bytes, const engine::ocr::OcrOptions& options,
                const engine::ocr::SharedEngine& engine) {
        return engine::ocr::recognize_file(std::move(name), std::move(bytes), options, engine);
      };
};

// What the file and folder choices of ocr.recognize_batch are for.
struct OcrFilesChoice {};
struct OcrFolderChoice {};

class OcrWorkflow final : public Unit {
 public:
  explicit OcrWorkflow(std::shared_ptr<ocr_ui::OcrSettings> settings, OcrRunners runners = {})
      : settings_(std::move(settings)), runners_(std::make_shared<OcrRunners>(std::move(runners))) {}
  std::string_view id() const override { return "workflow.ocr"; }
  void attach(CommandTable& commands, Requests& requests) override;

 private:
  std::shared_ptr<ocr_ui::OcrSettings> settings_;
  std::shared_ptr<const OcrRunners> runners_;
};

}  // namespace vl::desktop
