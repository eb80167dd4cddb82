// A recovery copy left by a window that died, whose bytes are the input
// after its first byte (which says whether the description calls the copy
// encrypted and names the file it came from). A headless window starts on
// that recovery folder: its prompt must offer the copy, and restoring it
// must either open it as a changed tab, or say why it couldn't, or ask for
// the copy's password and, when that is cancelled, offer the copy again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/core/app.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/recovery.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/password/password_prompt.hpp"
#include "fuzz/checks.hpp"
#include "scratch_home.hpp"
#include "workflows/recovery/recovery_workflow.hpp"

namespace {

using namespace vl;
namespace fs = std::filesystem;

using vl::fuzz::check;
using vl::fuzz::write_file;

// The key of a process that has ended: nobody holds its lock.
constexpr std::string_view kKey = "1700000000-999999-1";

// Requests answered and jobs ended; no frame is drawn, so no page is
// rendered on threads that would outlive the window.
void settle(desktop::App& app) { check(app.ctx().jobs().settle(10)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const desktop::fuzz::ScratchHome home;
  vl::fuzz::quiet_log();
  if (size < 1) return 0;
  const fs::path folder = home.path() / "Recovery";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  desktop::RecoveryMeta meta;
  meta.key = kKey;
  meta.name = "left behind.pdf";
  if ((data[0] & 2) != 0) meta.path = (home.path() / "left behind.pdf").string();
  meta.saved_at = 1700000000;
  meta.encrypted = (data[0] & 1) != 0;
  write_file(folder / (std::string(kKey) + ".json"), desktop::recovery_meta_json(meta));
  write_file(folder / (std::string(kKey) + ".pdf"),
             std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  desktop::App app{desktop::register_units};
  app.ctx().requests().ask(app.ctx(),
                           desktop::StartRecovery{std::make_shared<desktop::RecoveryFolder>(folder, ::getpid())});
  settle(app);
  const auto& offered = app.unit<desktop::RecoveryWorkflow>().offered();
  check(offered.size() == 1 && offered[0] == meta);
  check(app.dialog() == desktop::Dialog{desktop::DialogKind::Recovery});

  app.ctx().requests().ask(app.ctx(), desktop::RestoreRecoveries{{std::string(kKey)}});
  settle(app);
  auto& prompt = app.unit<desktop::PasswordPrompt>();
  if (app.documents().size() == 1) {
    check(app.engine().document(app.documents()[0].id)->changed());
  } else if (prompt.waiting(app.ctx())) {
    // Cancelled, the copy is offered again.
    check(app.documents().empty());
    prompt.answer(app.ctx(), std::nullopt);
    check(offered.size() == 1 && offered[0] == meta);
  } else {
    check(app.documents().empty());
    const auto& notice = app.ctx().notices().current();
    check(notice && !notice->text.empty());
  }
  return 0;
}
