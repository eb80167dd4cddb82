// Field detection over a session's pages: each page's words from its
// extracted text, its painted boxes and rules from its content, and its
// widgets go to the form library's detector; the proposals become one
// batch of new fields.
#include <algorithm>
#include <unordered_set>

#include "detail/chosen_pages.hpp"
#include "detail/failure.hpp"
#include "detail/page_space.hpp"
#include "detail/page_words.hpp"
#include "detail/text_document.hpp"
#include "engine/detected_fields.hpp"
#include "engine/engine.hpp"
#include "forms/detect/detect_fields.hpp"
#include "forms/read_fields.hpp"
#include "interp/cache.hpp"
#include "interp/settings.hpp"
#include "render/text/extract_page_text.hpp"

namespace vl::engine {

namespace {

// The page's words in text order with their boxes in page space; runs of
// underscores stand apart, so "Name:____" gives the label word and the
// fill-in run apart.
std::vector<forms::detect::TextItem> page_words(const render::text::PageText& text, const content::Matrix& to_page) {
  std::vector<forms::detect::TextItem> words;
  for (detail::PageWord& word : detail::page_words(text, detail::WordBreaks::CharacterClassUnderscoresApart)) {
    words.push_back({std::move(word.text), detail::to_page_space(word.box, to_page)});
  }
  return words;
}

// Full names and every name above them: a proposal may take none of them.
std::vector<std::string> names_in_use(const std::vector<forms::Field>& fields) {
  std::vector<std::string> names;
  for (const forms::Field& f : fields) {
    // Each dot ends one parent name: "a.b.c" adds "a" and "a.b", and the full name follows after
    // the loop. Fields with a common parent add it again, which does no harm in a list of taken
    // names.
    for (std::size_t dot = f.name.find('.'); dot != std::string::npos; dot = f.name.find('.', dot + 1)) {
      names.push_back(f.name.substr(0, dot));
    }
    names.push_back(f.name);
  }
  return names;
}

// One field can have widgets on several pages, so the page is tested for each widget and not for
// the field.
std::vector<cos::Rect> widgets_on(const std::vector<forms::Field>& fields, std::uint64_t page) {
  std::vector<cos::Rect> rects;
  for (const forms::Field& f : fields) {
    for (const forms::Widget& w : f.widgets) {
      if (w.page == page) rects.push_back({w.rect[0], w.rect[1], w.rect[2], w.rect[3]});
    }
  }
  return rects;
}

// Without text or an invertible transform the word list stays empty, and detection still runs on
// the painted graphics and the existing widgets.
std::vector<forms::detect::FieldProposal> page_proposals(const interp::Document& viewed, const cos::Document& file,
                                                         std::uint64_t page, const std::vector<forms::Field>& fields,
                                                         const std::vector<std::string>& used) {
  interp::Cache cache;
  const std::optional<render::text::PageText> text =
      render::text::extract_page_text(viewed, page, interp::Settings{}, cache);
  const interp::Page* viewed_page = viewed.page(page);
  // The text's boxes lie in the space the initial transform leads to. Its inverse brings them back
  // to page space, so that words, graphics and widgets can be compared.
  const std::optional<content::Matrix> to_page = viewed_page ? viewed_page->initial_transform().invert() : std::nullopt;
  std::vector<forms::detect::TextItem> words;
  if (text && to_page) words = page_words(*text, *to_page);
  return forms::detect::detect_fields(words, forms::detect::scan_page_graphics(file, page), widgets_on(fields, page),
                                      used);
}

}  // namespace

// Only proposes and leaves the document unchanged; detect_form_fields turns the proposals into an
// edit.
base::Result<std::vector<ProposedField>, EngineError> Engine::propose_form_fields(
    DocumentId id, std::span<const std::uint64_t> pages) const {
  const Document* session = document(id);
  if (session == nullptr) return base::err(EngineError(EngineError::NoSuchDocument{}));
  const ParsedDocument* parsed = session->parsed();
  // The reason is dereferenced unchecked, so a session without a parsed document must have one.
  if (parsed == nullptr) return base::err(EngineError(EngineError::NotEditable{*session->not_editable_reason()}));
  const std::shared_ptr<const interp::Document> viewed = detail::text_document(*session);
  // Takes the smaller count, so a chosen page exists both in the file and in the viewed document:
  // 5 and 3 pages give 3. Without a viewed document the count is 0, and the loop below, which
  // dereferences viewed, relies on chosen_pages then giving no page.
  const std::uint64_t count =
      std::min<std::uint64_t>(forms::page_ids(parsed->document).size(), viewed ? viewed->page_count() : 0);
  const std::vector<std::uint64_t> chosen = detail::chosen_pages(pages, count);
  const std::vector<forms::Field> fields = forms::read_fields(parsed->document);
  std::vector<std::string> used = names_in_use(fields);
  std::vector<ProposedField> proposed;
  for (const std::uint64_t p : chosen) {
    // A failure on one page drops that page's proposals alone; the loop goes on with the next
    // page.
    auto found = detail::capture_failure([&] { return page_proposals(*viewed, parsed->document, p, fields, used); });
    if (!found.ok()) continue;
    for (forms::detect::FieldProposal& f : found.value()) {
      // The name is copied here before the next line moves it away. Adding it to the taken names
      // keeps later pages from proposing it again.
      used.push_back(f.name);
      proposed.push_back({p, std::move(f.name), f.rect, f.check_box});
    }
  }
  return proposed;
}

// Packs the proposals into a single batch edit, in the order they were proposed. A proposal
// becomes a text field unless it is marked as a check box.
Edit detected_fields_edit(std::span<const ProposedField> proposed) {
  std::vector<Edit> edits;
  for (const ProposedField& f : proposed) {
    forms::author::NewFieldKind kind = forms::author::new_kinds::Text{};
    if (f.check_box) kind = forms::author::new_kinds::CheckBox{};
    edits.push_back(AddField{f.name, std::move(kind), f.page, {f.rect.x0, f.rect.y0, f.rect.x1, f.rect.y1}});
  }
  return Batch{"Detect form fields", std::move(edits)};
}

base::Result<std::vector<std::string>, EngineError> Engine::detect_form_fields(DocumentId id,
                                                                               std::span<const std::uint64_t> pages) {
  VL_TRY(const std::vector<ProposedField> proposed, propose_form_fields(id, pages));
  std::vector<std::string> names;
  // Finding nothing is a success with an empty list, and no empty batch is applied to the
  // document.
  if (proposed.empty()) return names;
  for (const ProposedField& f : proposed) names.push_back(f.name);
  // The names are returned only if the batch was applied; otherwise the caller gets the error of
  // apply.
  VL_CHECK(apply(id, detected_fields_edit(proposed)));
  return names;
}

}  // namespace vl::engine
