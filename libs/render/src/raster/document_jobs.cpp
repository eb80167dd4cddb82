// The document's own page jobs: parses by the content interpreter, images
// by the renderer device, text by the glyph capture.
#include <memory>

#include "raster/page_job.hpp"
#include "render/raster/page_jobs.hpp"

namespace vl::render::raster {

namespace {

// What parse and adopt hand out as a ParsedDocument. band_layout and run cast back to it
// unchecked, so they may only be given documents that came from these jobs.
struct DocumentParse : ParsedDocument {
  explicit DocumentParse(std::shared_ptr<const interp::Document> d) : document(std::move(d)) {}
  std::size_t page_count() const override { return document->page_count(); }
  // Asks for the first page itself instead of trusting page_count.
  bool has_pages() const override { return document->page(0) != nullptr; }
  std::shared_ptr<const interp::Document> document;
  // The workers drawing this parse rasterise each glyph once among them.
  std::shared_ptr<quenby::SharedGlyphMasks> glyph_masks = quenby::make_shared_glyph_masks();
};

// Interpreter state kept from one job to the next. run casts to it unchecked and changes it
// without taking a lock, so each scratch must come from scratch() and serve one job at a time.
struct DocumentScratch : JobScratch {
  quenby::InterpreterCache cache;
};

class DocumentJobs : public PageJobs {
 public:
  std::shared_ptr<const ParsedDocument> parse(const DocumentBytes& bytes, const std::string* password) const override {
    return adopt(parse_document(bytes, password));
  }

  std::shared_ptr<const ParsedDocument> adopt(std::shared_ptr<const interp::Document> document) const override {
    // A failed parse arrives here as null and stays null, so callers of parse test only the
    // pointer.
    if (!document) return nullptr;
    return std::make_shared<const DocumentParse>(std::move(document));
  }

  std::unique_ptr<JobScratch> scratch() const override { return std::make_unique<DocumentScratch>(); }

  std::optional<BandLayout> band_layout(const ParsedDocument& document, const RenderOptions& options,
                                        const RenderRequest& request) const override {
    try {
      return page_band_layout(*static_cast<const DocumentParse&>(document).document, options.strict_scale, request);
    } catch (...) {
      // The job itself meets the same failure and answers it.
      return std::nullopt;
    }
  }

  JobOutcome run(const ParsedDocument& document, JobScratch& scratch, const JobControl& control,
                 const RenderRequest& request) const override {
    quenby::InterpreterSettings settings = interpreter_settings(control.options);
    settings.cancel = control.cancel;
    settings.deadline = control.deadline;
    if (control.warnings) {
      // The callback holds its own copy of control.warnings. Warnings of kinds not named here are
      // dropped.
      settings.warnings = [warnings = control.warnings](const interp::Warning& warning) {
        if (warning.kind == interp::Warning::Kind::SafetyLimit) {
          // PageImage::limited looks for this kind.
          warnings->add({RenderWarning::Kind::DrawingLimited, {}});
        } else if (warning.kind == interp::Warning::Kind::StandInGlyphs) {
          warnings->add({RenderWarning::Kind::StandInGlyphs, warning.message});
        } else if (warning.kind == interp::Warning::Kind::UnreadContent) {
          warnings->add({RenderWarning::Kind::UnreadContent, {}});
        }
      };
    }
    const auto& parse = static_cast<const DocumentParse&>(document);
    quenby::InterpreterCache& cache = static_cast<DocumentScratch&>(scratch).cache;
    // Set on every run, before drawing: the scratch may last have served another document, and the
    // masks must be those of the parse drawn now.
    cache.share_glyph_masks(parse.glyph_masks);
    return run_page_job(*parse.document, cache, settings, control.options.strict_scale, control.band, request);
  }
};

}  // namespace

std::shared_ptr<const PageJobs> document_page_jobs() {
  // One object serves all callers: it has no fields, its methods are const, and the language makes
  // the first initialisation thread-safe.
  static const std::shared_ptr<const PageJobs> jobs = std::make_shared<const DocumentJobs>();
  return jobs;
}

}  // namespace vl::render::raster
