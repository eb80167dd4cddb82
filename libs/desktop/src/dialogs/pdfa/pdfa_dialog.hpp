// "PDF/A" (standards.pdfa): what the active document declares about PDF/A
// and its output intents, the level to aim at, the findings of the last
// check, and Verify and Save as PDF/A. Saving converts the document as one
// undo step and offers the converted file as a copy; a document with
// findings the program can't fix is refused before anything changes, so no
// copy ever claims a conformance it lacks. The level starts as the one the
// document declares (PDF/A-2b when it declares none the dialog offers);
// the findings belong to the document the dialog was opened over.
#pragma once

#include <optional>

#include "desktop/core/unit.hpp"
#include "pdfa_pieces.hpp"

namespace vl::desktop {

class PdfaDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.pdfa"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::PdfA; }
  DialogFrame frame() const override { return {"dialog"}; }
  bool ready(const Ctx& ctx) const override;
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  void document_closed(engine::DocumentId document) override;
  std::size_t documents_kept() const override { return document_ ? 1 : 0; }

  preflight::PdfaLevel level() const { return level_; }
  const std::optional<standards_ui::Findings>& findings() const { return findings_; }

 private:
  // A fresh start over the active document: its declarations read, the
  // level they name chosen, no findings yet.
  void open_over_active(Ctx& ctx);
  // The findings for the chosen level replace the stored ones.
  void check(Ctx& ctx);
  // Conversion, then the save dialog for the copy.
  void save_as_pdfa(Ctx& ctx);

  preflight::PdfaLevel level_ = preflight::PdfaLevel::Pdfa2b;
  std::optional<engine::DocumentId> document_;
  std::optional<preflight::Conformance> declared_;
  std::optional<standards_ui::Findings> findings_;
  std::optional<standards_ui::Action> requested_;
  bool close_ = false;
};

}  // namespace vl::desktop
