// Remove hidden information: each kind of hidden information with how much
// of it the active document holds ("None found" when none, which cannot be
// ticked); Remove takes the ticked kinds out as one undo step.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "desktop/core/unit.hpp"
#include "redact/sanitize.hpp"

namespace vl::desktop {

class RemoveHiddenDialog final : public DialogUnit {
 public:
  struct Row {
    std::uint64_t count = 0;
    redact::SanitizeCategory category = redact::SanitizeCategory::Metadata;
    bool checked = false;  // starts ticked exactly when there is some
  };

  std::string_view id() const override { return "dialog.remove_hidden"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::RemoveHidden; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  std::vector<Row>& rows() { return rows_; }

 private:
  std::vector<Row> rows_;
};

// The rows of a fresh inventory, in the categories' order.
std::vector<RemoveHiddenDialog::Row> hidden_rows(const std::vector<redact::sanitize::CategoryCount>& counts);
// Whether Remove may be pressed: a ticked row with something in it.
bool can_remove(const std::vector<RemoveHiddenDialog::Row>& rows);

}  // namespace vl::desktop
