// The application's side of crash-recovery copies: the timer that writes
// them, restoring and discarding what the last run left, and removing a
// document's copy when it is closed.
#include <imgui.h>

#include <algorithm>

#include "base/log.hpp"
#include "desktop/app.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop {
namespace {

constexpr const char* kLogTarget = "vellarin";

}  // namespace

void App::start_recovery(std::shared_ptr<RecoveryFolder> folder) {
  recovery_ = std::move(folder);
  offered_ = recovery_ ? recovery_->scan() : std::vector<RecoveryMeta>();
  if (!offered_.empty()) dialogs_.open(Dialog{DialogKind::Recovery});
}

void App::run_recovery_timer(double now) {
  if (!recovery_ || !settings_.autosave_enabled) {
    next_recovery_at_.reset();
    return;
  }
  const double interval = 60.0 * std::clamp<std::uint32_t>(settings_.autosave_minutes, 1, 99);
  if (!next_recovery_at_) next_recovery_at_ = now + interval;
  if (now >= *next_recovery_at_) {
    write_recovery_copies();
    next_recovery_at_ = now + interval;
  }
  // An idle window wakes for the next copy.
  if (context_) context_->request_repaint_after(*next_recovery_at_ - now);
}

void App::write_recovery_copies() {
  if (!recovery_) return;
  for (const engine::RecoverySnapshot& snapshot : engine_.recovery_snapshots()) {
    auto [entry, added] = recovery_keys_.try_emplace(snapshot.id);
    if (added) entry->second = new_recovery_key(unix_now(), recovery_->pid(), snapshot.id);
    RecoveryMeta meta;
    meta.key = entry->second;
    meta.name = snapshot.name;
    if (snapshot.path) meta.path = snapshot.path->string();
    meta.saved_at = unix_now();
    meta.encrypted = snapshot.encrypted;
    const base::ByteSpan bytes = snapshot.bytes ? base::ByteSpan(*snapshot.bytes) : base::ByteSpan();
    // The session counts as copied at this change either way, so a failing
    // folder is tried again only after the next change.
    if (auto written = recovery_->write_copy(meta, bytes); !written.ok()) {
      VL_LOG(Warn, kLogTarget, "autosave failed: " << written.error());
    }
  }
}

void App::restore_recoveries(const std::vector<std::string>& keys) {
  if (!recovery_) return;
  for (const std::string& key : keys) {
    const auto found =
        std::find_if(offered_.begin(), offered_.end(), [&key](const RecoveryMeta& meta) { return meta.key == key; });
    if (found == offered_.end()) continue;
    RecoveryMeta meta = std::move(*found);
    offered_.erase(found);
    auto bytes = recovery_->read_copy(meta.key);
    if (!bytes.ok()) {
      set_notice(i18n::fill(i18n::tr("Couldn't recover {name}: {e}"), {{"name", meta.name}, {"e", bytes.error()}}));
      continue;
    }
    const std::string name = meta.name;
    if (auto opened = open_pdf_bytes(name, std::nullopt, std::move(bytes).value(), std::nullopt, std::move(meta));
        !opened.ok()) {
      set_notice(i18n::fill(i18n::tr("Couldn't recover {name}: {e}"), {{"name", name}, {"e", opened.error()}}));
    }
  }
  if (offered_.empty() && dialogs_.is_open(DialogKind::Recovery)) dialogs_.close();
}

void App::discard_recoveries(const std::vector<std::string>& keys) {
  if (!recovery_) return;
  for (const std::string& key : keys) {
    const auto found =
        std::find_if(offered_.begin(), offered_.end(), [&key](const RecoveryMeta& meta) { return meta.key == key; });
    if (found == offered_.end()) continue;
    recovery_->remove_copy(key);
    offered_.erase(found);
  }
  if (offered_.empty() && dialogs_.is_open(DialogKind::Recovery)) dialogs_.close();
}

void App::forget_recovery_copy(engine::DocumentId id) {
  const auto found = recovery_keys_.find(id);
  if (found == recovery_keys_.end()) return;
  if (recovery_) recovery_->remove_copy(found->second);
  recovery_keys_.erase(found);
}

void App::forget_all_recovery_copies_if_saved() {
  const auto documents = engine_.documents();
  if (std::any_of(documents.begin(), documents.end(), [](const engine::Document* d) { return d->changed(); })) return;
  while (!recovery_keys_.empty()) forget_recovery_copy(recovery_keys_.begin()->first);
}

void App::draw_recovery_dialog() {
  if (!dialogs_.is_open(DialogKind::Recovery)) return;
  ImGui::OpenPopup("Recover documents");
  if (!ImGui::BeginPopupModal("Recover documents", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  widgets_.label(i18n::tr("Vellarin closed without saving these documents:"));
  for (const RecoveryMeta& meta : offered_) widgets_.label(meta.name);
  std::vector<std::string> keys;
  for (const RecoveryMeta& meta : offered_) keys.push_back(meta.key);
  const bool restore = widgets_.button(i18n::tr("Restore"));
  ImGui::SameLine();
  const bool discard = widgets_.button(i18n::tr("Discard"));
  ImGui::SameLine();
  const bool later = widgets_.button(i18n::tr("Later"));
  ImGui::EndPopup();
  if (restore) restore_recoveries(keys);
  if (discard) discard_recoveries(keys);
  if (later) dialogs_.close();
}

}  // namespace vl::desktop
