// One step of a batch action on an open session: each kind is an edit the
// engine already has, or one of its recognition, form and script
// operations.
#include "engine/actions.hpp"
#include "engine/engine.hpp"
#include "engine/text_recognition.hpp"
#include "organize/pages.hpp"

namespace vl::engine::actions {
namespace {

// 0 when the id names no session or its pages can't be counted; the edit
// then fails and is logged.
std::uint64_t page_count(const Engine& engine, DocumentId id) {
  const Document* document = engine.document(id);
  if (document == nullptr || document->parsed() == nullptr) return 0;
  const auto count = organize::page_count(document->parsed()->document);
  return count.ok() ? count.value() : 0;
}

PageList all_pages(const Engine& engine, DocumentId id) {
  PageList pages(page_count(engine, id));
  for (std::uint64_t i = 0; i < pages.size(); ++i) pages[i] = i;
  return pages;
}

// Page i moved to the front for i = 1 .. n-1 leaves the pages reversed.
Batch reversal(std::uint64_t count) {
  Batch batch{"Reverse page order", {}};
  for (std::uint64_t i = 1; i < count; ++i) batch.edits.emplace_back(MovePages{{i}, 0});
  return batch;
}

HeaderFooter header_footer(PageList pages, std::size_t slot, const std::string& text) {
  HeaderFooter edit{std::move(pages), {}, false};
  edit.options.texts[slot] = text;
  return edit;
}

// The edit a step stands for; none for the steps that are not edits.
std::optional<Edit> step_edit(const Engine& engine, DocumentId id, const Step& step) {
  const std::string text = step.text().value_or(std::string());
  // Header left, centre, right, then footer left, centre, right.
  constexpr std::size_t kHeaderCentre = 1;
  constexpr std::size_t kFooterCentre = 4;
  switch (step.tag()) {
    case Tag::RotateClockwise: return RotatePages{all_pages(engine, id), 90};
    case Tag::RotateCounterclockwise: return RotatePages{all_pages(engine, id), -90};
    case Tag::RotateHalfTurn: return RotatePages{all_pages(engine, id), 180};
    case Tag::ReversePages: return reversal(page_count(engine, id));
    case Tag::FlattenComments: return Flatten{true, false};
    case Tag::FlattenFields: return Flatten{false, true};
    case Tag::AddWatermark: {
      Watermark edit{all_pages(engine, id), {}, std::nullopt, false};
      edit.options.text = text;
      return edit;
    }
    case Tag::AddFooter: return header_footer(all_pages(engine, id), kFooterCentre, text);
    case Tag::AddHeader: return header_footer(all_pages(engine, id), kHeaderCentre, text);
    case Tag::SetTitle: return SetInfo{"Title", text};
    case Tag::RemoveHiddenInformation:
      return RemoveHiddenInformation{{redact::kSanitizeCategories.begin(), redact::kSanitizeCategories.end()}};
    case Tag::Sanitize: return SanitizeDocument{};
    default: return std::nullopt;
  }
}

// The optimised copy takes the session's place under the same name; the
// old session and its history are gone.
base::Result<StepOutcome, EngineError> reduce_file_size(Engine& engine, DocumentId id, const std::string& label,
                                                        std::vector<std::string>& log) {
  VL_TRY(const optimizer::Outcome outcome, engine.optimize(id, optimize::OptimizeOptions::defaults(), {}));
  const Document* session = engine.document(id);
  const std::string name = session->name();
  const std::size_t before = session->source_bytes() ? session->source_bytes()->size() : 0;
  log.push_back(label + ": " + std::to_string(before) + " → " + std::to_string(outcome.bytes->size()) + " bytes");
  engine.close(id);
  auto reopened = engine.open(name, std::nullopt, outcome.bytes, std::nullopt);
  if (!reopened.ok()) return base::err(EngineError(EngineError::ReopenFailed{reopened.error().message()}));
  return StepOutcome(Reopened{reopened.value()});
}

}  // namespace

base::Result<StepOutcome, EngineError> run_step(Engine& engine, DocumentId id, const Step& step,
                                                std::vector<std::string>& log) {
  const std::string label(step.label());
  if (!step.available()) return base::err(EngineError(EngineError::Other{"this step is not available yet"}));
  if (std::optional<Edit> edit = step_edit(engine, id, step)) {
    const auto applied = engine.apply(id, std::move(*edit));
    log.push_back(applied.ok() ? label : label + ": " + applied.error().message());
    return StepOutcome(Done{});
  }
  if (step.tag() == Tag::ReduceFileSize) return reduce_file_size(engine, id, label, log);
  if (step.tag() == Tag::RecognizeText) {
    const PageList pages = all_pages(engine, id);
    VL_TRY(std::vector<ocr::PageResult> results, engine.recognize_and_apply(id, pages, ocr::OcrOptions{}));
    const ocr::OcrResult recognised{std::move(results)};
    log.push_back(label + ": " + std::to_string(recognised.word_count()) + " words");
    return StepOutcome(Done{});
  }
  if (step.tag() == Tag::DetectFormFields) {
    const PageList pages = all_pages(engine, id);
    VL_TRY(const std::vector<std::string> added, engine.detect_form_fields(id, pages));
    log.push_back(label + ": " + std::to_string(added.size()));
    return StepOutcome(Done{});
  }
  // The only kind left: a script run as the console runs it.
  VL_TRY(const ::vl::js::ScriptOutcome outcome,
         engine.run_javascript(id, step.text().value_or(std::string()), std::nullopt));
  log.push_back(outcome.error ? label + ": " + *outcome.error : label);
  return StepOutcome(Done{});
}

}  // namespace vl::engine::actions
