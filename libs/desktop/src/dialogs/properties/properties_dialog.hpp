// Document Properties: what the program knows about the active document in
// five tabs, with its Title, Author, Subject, Keywords and initial view
// edited until OK writes them as one undo step. The buttons that leave the
// dialog for another action (protecting, removing security, opening a
// saved revision) first write what was typed, as OK does.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "desktop/core/unit.hpp"
#include "property_edits.hpp"

namespace vl::desktop {

// What a button of the dialog asked for beside writing the edits: a
// command to run next ("protect.password", "protect.remove") or a saved
// revision to open.
struct PropertiesFollowUp {
  std::optional<std::string> command;
  std::optional<std::uint64_t> revision;
};

class PropertiesDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.properties"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Properties; }
  DialogFrame frame() const override { return {"properties_dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  void cancelled(Ctx&) override { close(); }
  void document_closed(engine::DocumentId document) override;
  std::size_t documents_kept() const override { return buffers_ ? 1 : 0; }
  // What is being edited; none while the dialog is closed.
  const std::optional<dialogs::PropertyBuffers>& buffers() const { return buffers_; }

 private:
  void close();
  void open_revision(Ctx& ctx, engine::DocumentId document, std::uint64_t revision);

  std::optional<dialogs::PropertyBuffers> buffers_;
  std::string language_;  // the Language field's text
  std::optional<PropertiesFollowUp> follow_up_;
  PropertiesPage page_ = PropertiesPage::Description;
  // Each tab's rows' height in the last frame it showed.
  std::array<float, 5> heights_{};
};

}  // namespace vl::desktop
