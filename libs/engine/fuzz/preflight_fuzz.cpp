// The PDF/A check and fix and the PDF/X identity over whole documents: the
// first byte picks the level (its low bit) and the rest is the file. The
// check and the declarations are read; the fix runs on a copy, whose
// remaining findings must be its own check's, and the fixed copy is saved
// and reopened: a file it identifies as the level must then pass that
// level's check without a finding, and its pages must read as before. The
// first page extracted keeps the file's PDF/X identity through a save (its
// output intents alone when it names no version).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "fuzz/checks.hpp"
#include "fuzz/saves.hpp"
#include "organize/import.hpp"
#include "organize/pdfx.hpp"
#include "preflight/check.hpp"
#include "preflight/fix.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;

base::Result<cos::Document, cos::Error> reopened(const cos::Document& document) {
  cos::SaveOptions options;
  options.object_streams = false;
  auto saved = document.save(options);
  if (!saved.ok()) {
    check(vl::fuzz::refused(saved.error()));
    return base::err(std::move(saved).error());
  }
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(std::move(saved->bytes)));
  check(loaded.ok());
  return loaded;
}

void fix(const cos::Document& document, preflight::PdfaLevel level) {
  cos::Document copy = document.clone();
  const auto report = preflight::preflight_fix(copy, level);
  if (!report.ok()) return;
  check(report->remaining == preflight::preflight_check(copy, level));
  vl::fuzz::saves(copy);
  const auto back = reopened(copy);
  if (!back.ok()) return;
  const auto declared = preflight::pdfa_status(*back);
  if (declared && declared->part == level.part()) check(preflight::preflight_check(*back, level).empty());
}

void extract_identity(const cos::Document& document) {
  const std::vector<std::uint64_t> first{0};
  const auto extract = organize::import::extract_pages(document, first);
  if (!extract.ok()) return;
  const auto back = reopened(*extract);
  if (!back.ok()) return;
  const organize::pdfx::PdfxIdentity source = organize::pdfx::read_identity(document);
  const organize::pdfx::PdfxIdentity copied = organize::pdfx::read_identity(*back);
  // Without a version only the output intents are the file's to carry.
  check(source.version ? copied.same_as(source) : copied.output_intents == source.output_intents);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vl::fuzz::quiet_log();
  if (size < 1) return 0;
  const auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(data + 1, data + size));
  if (!loaded.ok()) return 0;
  const preflight::PdfaLevel level = (data[0] & 1) != 0 ? preflight::PdfaLevel::Pdfa3b : preflight::PdfaLevel::Pdfa2b;
  (void)preflight::preflight_check(*loaded, level);
  (void)preflight::conformance(*loaded);
  fix(*loaded, level);
  extract_identity(*loaded);
  return 0;
}
