// Saving a tab's document, the way every save of the program goes: to its
// own file, or to a file the user names first (save as, and documents that
// never had a file). The bytes are read back before the file is replaced.
#include <cstdlib>

#include "desktop/core/app.hpp"
#include "desktop/i18n.hpp"
#include "engine/save_file.hpp"
#include "file_picker.hpp"
#include "platform/staging.hpp"

namespace vl::desktop {
namespace {

// Where a document that never had a file is proposed to go.
std::filesystem::path home_folder() {
  const char* home = std::getenv("HOME");
  // An unset and an empty HOME both fall through to the current folder; the error_code overload
  // gives an empty path on failure instead of throwing.
  if (home && *home) return home;
  std::error_code error;
  return std::filesystem::current_path(error);
}

}  // namespace

bool App::save_document(std::size_t index, bool save_as) { return save_document_then(index, save_as, std::nullopt); }

// Returns true only when the document was written during this call. If a path has to be chosen
// first, the result is false and save_to finishes the work later. then travels with the request on
// that route alone; after a direct save the caller has just the result to go by.
bool App::save_document_then(std::size_t index, bool save_as, std::optional<ClosePrompt> then) {
  if (index >= tabs_.views().size()) return false;
  tabs_.activate(index);
  // The id is carried onwards rather than the index, which can come to mean another tab while the
  // user is choosing a file.
  const engine::DocumentId id = tabs_.views()[index].id;
  const engine::Document* document = engine_.document(id);
  if (!document) return false;
  if (save_as || !document->path()) {
    ask_save_path(SaveRequest{id, std::move(then), std::nullopt, std::nullopt},
                  proposed_folder(*document) / files::save_as_name(document->name()));
    return false;
  }
  return save_doc(id, *document->path());
}

std::filesystem::path App::proposed_folder(const engine::Document& document) {
  return document.path() ? document.path()->parent_path() : home_folder();
}

bool App::save_doc(engine::DocumentId id, const std::filesystem::path& path) {
  // Looked up again because the answer to the file choice arrives later, when the document may be
  // gone.
  if (!engine_.document(id)) {
    set_notice(std::string(i18n::tr("The document was closed before it could be saved.")));
    return false;
  }
  const std::string name = path.filename().string();
  // Appended to the loaded bytes, so signatures stay valid.
  if (auto saved = engine::save_to_file(engine_, id, path, engine::SaveMode::Incremental); !saved.ok()) {
    set_notice(i18n::fill(i18n::tr("Couldn't save {name}: {e}"), {{"name", name}, {"e", saved.error().message()}}));
    return false;
  }
  // Reached only after a successful save, so a failed one leaves the recovery copy alone.
  requests_.ask(ctx_, ForgetRecoveryCopy{id});
  set_notice(i18n::fill(i18n::tr("Saved {name}"), {{"name", name}}));
  return true;
}

void App::ask_save_path(SaveRequest request, std::filesystem::path proposed) {
  // This and asked are read before the choose call, whose arguments are evaluated in no fixed
  // order: the callback's capture moves request away and could do so before the other arguments
  // are built.
  const bool csv = request.measurements_csv.has_value();
  const SaveAsk asked{request.doc};
  pickers_.choose({{platform::file_dialog::Kind::Save,
                    std::string(i18n::tr("Save as")),
                    {csv ? picker::kCsvFilter : picker::kPdfFilter},
                    std::move(proposed)},
                   {"save_request", "File", csv ? "CSV" : "PDF", "Save", 420, nullptr, nullptr},
                   std::nullopt,
                   nullptr,
                   asked,
                   true},
                  [this, request = std::move(request)](Ctx&, std::vector<std::filesystem::path> paths) {
                    // Takes the first path, so the callback relies on being given at least one.
                    save_to(request, paths.front());
                  });
}

void App::save_print_pdf(base::ByteSpan bytes, const std::filesystem::path& path) {
  const auto written = platform::staging::replace_file(path, bytes, platform::staging::NameForm::Desktop);
  if (!written.ok()) return set_notice(i18n::fill(i18n::tr("Could not save: {e}"), {{"e", written.error().message}}));
  set_notice(i18n::fill(i18n::tr("Saved the print-ready PDF to {path}"), {{"path", path.string()}}));
}

void App::save_to(const SaveRequest& request, const std::filesystem::path& path) {
  // Ready-made bytes come first: a request with a print PDF or measurements writes those and never
  // reaches the document save or the pending close.
  if (request.print_pdf) return save_print_pdf(*request.print_pdf, path);
  if (request.measurements_csv) return save_measurements_csv(*request.measurements_csv, path);
  // A failed save ends here, so the close is not continued and the notice set by save_doc tells
  // the user why.
  if (!save_doc(request.doc, path) || !request.then) return;
  // Finds the tab's present index by id, since tabs may have moved during the choice. If the tab
  // is gone, nothing is asked.
  for (std::size_t tab = 0; tab < tabs_.views().size(); ++tab) {
    if (tabs_.views()[tab].id == request.doc) {
      requests_.ask(ctx_, ContinueClose{tab, *request.then});
      return;
    }
  }
}

}  // namespace vl::desktop
