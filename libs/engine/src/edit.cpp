#include "engine/edit.hpp"

#include "base/overloaded.hpp"

namespace vl::engine {
std::string Edit::label() const {
  return std::visit(base::Overloaded{
                        [](const ProtectWithPassword&) { return std::string("Protect with password"); },
                        [](const RemoveSecurity&) { return std::string("Remove security"); },
                        [](const Batch& b) { return b.label; },
                    },
                    value_);
}

EditScope Edit::scope() const {
  const Batch* batch = std::get_if<Batch>(&value_);
  if (!batch) return EditScope::Document;
  if (batch->edits.empty()) return EditScope::Document;
  const EditScope first = batch->edits.front().scope();
  for (const Edit& e : batch->edits) {
    if (e.scope() != first) return EditScope::Document;
  }
  return first;
}

base::Status<EngineError> Edit::required_permission(const crypt::Permissions& perms) const {
  return std::visit(base::Overloaded{
                        [&](const Batch& b) -> base::Status<EngineError> {
                          for (const Edit& e : b.edits) VL_CHECK(e.required_permission(perms));
                          return base::ok_status<EngineError>();
                        },
                        [&](const auto&) -> base::Status<EngineError> {
                          // Protecting and removing security both change it.
                          if (has_full_access(perms)) return base::ok_status<EngineError>();
                          return base::err(EngineError(EngineError::NotPermitted{"changing security"}));
                        },
                    },
                    value_);
}

std::optional<Passwords> Edit::password_change() const {
  return std::visit(base::Overloaded{
                        [](const ProtectWithPassword& p) -> std::optional<Passwords> {
                          return Passwords{p.settings.open_password, p.settings.open_password};
                        },
                        [](const RemoveSecurity&) -> std::optional<Passwords> { return Passwords{}; },
                        [](const Batch& b) {
                          std::optional<Passwords> last;
                          for (const Edit& e : b.edits) {
                            if (auto change = e.password_change()) last = std::move(change);
                          }
                          return last;
                        },
                    },
                    value_);
}

}  // namespace vl::engine
