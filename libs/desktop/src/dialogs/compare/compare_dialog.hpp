// The Compare Files dialog: the older version chosen among the other open
// tabs or opened from a file, compared with the active document on a worker by the engine's
// word and page-image comparison; the result fills the Inspector's Compare
// tab, tints the changes on the pages and says how many were found.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/unit.hpp"
#include "desktop/models/compare_state.hpp"

namespace vl::desktop {

class CompareDialog final : public DialogUnit {
 public:
  explicit CompareDialog(std::shared_ptr<compare_ui::CompareSession> session) : session_(std::move(session)) {}
  std::string_view id() const override { return "dialog.compare"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::CompareFiles; }
  DialogFrame frame() const override { return {"compare_files"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  // After "Open a file…": the file chosen opens as a tab, the active tab
  // stays, and the dialog comes back with that file as the older one.
  void cancelled(Ctx& ctx) override;
  void document_closed(engine::DocumentId document) override;

  struct Candidate {
    engine::DocumentId id = 0;
    std::string name;
  };
  // The open tabs other than the active one that the engine still has,
  // in tab order.
  static std::vector<Candidate> candidates(const Ctx& ctx);
  // The choice kept while its document is among the candidates, else the
  // first candidate, else none.
  static std::optional<engine::DocumentId> repaired(std::optional<engine::DocumentId> chosen,
                                                    const std::vector<Candidate>& candidates);

 private:
  std::shared_ptr<compare_ui::CompareSession> session_;
  bool pick_file_ = false;
};

}  // namespace vl::desktop
