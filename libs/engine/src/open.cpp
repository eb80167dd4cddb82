// Opening bytes into a new session: the file layer's parse for editing and
// the viewing reader's for the panels and the canvas.
#include <cstdlib>
#include <limits>

#include "base/read_only_bytes.hpp"
#include "crypt/security_handler.hpp"
#include "detail/failure.hpp"
#include "detail/save_dates.hpp"
#include "engine/engine.hpp"
#include "engine/rendering.hpp"
#include "engine/text.hpp"
#include "engine/xfa_scripts.hpp"
#include "engine/xfa_values.hpp"
#include "script_runner.hpp"
#include "xfa/form.hpp"

namespace vl::engine {
namespace {

using render::inspect::OpenError;

// The three outcomes of the file layer's parse; none ends the opening.
struct FileLayerParse {
  std::optional<cos::Document> document;
  std::string failure;  // the not-editable reason when there is no document
};

FileLayerParse parse_for_editing(const FileBytes& bytes, const std::optional<std::string>& password,
                                 std::uint64_t decode_limit) {
  auto parsed = detail::capture_failure([&] { return cos::Document::load_with_limit(bytes, password, decode_limit); });
  if (!parsed.ok()) return {std::nullopt, "the document structure could not be read for editing"};
  if (!parsed->ok()) return {std::nullopt, parsed->error().fmt()};
  return {std::move(*parsed).value(), {}};
}

// An opened XFA form whose fields took values from its data: the changed
// document written as an update and read back, both reads.
struct XfaReread {
  FileBytes bytes;
  FileLayerParse file_layer;
  render::inspect::OpenedView view;
};

base::Result<XfaReread, std::string> read_back(const cos::Document& changed, const cos::SaveOptions& options,
                                               const std::optional<std::string>& view_password,
                                               const std::optional<std::string>& password, std::uint64_t decode_limit) {
  auto saved = changed.save_incremental(detail::with_metadata_dates(options, changed));
  if (!saved.ok()) return base::err(saved.error().fmt());
  FileBytes bytes = std::make_shared<const base::ReadOnlyBytes>(std::move(saved->bytes));
  FileLayerParse file_layer = parse_for_editing(bytes, password, decode_limit);
  if (!file_layer.document) return base::err(std::move(file_layer.failure));
  auto view = render::inspect::open_view(bytes, view_password, &*file_layer.document, false);
  if (!view.ok()) return base::err(view.error().message());
  return XfaReread{std::move(bytes), std::move(file_layer), std::move(view).value()};
}

// A form that waits for a layout (dynamic, never laid out by this program)
// has no fields of its own yet to fill.
bool takes_xfa_values(const render::inspect::OpenedDocument& view, const cos::Document& document) {
  return view.xfa && (!*view.xfa || ::vl::xfa::pdf::stored_layout_info(document));
}

// A dynamic form this program has not laid out yet.
bool waits_for_layout(const render::inspect::OpenedDocument& view, const cos::Document& document) {
  return view.xfa && *view.xfa && !::vl::xfa::pdf::stored_layout_info(document);
}

}  // namespace

base::Result<DocumentId, OpenError> Engine::open(std::string name, std::optional<std::filesystem::path> path,
                                                 FileBytes bytes, std::optional<std::string> password,
                                                 std::uint64_t decode_limit) {
  auto loaded = detail::capture_failure(
      [&] { return load(std::move(name), std::move(path), std::move(bytes), std::move(password), decode_limit); });
  if (!loaded.ok()) {
    return base::err(OpenError(OpenError::Unreadable{"reading it failed unexpectedly (" + loaded.error() + ")"}));
  }
  return std::move(loaded).value();
}

base::Result<DocumentId, OpenError> Engine::open_bytes(std::string name, FileBytes bytes,
                                                       std::optional<std::string> password) {
  VL_TRY(const DocumentId id, open(std::move(name), std::nullopt, std::move(bytes), std::move(password)));
  Document* session = document_mut(id).value();
  session->saved_state_.reset();
  session->revision_ = 1;
  return id;
}

base::Result<DocumentId, OpenError> Engine::load(std::string name, std::optional<std::filesystem::path> path,
                                                 FileBytes bytes, std::optional<std::string> password,
                                                 std::uint64_t decode_limit) {
  FileLayerParse file_layer = parse_for_editing(bytes, password, decode_limit);
  std::optional<std::string> view_password = password;
  // The viewing reader reads the file layer's load rather than loading the
  // bytes again.
  // The font list is read when asked for (Document::fonts).
  auto view =
      render::inspect::open_view(bytes, view_password, file_layer.document ? &*file_layer.document : nullptr, false);
  if (!view.ok()) {
    // The file layer accepted a password the viewing reader refused (an
    // owner password of an older handler, say): the viewing reader gets the
    // user password the handler recovered.
    const auto handler = file_layer.document ? file_layer.document->security_handler() : nullptr;
    const auto recovered = handler ? handler->user_password() : std::nullopt;
    if (!view.error().is<OpenError::WrongPassword>() || !recovered) return base::err(std::move(view).error());
    view_password = text_from_bytes(*recovered);
    view = render::inspect::open_view(bytes, view_password, nullptr, false);
    if (!view.ok()) return base::err(std::move(view).error());
  }

  // A dynamic XFA form not laid out before is laid out into pages and
  // fields; another viewer may have filled any other XFA form, whose fields
  // take the data's values. The opened state is the document with them.
  std::vector<std::string> form_messages;
  std::optional<Document::XfaLayoutReport> xfa_layout;
  // The template the layout parsed, for the form's scripts.
  std::optional<::vl::xfa::model::Template> laid_form;
  FileBytes placeholder;
  if (file_layer.document && waits_for_layout(view->document, *file_layer.document)) {
    const std::string refused = "This dynamic XFA form could not be laid out: ";
    cos::Document laid = file_layer.document->clone();
    auto outcome = detail::capture_failure([&] { return layout_xfa_form(laid); });
    if (!outcome.ok()) {
      form_messages.push_back(refused + "laying it out failed unexpectedly (" + outcome.error() + ")");
    } else if (!outcome->ok()) {
      form_messages.push_back(refused + outcome->error());
    } else {
      auto reread = detail::capture_failure(
          [&] { return read_back(laid, save_options(), view_password, password, decode_limit); });
      if (!reread.ok() || !reread->ok()) {
        form_messages.push_back(refused + (reread.ok() ? reread->error() : reread.error()));
      } else {
        placeholder = std::move(bytes);
        bytes = std::move((*reread)->bytes);
        file_layer = std::move((*reread)->file_layer);
        *view = std::move((*reread)->view);
        // The laid-out clone holds every new object a second time.
        leave_finished(std::make_shared<const cos::Document>(std::move(laid)));
        const ::vl::xfa::RenderOutcome& laid_out = outcome->value();
        form_messages.push_back(laid_out_message(laid_out));
        xfa_layout = Document::XfaLayoutReport{laid_out.warnings, laid_out.pages, laid_out.fields};
        laid_form = std::move(outcome->value().form);
      }
    }
  } else if (file_layer.document && takes_xfa_values(view->document, *file_layer.document)) {
    // A form laid out before reports the layout its stored record keeps.
    if (auto stored = ::vl::xfa::pdf::stored_layout_info(*file_layer.document)) {
      xfa_layout = Document::XfaLayoutReport{std::move(stored->warnings), stored->pages, stored->fields};
    }
    const std::string refused = "The values in this form's XFA data could not be applied: ";
    cos::Document filled = file_layer.document->clone();
    auto taken = detail::capture_failure([&] { return apply_xfa_values(filled); });
    if (!taken.ok()) {
      form_messages.push_back(refused + "reading its data failed unexpectedly (" + taken.error() + ")");
    } else if (!taken->empty()) {
      auto reread = detail::capture_failure(
          [&] { return read_back(filled, save_options(), view_password, password, decode_limit); });
      if (!reread.ok() || !reread->ok()) {
        form_messages.push_back(refused + (reread.ok() ? reread->error() : reread.error()));
      } else {
        bytes = std::move((*reread)->bytes);
        file_layer = std::move((*reread)->file_layer);
        *view = std::move((*reread)->view);
        form_messages.push_back(taken_values_message(*taken));
      }
    }
  }

  // The scripts of a laid-out form, or of a static one over the AcroForm
  // fields its designer made: "initialize", "docReady" and the
  // calculations run on opening, and what they changed is the opened state.
  std::shared_ptr<const xfa::ScriptState> scripts;
  ScriptOutcome script_outcome;
  std::optional<cos::ObjectId> data_stream;
  if (file_layer.document &&
      (view->document.xfa == false || ::vl::xfa::pdf::stored_layout_info(*file_layer.document))) {
    auto state = detail::capture_failure([&] {
      return laid_form ? xfa::new_script_state(std::move(*laid_form)) : xfa::new_script_state(*file_layer.document);
    });
    if (state.ok()) scripts = std::move(state).value();
  }
  if (scripts && javascript_enabled()) {
    cos::Document run = file_layer.document->clone();
    xfa::ScriptSession session{script_outcome, 0, std::nullopt, false, std::nullopt};
    auto counts = detail::capture_failure([&] { return xfa::run_open_scripts(run, scripts->form, session); });
    if (!counts.ok() || !counts->ok()) {
      form_messages.push_back("The form's scripts could not run: " +
                              (counts.ok() ? counts->error() : "they failed unexpectedly (" + counts.error() + ")"));
    } else if (!counts->value().is_empty()) {
      auto reread = detail::capture_failure(
          [&] { return read_back(run, save_options(), view_password, password, decode_limit); });
      if (!reread.ok() || !reread->ok()) {
        form_messages.push_back("The form's scripts could not be applied: " +
                                (reread.ok() ? reread->error() : reread.error()));
      } else {
        bytes = std::move((*reread)->bytes);
        file_layer = std::move((*reread)->file_layer);
        *view = std::move((*reread)->view);
        data_stream = session.data_object;
        form_messages.push_back("This form's scripts changed it on opening (" + xfa::describe_changes(counts->value()) +
                                "); saving keeps those changes");
      }
    }
    if (session.abandoned) {
      scripts = nullptr;
      form_messages.push_back(xfa::kScriptsOffNotice);
    }
  }

  // The document-level scripts act once, as the document opens: what they
  // show and print is the opening's. Their error goes with what they
  // printed, as a console shows it: a form designer's version check fails
  // in every viewer but its own, and the form works all the same.
  if (file_layer.document && javascript_enabled()) {
    auto opening = detail::capture_failure(
        [&] { return detail::run_opening_scripts(*file_layer.document, name, view->document.pages.size()); });
    if (opening.ok() && *opening) {
      ::vl::js::ScriptOutcome& ran = **opening;
      script_outcome.alerts.insert(script_outcome.alerts.end(), ran.messages.begin(), ran.messages.end());
      script_outcome.console.insert(script_outcome.console.end(), ran.console_lines.begin(), ran.console_lines.end());
      if (ran.error) script_outcome.console.push_back("the document's scripts stopped on opening: " + *ran.error);
    }
  }

  if (next_id_ == std::numeric_limits<DocumentId>::max()) std::abort();  // 2^64 sessions: a broken caller
  const DocumentId id = next_id_ + 1;
  auto session = std::unique_ptr<Document>(
      new Document(id, std::move(name), std::move(path), std::move(bytes), std::move(view->document)));
  session->password_ = view_password;
  if (view_password) session->render_options_.password = std::make_shared<const std::string>(*view_password);
  if (file_layer.document) {
    session->parsed_.emplace(
        ParsedDocument{std::move(*file_layer.document), {}, {}, Passwords{view_password, password}});
    session->set_render_bytes(
        engine::render_bytes(session->parsed_->document, session->source_bytes_, view->parse.get()), view->parse);
  } else {
    session->not_editable_reason_ = std::move(file_layer.failure);
    session->set_render_bytes(session->source_bytes_, view->parse);
  }
  session->form_messages_ = std::move(form_messages);
  session->xfa_layout_ = std::move(xfa_layout);
  session->placeholder_bytes_ = std::move(placeholder);
  session->xfa_scripts_ = std::move(scripts);
  session->script_outcome_ = std::move(script_outcome);
  session->xfa_data_stream_ = data_stream;
  session->trusted_ = trusted_;
  session->adopt_parse_walk(view->parse);
  session->list_signatures();
  next_id_ = id;
  documents_.push_back(std::move(session));
  return id;
}

}  // namespace vl::engine
