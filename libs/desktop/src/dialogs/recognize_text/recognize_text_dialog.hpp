// "Recognize Text" (ocr.recognize): which pages of the active document,
// the document language, the output kind and the resolution the pages are
// read at; "Recognize text" asks for the run with these settings, which
// are kept for the whole run of the program. Without the recognition
// models the dialog says how to get them and offers no run.
#pragma once

#include <memory>

#include "desktop/core/unit.hpp"
#include "desktop/models/ocr_choices.hpp"

namespace vl::desktop {

class RecognizeTextDialog final : public DialogUnit {
 public:
  explicit RecognizeTextDialog(std::shared_ptr<ocr_ui::OcrSettings> settings) : settings_(std::move(settings)) {}
  std::string_view id() const override { return "dialog.recognize_text"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::RecognizeText; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;

 private:
  std::shared_ptr<ocr_ui::OcrSettings> settings_;
};

}  // namespace vl::desktop
