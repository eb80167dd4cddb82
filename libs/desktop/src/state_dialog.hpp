// A modal dialog that edits a state of its own until OK applies it: the
// Field Properties and Shared Field Properties dialogs.
#pragma once

#include <imgui.h>

#include <optional>

#include "desktop/core/dialog_host.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {

// Shown while the open dialog is `kind` and `state` holds something; without
// either, both are let go. Each frame `body` draws the dialog and answers
// its closing buttons. OK calls `apply`, which lets the state go when the
// change is made and leaves it (with its message) when it is refused;
// Cancel lets both go. The popup closes with its state.
template <class State, class Body, class Apply>
void draw_state_dialog(DialogHost& dialogs, DialogKind kind, const char* popup, std::optional<State>& state,
                       Body&& body, Apply&& apply) {
  const bool open = dialogs.is_open(kind);
  if (!open || !state) {
    if (open) dialogs.close();
    state.reset();
    return;
  }
  ImGui::OpenPopup(popup);
  if (!ImGui::BeginPopupModal(popup, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  const Widgets::ClosingButtons pressed = body(*state);
  if (pressed.primary) apply();
  if (pressed.cancel) {
    state.reset();
    dialogs.close();
  }
  if (!state) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

}  // namespace vl::desktop
