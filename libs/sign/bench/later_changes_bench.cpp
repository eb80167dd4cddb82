// Verifying a 1,000-page signed file whose later revisions each add a
// comment, against pdfsig in the same run. Every page keeps its
// annotation list as an object of its own and shows one note; the file is
// signed once with a P-256 self-signed ID, then three incremental updates
// each add a note to another page, rewriting that page's list. The
// "x_pdfsig" counter is our time over pdfsig -nocert's best of three (the
// aim is at most 2): the file read, loaded and its signature verified with
// a new cache, the change analysis included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "bench_documents.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "run_program.hpp"
#include "sign/pdf_sign.hpp"
#include "sign/pdf_verify.hpp"

namespace vl::sign {
namespace {

namespace fs = std::filesystem;
namespace names = cos::names;
using pdf::FileBytes;

constexpr int kPages = 1000;
constexpr int kLaterComments = 3;

// Per page: the page, its content, its annotation list and a note.
base::ByteVec annotated_document() {
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < kPages; ++i) {
    const int page = static_cast<int>(objects.size()) + 1;
    const std::string ref = std::to_string(page) + " 0 R";
    kids += ref + " ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(page + 1) +
                      " 0 R /Annots " + std::to_string(page + 2) + " 0 R >>");
    objects.push_back(bench::stream_object("BT /F1 12 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET"));
    objects.push_back("[" + std::to_string(page + 3) + " 0 R]");
    objects.push_back("<< /Type /Annot /Subtype /Text /Rect [72 720 92 740] /Contents (note) /P " + ref + " >>");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  return bench::pdf_of(objects);
}

// A note added to the page whose list is object list_number.
std::string add_note(cos::Document& doc, std::uint32_t list_number, int n) {
  cos::Dictionary note;
  note.set(names::kType, cos::Object::name(names::kAnnot));
  note.set(names::kSubtype, cos::Object::name("Text"));
  note.set(names::kRect, cos::Object(cos::Object::Array{100, 100, 120, 120}));
  note.set(names::kContents, cos::Object(cos::PdfString::literal("later " + std::to_string(n))));
  auto id = doc.add_object(cos::Object(std::move(note)));
  if (!id.ok()) return id.error().fmt();
  cos::Object::Array list = *doc.object(list_number)->as_array();
  list.emplace_back(*id);
  doc.set_object(list_number, 0, cos::Object(std::move(list)));
  return {};
}

struct Setup {
  fs::path dir, file;
  Identity identity;
  std::string error;

  Setup() { error = make(); }
  ~Setup() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  std::string make() {
    dir = fs::temp_directory_path() / ("vellarin-later-changes-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto id = bench::self_signed_identity(keys::generate_p256(), "bench");
    if (!id.ok()) return id.error().fmt();
    identity = *id;
    auto doc = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(annotated_document()));
    if (!doc.ok()) return doc.error().fmt();
    pdf::SignOptions options;
    options.date = bench::pdf_date(bench::unix_now() - 60);
    auto signed_bytes = pdf::sign_pdf(*doc, identity, options);
    if (!signed_bytes.ok()) return signed_bytes.error().fmt();
    FileBytes bytes = std::make_shared<const base::ReadOnlyBytes>(std::move(*signed_bytes));
    for (int i = 0; i < kLaterComments; ++i) {
      auto later = cos::Document::load(bytes);
      if (!later.ok()) return later.error().fmt();
      // The lists of pages 1, 2 and 3 are objects 5, 9 and 13.
      if (auto e = add_note(*later, static_cast<std::uint32_t>(5 + 4 * i), i); !e.empty()) return e;
      auto saved = later->save_incremental(cos::SaveOptions::defaults());
      if (!saved.ok()) return saved.error().fmt();
      bytes = std::make_shared<const base::ReadOnlyBytes>(std::move(saved->bytes));
    }
    file = dir / "commented.pdf";
    bench::write_file(file, *bytes);
    return {};
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

std::vector<std::string> pdfsig_verify() { return {"pdfsig", "-nocert", setup().file.string()}; }

void BM_VerifyCommentedThreeTimes(benchmark::State& state) {
  if (!setup().error.empty()) return state.SkipWithError(setup().error.c_str());
  const double pdfsig = bench::best_of_three(pdfsig_verify());
  const std::vector<x509::Certificate> trusted{setup().identity.certificate};
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const FileBytes file = std::make_shared<const base::ReadOnlyBytes>(bench::read_file(setup().file));
    pdf::VerifyCache cache;
    const auto records = pdf::verify_signatures(cos::Document::load(file).value(), file, trusted, cache);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (records.size() != 1 || records[0].status != pdf::SignatureStatus::Valid ||
        records[0].modification.kind != pdf::Modification::Kind::Permitted)
      state.SkipWithError("the signature did not stay valid with permitted changes");
  }
  if (pdfsig > 0 && state.iterations() > 0)
    state.counters["x_pdfsig"] = total / static_cast<double>(state.iterations()) / pdfsig;
}
BENCHMARK(BM_VerifyCommentedThreeTimes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfsigVerifyCommentedThreeTimes(benchmark::State& state) {
  if (!setup().error.empty()) return state.SkipWithError(setup().error.c_str());
  for (auto _ : state)
    if (!bench::run(pdfsig_verify())) state.SkipWithError("pdfsig failed");
}
BENCHMARK(BM_PdfsigVerifyCommentedThreeTimes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vl::sign

BENCHMARK_MAIN();
