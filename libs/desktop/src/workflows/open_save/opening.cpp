// Opening files as tabs: PDFs as they are, pictures and text files as new
// one-page documents, protected files once the password prompt answered.
#include <filesystem>

#include "create/text.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/document_names.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/create_documents.hpp"
#include "desktop/open_file.hpp"
#include "desktop/recent.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/requests/view.hpp"
#include "desktop/requests/windows.hpp"
#include "engine/engine.hpp"
#include "engine/new_documents.hpp"
#include "open_save_workflow.hpp"

namespace vl::desktop {
namespace {

std::string display_name(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  return name.empty() ? path : name;
}

// A fixed message in the current language with the file's name and the
// error filled in.
std::string fill(std::string_view english, std::string_view name, std::string_view e) {
  return i18n::fill(i18n::tr(english), {{"name", name}, {"e", e}});
}

// What the password prompt answered for that file: it opens with the
// password; on Cancel it stays closed, and a recovery copy is offered again.
void answered_password(Ctx& ctx, const std::string& name, const std::optional<std::string>& path,
                       const engine::FileBytes& bytes, std::optional<RecoveryMeta> recovery,
                       std::optional<DiskStamp> stamp, std::optional<std::string> password) {
  if (!password) {
    if (recovery) ctx.requests().ask(ctx, OfferRecoveryAgain{std::move(*recovery)});
    return;
  }
  const auto opened =
      OpenSaveWorkflow::open_pdf_bytes(ctx, name, path, bytes, std::move(password), std::move(recovery), stamp);
  if (!opened.ok()) ctx.notices().show(fill("Couldn't open {name}: {e}", name, opened.error()));
}

}  // namespace

void OpenSaveWorkflow::open_file(Ctx& ctx, const std::string& path) {
  // One tab per file, however its path is spelled: a second tab of it would
  // save over the first one's edits.
  Tabs& tabs = ctx.tabs();
  for (std::size_t tab = 0; tab < tabs.views().size(); ++tab) {
    const engine::Document* document = ctx.engine().document(tabs.views()[tab].id);
    if (document && document->path() && same_file(*document->path(), path)) return tabs.activate(tab);
  }
  const std::string name = display_name(path);
  // Nor is a file held by another window of the program opened here: that
  // window brings its tab forward.
  bool elsewhere = false;
  ctx.requests().ask(ctx, ShowInAnotherWindow{path, [&elsewhere](bool shown) { elsewhere = shown; }});
  if (elsewhere) return ctx.notices().show(fill("{name} is open in another Vellarin window.", name, ""));
  auto read = read_stamped_document_file(path);
  if (!read.ok()) return ctx.notices().show(fill("Couldn't read {name}: {e}", name, read.error()));
  // An office file is no PDF to parse: the user is told what to do instead.
  const engine::FileBytes& bytes = read.value().bytes;
  if (!create::input_kind(name, bytes ? base::ByteSpan(*bytes) : base::ByteSpan())) {
    if (const std::optional<std::string> refused = create_ui::unconvertible(name)) return ctx.notices().show(*refused);
  }
  const auto opened = open_contents(ctx, name, path, std::move(read.value().bytes), read.value().stamp);
  if (!opened.ok()) ctx.notices().show(fill("Couldn't open {name}: {e}", name, opened.error()));
}

void OpenSaveWorkflow::reload(Ctx& ctx, engine::DocumentId id) {
  const std::optional<std::size_t> index = ctx.tabs().index_of(id);
  const engine::Document* document = ctx.engine().document(id);
  if (!index || !document || !document->path() || document->changed()) return;
  const std::string path = document->path()->string();
  const std::string name = display_name(path);
  const std::uint64_t page = ctx.tabs().views()[*index].canvas.current_page;
  auto read = read_stamped_document_file(path);
  if (!read.ok()) return ctx.notices().show(fill("Couldn't read {name}: {e}", name, read.error()));
  auto opened = ctx.engine().open(name, *document->path(), read.value().bytes, document->password());
  if (!opened.ok()) return ctx.notices().show(fill("Couldn't open {name}: {e}", name, opened.error().message()));
  ctx.requests().ask(ctx, AddTab{opened.value(), std::nullopt});
  ctx.requests().ask(ctx, CloseTab{*index});
  Tabs& tabs = ctx.tabs();
  const std::optional<std::size_t> added = tabs.index_of(opened.value());
  if (!added) return;
  tabs.move(*added, *index);
  DocView& view = tabs.views()[*index];
  on_disk_of(view).stamp = read.value().stamp;
  ctx.requests().ask(ctx, GoToPage{page});
}

base::Status<std::string> OpenSaveWorkflow::open_contents(Ctx& ctx, std::string name, std::optional<std::string> path,
                                                          engine::FileBytes bytes, std::optional<DiskStamp> stamp) {
  const auto kind = create::input_kind(name, bytes ? base::ByteSpan(*bytes) : base::ByteSpan());
  if (!kind || *kind == create::InputKind::Pdf) {
    return open_pdf_bytes(ctx, std::move(name), std::move(path), bytes, {}, std::nullopt, stamp);
  }
  // A picture or a text becomes a new document of its own, unsaved: its
  // file is no PDF to save over.
  auto converted = engine::convert_to_pdf(ctx.engine(), name, std::move(bytes));
  if (!converted.ok()) return base::err(converted.error().message());
  auto opened = ctx.engine().open_bytes(converted_name(name), converted.value().bytes);
  if (!opened.ok()) return base::err(opened.error().message());
  ctx.requests().ask(ctx, AddTab{opened.value(), std::nullopt});
  return base::ok_status<std::string>();
}

base::Status<std::string> OpenSaveWorkflow::open_pdf_bytes(Ctx& ctx, std::string name, std::optional<std::string> path,
                                                           engine::FileBytes bytes, std::optional<std::string> password,
                                                           std::optional<RecoveryMeta> recovery,
                                                           std::optional<DiskStamp> stamp) {
  std::optional<std::filesystem::path> file;
  if (path) file = std::filesystem::path(*path);
  auto opened = ctx.engine().open(name, file, bytes, password);
  if (!opened.ok()) {
    const std::string message = opened.error().message();
    if (message == "the document is protected by a password" || message == "the password is incorrect") {
      std::optional<std::string> error;
      // In English: the prompt translates it as it shows it.
      if (message == "the password is incorrect") error = std::string("Incorrect password. Try again.");
      ctx.requests().ask(
          ctx, AskPassword{name, std::move(error),
                           [name, path, bytes, recovery, stamp](Ctx& answered_in, std::optional<std::string> typed) {
                             answered_password(answered_in, name, path, bytes, recovery, stamp, std::move(typed));
                           }});
      return base::ok_status<std::string>();
    }
    return base::err(message);
  }
  ctx.requests().ask(ctx, DropPasswordPrompt{});
  const engine::Document* document = ctx.engine().document(opened.value());
  if (!document) return base::err(std::string("the document could not be opened"));
  if (path && !recovery) {
    Settings& settings = ctx.settings();
    remember_recent(settings.recent, settings.recent_limit,
                    RecentFile{name, *path, document->view().pages.size(), bytes ? bytes->size() : 0});
  }
  ctx.requests().ask(ctx, AddTab{opened.value(), std::move(recovery)});
  if (DocView* view = ctx.tabs().find(opened.value()); view && stamp) on_disk_of(*view).stamp = stamp;
  return base::ok_status<std::string>();
}

}  // namespace vl::desktop
