// Lines of a page with the text its form XObjects draw: each content item
// and each form parsed on its own and walked in drawing order, forms
// entered where their Do stands.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/limits.hpp"
#include "model/page_index.hpp"
#include "page_content.hpp"
#include "walk.hpp"

namespace vl::edit::text {
namespace {

namespace cn = cos::names;

// A form's content, decoded and parsed once per walk however often it is
// drawn.
struct FormContent {
  base::ByteVec bytes;
  content::Content parsed;
};

// One drawing of a form. The content may be shared with other drawings, while the matrix and
// resources belong to this one.
struct Form {
  std::shared_ptr<const FormContent> content;
  cos::Dictionary resources;
  // Already combined with the matrix in force at the Do, so it maps form space all the way to the
  // page.
  content::Matrix matrix;
  // Empty when the form is not held by reference; such a form is neither cached nor tracked in
  // entered.
  std::optional<cos::ObjectId> id;
};

struct FormWalk {
  const cos::Document* document = nullptr;
  std::vector<TextLine> lines;
  // The forms open right now, outermost first. walk_form pushes and pops around each walk, so it
  // guards against cycles but not against repeated drawing.
  std::vector<cos::ObjectId> entered;
  // Source number for the next form drawing. The page's content items take the numbers from 0 up,
  // so this starts at their count.
  std::size_t next_source = 0;
  // Grows with every drawing that gets past the lookup and never goes down, which bounds the total
  // work as entered bounds the depth.
  std::size_t forms_entered = 0;
  objects::ContentBudget budget;
  std::map<cos::ObjectId, std::shared_ptr<const FormContent>> decoded;
  // The first bound the walk ran over: the listing then gives nothing.
  std::optional<Error> over_bounds;
};

// Returns null only after setting over_bounds, so a failed decode ends the whole walk and not just
// this form.
std::shared_ptr<const FormContent> decode_form(FormWalk& walk, const cos::Stream& stream,
                                               std::optional<cos::ObjectId> id) {
  if (id) {
    if (auto found = walk.decoded.find(*id); found != walk.decoded.end()) return found->second;
  }
  auto bytes = walk.budget.decode(stream);
  if (!bytes.ok()) {
    walk.over_bounds = bytes.error();
    return nullptr;
  }
  auto form = std::make_shared<FormContent>();
  // The bytes move into the form before parsing, so the parsed content is built from the buffer
  // stored beside it and both live equally long.
  form->bytes = std::move(bytes).value();
  form->parsed = content::parse(form->bytes);
  if (id) walk.decoded.emplace(*id, form);
  return form;
}

// An empty result skips this one form. Apart from a failed decode, the reasons for it leave
// over_bounds unset, so the rest of the page is still listed.
std::optional<Form> resolve_form(FormWalk& walk, const cos::Dictionary& resources, const std::string& name,
                                 const content::Matrix& ctm) {
  if (walk.entered.size() >= kMaxOpenForms || walk.forms_entered >= kMaxFormsEntered) return std::nullopt;
  const cos::Document& document = *walk.document;
  const cos::Resolved<cos::Dictionary> xobjects =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(resources), cn::kXObject);
  if (!xobjects) return std::nullopt;
  const cos::Object* entry = xobjects->get(cos::KeyView(name));
  if (!entry) return std::nullopt;
  Form form;
  form.id = entry->as_reference();
  // If A draws B and B draws A, the inner A is skipped. A drawn twice in a row is fine, since it
  // was popped in between.
  if (form.id && std::find(walk.entered.begin(), walk.entered.end(), *form.id) != walk.entered.end()) {
    return std::nullopt;
  }
  const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(*entry));
  if (!stream || !stream->dict.get(cn::kSubtype) || !stream->dict.get(cn::kSubtype)->is_name(cn::kForm)) {
    return std::nullopt;
  }
  const cos::Resolved<cos::Dictionary> dict(stream->dict);
  form.matrix = ctm;
  if (const std::optional<std::vector<double>> m = cos::numbers(document, dict, cn::kMatrix);
      m && m->size() == 6 && std::all_of(m->begin(), m->end(), [](double v) { return std::isfinite(v); })) {
    // The form's matrix applies first, then the current one: with a form scale of 2 and a page
    // shift of 100, x = 5 lands at 110. A missing, short or non-finite matrix leaves just the
    // current one.
    form.matrix = content::Matrix{(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]}.multiply(ctm);
  }
  const cos::Resolved<cos::Dictionary> own = cos::dictionary(document, dict, cn::kResources);
  // A form without /Resources looks names up in those of the content that draws it.
  form.resources = own ? *own : resources;
  walk.forms_entered = std::min(walk.forms_entered + 1, std::numeric_limits<std::size_t>::max() - 1);
  form.content = decode_form(walk, *stream, form.id);
  if (!form.content) return std::nullopt;
  return form;
}

// Declared ahead because walk_form and walk_content call each other.
void walk_content(FormWalk& walk, const content::Content& parsed, const cos::Dictionary& resources,
                  detail::StateStack& stack, std::size_t source);

void walk_form(FormWalk& walk, const cos::Dictionary& resources, const detail::FormInvocation& call) {
  if (walk.over_bounds) return;
  std::optional<Form> form = resolve_form(walk, resources, call.name, call.state.ctm);
  if (!form) return;
  std::size_t depth = 0;
  // Counted for each drawing, even if the content came from the cache, so a small form drawn many
  // times still uses up the budget.
  if (auto counted = walk.budget.count(form->content->parsed, depth); !counted.ok()) {
    walk.over_bounds = counted.error();
    return;
  }
  // The form starts from the state at its Do, but on a fresh stack with nothing saved. Its changes
  // do not leak back to the caller, and a surplus Q inside it cannot pop the caller's states.
  detail::StateStack stack{call.state, {}};
  stack.state.ctm = form->matrix;
  // Each drawing gets its own number, so two drawings of one form do not share a source.
  const std::size_t source = walk.next_source;
  if (walk.next_source < std::numeric_limits<std::size_t>::max()) ++walk.next_source;
  if (form->id) walk.entered.push_back(*form->id);
  walk_content(walk, form->content->parsed, form->resources, stack, source);
  if (form->id) walk.entered.pop_back();
}

// Runs and form calls come from one pass as two lists, which are then merged by operation index.
// With runs at operations 3 and 9 and a Do at 5, the order is run 3, the form, run 9.
void walk_content(FormWalk& walk, const content::Content& parsed, const cos::Dictionary& resources,
                  detail::StateStack& stack, std::size_t source) {
  detail::FontCache fonts(*walk.document, detail::page_fonts(*walk.document, resources));
  std::vector<detail::FormInvocation> calls;
  const std::vector<detail::TextRun> runs = detail::extract_runs(parsed.operations, fonts, stack, &calls);
  std::optional<detail::PreviousRun> previous;
  std::size_t next_call = 0;
  for (const detail::TextRun& run : runs) {
    for (; next_call < calls.size() && calls[next_call].operation < run.operation; ++next_call) {
      walk_form(walk, resources, calls[next_call]);
      // The form's lines now stand in between, so the next run is added without reference to the
      // run before the form.
      previous.reset();
    }
    detail::add_run(walk.lines, previous, run, source);
  }
  // Takes the forms drawn after the last run, and also those of content that shows no text itself.
  for (; next_call < calls.size(); ++next_call) walk_form(walk, resources, calls[next_call]);
}

}  // namespace

// A page that does not exist is an error, but unreadable content or an exceeded bound gives an
// empty list and success. Callers cannot tell that from a page without text.
base::Result<std::vector<TextLine>, Error> find_lines_with_forms(const cos::Document& document, std::size_t page) {
  model::PageIndex index;
  const std::optional<model::Page> found = index.page(document, page);
  if (!found) return base::err(Error::no_such_page(page));
  FormWalk walk;
  walk.document = &document;
  auto streams = objects::read_content_streams(document, found->dictionary, objects::MissingStream::Empty, walk.budget);
  if (!streams.ok()) return std::vector<TextLine>{};
  const cos::Dictionary resources = detail::page_resources(document, *found);
  walk.next_source = streams->size();
  // One stack serves all the page's content items, because PDF treats them as a single stream: a
  // font or matrix set in one still holds in the next.
  detail::StateStack stack;
  for (std::size_t i = 0; i < streams->size() && !walk.over_bounds; ++i) {
    const content::Content parsed = content::parse((*streams)[i].bytes);
    walk_content(walk, parsed, resources, stack, i);
  }
  // Lines gathered before the bound was hit are dropped, so a partial listing is never returned.
  if (walk.over_bounds) return std::vector<TextLine>{};
  detail::drop_blank_lines(walk.lines);
  return std::move(walk.lines);
}

base::Result<std::vector<Paragraph>, Error> page_paragraphs_with_forms(const cos::Document& document,
                                                                       std::size_t page) {
  VL_TRY(const std::vector<TextLine> lines, find_lines_with_forms(document, page));
  return group_paragraphs(lines);
}

}  // namespace vl::edit::text
