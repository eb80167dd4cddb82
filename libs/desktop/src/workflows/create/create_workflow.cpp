/*
 * Makes new PDFs out of images, clipboard content, blank pages or mixed files, and puts each into
 * a tab. Commands start the work; those that need files go through the picker first, and chosen
 * images take a further step through a dialog whose answer comes back as a CreateFromImages
 * request. Most paths end in open_created, which takes the engine's result unchecked and reports
 * its error or adds the tab. Joining several files goes through the tabs' open_result instead,
 * because it also has a message to show.
 */
#include "create_workflow.hpp"

#include <imgui.h>

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/utf8.hpp"
#include "clipboard.hpp"
#include "core/file_filters.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/create_documents.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/open_file.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/requests/create.hpp"
#include "desktop/requests/dialogs.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using Made = base::Result<engine::FileBytes, engine::EngineError>;

// File names on disk need not be valid UTF-8, so this form is for showing; files are read through
// the path itself.
std::string display_name(const fs::path& path) { return base::utf8::lossy(path.string()); }

// A file that cannot be read ends the attempt with these words, as they
// stand (not translated).
std::string read_error_text(const fs::path& path, const std::string& error) {
  return "Couldn't read " + display_name(path) + ": " + error;
}

void cannot_create(Ctx& ctx, const std::string& why) {
  ctx.notices().notify("Couldn't create a PDF: {e}", {{"e", why}});
}

// The made document as the new active tab, unsaved and without a file.
void open_created(Ctx& ctx, std::string name, Made made) {
  // Callers pass the engine's result straight in, so a failed making is reported here and no tab
  // is added.
  if (!made.ok()) return cannot_create(ctx, made.error().message());
  auto opened = ctx.engine().open_bytes(std::move(name), std::move(made).value());
  if (!opened.ok()) return cannot_create(ctx, opened.error().message());
  if (!ctx.engine().document(opened.value())) return cannot_create(ctx, "the new document could not be opened");
  ctx.requests().ask(ctx, AddTab{opened.value(), std::nullopt});
}

// All or nothing: the first file that cannot be read ends the attempt before the engine is asked
// for anything. An empty choice does nothing and says nothing.
void create_from_images(Ctx& ctx, const CreateFromImages& asked) {
  if (asked.files.empty()) return;
  std::vector<engine::DocumentInput> images;
  for (const fs::path& file : asked.files) {
    auto bytes = read_document_file(file.string());
    if (!bytes.ok()) return ctx.notices().show(read_error_text(file, bytes.error()));
    images.push_back({base::utf8::lossy(file.filename().string()), std::move(bytes).value(), std::nullopt});
  }
  open_created(ctx, create_ui::images_document_name(asked.files), ctx.engine().create_from_images(images, asked.dpi));
}

void create_from_clipboard(Ctx& ctx) {
  // ImGui's clipboard call needs a current context, and it may return null; both cases count as no
  // text, and an image can still be found.
  const char* text = ImGui::GetCurrentContext() ? ImGui::GetClipboardText() : nullptr;
  create_ui::ClipboardRead read = create_ui::read_clipboard(text ? std::string_view(text) : std::string_view());
  // An image that was found but refused ends the attempt even when there is text as well. A PNG
  // whose header gives a width of 0, for example, is reported here and the text is not used
  // instead.
  if (read.image_error) return cannot_create(ctx, *read.image_error);
  if (!read.content) {
    if (read.images_unavailable) {
      return ctx.notices().notify("The clipboard has no text; images on the clipboard need xclip", {});
    }
    return ctx.notices().notify("The clipboard has no image or text", {});
  }
  // No word about xclip is needed on this path, since images_unavailable is set only when xclip
  // was not found, and then there is no image.
  if (auto* image = std::get_if<create_ui::ClipboardImage>(&*read.content)) {
    const engine::DocumentInput input[] = {{"Clipboard.png", image->png, std::nullopt}};
    return open_created(ctx, "Clipboard.pdf", ctx.engine().create_from_image_bytes(input));
  }
  open_created(ctx, "Clipboard.pdf",
               ctx.engine().create_from_bytes("Clipboard", std::get<create_ui::ClipboardText>(*read.content).text));
  // Said after the new tab opened, so that it is what the notice line shows.
  if (read.images_unavailable) ctx.notices().notify("Only the clipboard's text was taken: images need xclip", {});
}

// At most the first kMaxCombinedFiles, each made into a PDF where it can
// be, then joined in order.
void create_from_files(Ctx& ctx, std::vector<fs::path> paths) {
  // Counted before the list is cut, so the closing message gets the number of files chosen and not
  // just the number tried.
  const std::size_t given = paths.size();
  if (paths.size() > create_ui::kMaxCombinedFiles) paths.resize(create_ui::kMaxCombinedFiles);
  std::vector<engine::DocumentInput> parts;
  std::vector<std::string> left_out;
  for (const fs::path& path : paths) {
    auto bytes = read_document_file(path.string());
    // An unreadable file ends the whole attempt and drops the parts made so far, unlike one that
    // was read but cannot be converted, which is skipped below.
    if (!bytes.ok()) return ctx.notices().show(read_error_text(path, bytes.error()));
    const std::string name = base::utf8::lossy(path.filename().string());
    auto converted = engine::convert_to_pdf(ctx.engine(), name, std::move(bytes).value());
    if (!converted.ok()) {
      // If the second of a.png, b.xyz and c.txt cannot be converted, two parts are joined,
      // left_out holds b.xyz and given is 3.
      left_out.push_back(name);
      continue;
    }
    parts.push_back({create_ui::document_stem(name), std::move(converted.value().bytes), std::nullopt});
  }
  // Also reached when no paths were given, as the loop then adds nothing.
  if (parts.empty()) {
    return ctx.notices().notify("None of those files can be made into a PDF; use PDFs, images or .txt files", {});
  }
  auto combined = ctx.engine().merge_inputs(parts, {});
  if (!combined.ok()) return cannot_create(ctx, combined.error().message());
  // Taken before the result is opened, to tell below whether a tab was really added.
  const std::size_t tabs = ctx.tabs().views().size();
  ctx.tabs().open_result(ctx, "Combined.pdf", std::move(combined).value().bytes,
                         create_ui::combined_message(parts.size(), left_out, given));
  // The new document opens on its pages, ready to be put in order.
  DocView* view = ctx.tabs().active_view();
  // With 2 tabs before and 3 now, the active view is the new document. With still 2, it is one
  // that was open already, and its page view must stay as it was.
  if (view && ctx.tabs().views().size() > tabs) organise_of(*view).shown = true;
}

// The filters must not be empty: the first one's name becomes the typed prompt's hint, copied out
// before the list is moved into the request. The title is translated here, so callers pass the
// untranslated text.
void pick(Ctx& ctx, std::string_view title, std::vector<FileFilter> filters, Chosen then) {
  std::string hint = filters.front().name;
  ctx.pickers().choose({.kind = PickerKind::OpenMany,
                        .title = std::string(i18n::tr(title)),
                        .filters = std::move(filters),
                        .typed = {"file_request", "File", std::move(hint), "Choose", 420, nullptr, nullptr},
                        .about = FilePurpose::CreatePdf},
                       std::move(then));
}

}  // namespace

void CreateWorkflow::attach(CommandTable& commands, Requests& requests) {
  // Nothing is made yet when the images are chosen: the paths go to the dialog. The picker's
  // callback uses the context it is handed and captures none from the command.
  commands.add("create.images", {[](Ctx& ctx) {
                                   pick(ctx, "Choose images", {images_filter()},
                                        [](Ctx& chosen_in, std::vector<fs::path> paths) {
                                          chosen_in.requests().ask(chosen_in, OpenCreateImages{std::move(paths)});
                                        });
                                 },
                                 nullptr});
  commands.add("create.clipboard", {[](Ctx& ctx) { create_from_clipboard(ctx); }, nullptr});
  // One US Letter page.
  commands.add("create.blank",
               {[](Ctx& ctx) { open_created(ctx, "Untitled.pdf", ctx.engine().create_blank(612, 792, 1)); }, nullptr});
  // No dialog comes between here: the files are converted and joined as soon as they are chosen,
  // in the order the picker gives them.
  commands.add("create.multiple", {[](Ctx& ctx) {
                                     pick(ctx, "Choose files", file_filters(FilePurpose::CreatePdf),
                                          [](Ctx& chosen_in, std::vector<fs::path> paths) {
                                            create_from_files(chosen_in, std::move(paths));
                                          });
                                   },
                                   nullptr});
  requests.answer<CreateFromImages>([](Ctx& ctx, CreateFromImages asked) { create_from_images(ctx, asked); });
  requests.expect<OpenCreateImages>();
  requests.expect<AddTab>();
}

}  // namespace vl::desktop
