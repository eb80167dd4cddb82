// Verifying and signing a large signed file against pdfsig in the same run.
// The set-up writes a 50 MB document (twenty pages, each drawing a 2.5 MB
// image) and signs it twenty times with this library, one incremental
// update each, with an RSA 2048 self-signed ID; pdfsig gets the same ID
// through an NSS database. Each of our cases reports its time over
// pdfsig's (the "x_pdfsig" counter, pdfsig's best of three runs): the aim
// is at most 0.5 for a cold verification and 0.7 for signing.
//
//   verify cold: the file read, loaded and every signature verified with
//                a new cache (pdfsig -nocert does the same work);
//   verify warm: the same document verified again with its session cache
//                (after a save, undo or a change of trusted certificates);
//   sign:        the file read, loaded, signed a 21st time and written
//                (pdfsig -add-signature; poppler 22.12 refuses -etsi there,
//                so its signature is adbe.pkcs7.detached, the same work).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "bench_documents.hpp"
#include "run_program.hpp"
#include "sign/pdf_sign.hpp"
#include "sign/pdf_verify.hpp"
#include "sign/pkcs12.hpp"

namespace vl::sign {
namespace {

namespace fs = std::filesystem;
using pdf::FileBytes;

constexpr int kPages = 20;
constexpr std::size_t kImageBytes = 2'500'000;  // 50 MB in all
constexpr int kSignatures = 20;
constexpr int kRsaBits = 2048;

using bench::best_of_three;
using bench::read_file;
using bench::write_file;

// Pages that each draw an image of random (incompressible) gray samples.
base::ByteVec large_document() {
  std::vector<std::string> objects;
  std::string kids;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("");  // the page tree, once the kids are known
  std::mt19937_64 random(54);
  const std::string content = "q 612 0 0 792 0 0 cm /Im0 Do Q";
  for (int i = 0; i < kPages; ++i) {
    const int page = static_cast<int>(objects.size()) + 1;
    kids += std::to_string(page) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(page + 1) +
                      " 0 R /Resources << /XObject << /Im0 " + std::to_string(page + 2) + " 0 R >> >> >>");
    objects.push_back(bench::stream_object(content));
    std::string samples(kImageBytes, '\0');
    for (char& c : samples) c = static_cast<char>(random());
    objects.push_back(bench::stream_object(
        samples,
        "/Type /XObject /Subtype /Image /Width 2500 /Height 1000 /ColorSpace /DeviceGray /BitsPerComponent 8"));
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  return bench::pdf_of(objects);
}

// The ID, the file signed twenty times, and pdfsig's NSS database holding
// the same ID; made once for all cases.
struct Setup {
  fs::path dir;
  Identity identity;
  fs::path signed_file, nss_dir;
  std::string error;

  Setup() { error = make(); }
  ~Setup() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The error's text, else empty.
  std::string make() {
    dir = fs::temp_directory_path() / ("vellarin-verify-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::int64_t now = bench::unix_now();
    auto id = bench::self_signed_identity(keys::generate_rsa(kRsaBits), "bench");
    if (!id.ok()) return id.error().fmt();
    identity = *id;

    FileBytes file = std::make_shared<const base::ReadOnlyBytes>(large_document());
    for (int i = 0; i < kSignatures; ++i) {
      auto doc = cos::Document::load(file);
      if (!doc.ok()) return doc.error().fmt();
      pdf::SignOptions options;
      options.date = bench::pdf_date(now - 60 + i);
      if (i % 2) options.rect = pdf::Rect{36, 36 + 40.0 * i, 236, 66 + 40.0 * i};  // every other one visible
      auto signed_bytes = pdf::sign_pdf(*doc, identity, options);
      if (!signed_bytes.ok()) return signed_bytes.error().fmt();
      file = std::make_shared<const base::ReadOnlyBytes>(std::move(*signed_bytes));
    }
    signed_file = dir / "signed.pdf";
    write_file(signed_file, *file);

    nss_dir = dir / "nss";
    fs::create_directories(nss_dir);
    auto p12 = pkcs12::write(identity, "bench");
    if (!p12.ok()) return p12.error().fmt();
    write_file(dir / "id.p12", *p12);
    if (!bench::run({"certutil", "-N", "--empty-password", "-d", nss_dir.string()}) ||
        !bench::run({"pk12util", "-i", (dir / "id.p12").string(), "-d", nss_dir.string(), "-W", "bench", "-K", ""}))
      nss_dir.clear();
    return {};
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

std::vector<std::string> pdfsig_verify() { return {"pdfsig", "-nocert", setup().signed_file.string()}; }
std::vector<std::string> pdfsig_sign() {
  const Setup& s = setup();
  return {"pdfsig",
          "-add-signature",
          "-nssdir",
          s.nss_dir.string(),
          "-nick",
          "bench",
          "-new-signature-field-name",
          "Signature21",
          s.signed_file.string(),
          (s.dir / "pdfsig-signed.pdf").string()};
}

// Our mean time per iteration over pdfsig's, as a counter.
void compare(benchmark::State& state, double ours_total, double pdfsig) {
  if (pdfsig > 0 && state.iterations() > 0)
    state.counters["x_pdfsig"] = ours_total / static_cast<double>(state.iterations()) / pdfsig;
}

bool usable(benchmark::State& state) {
  if (!setup().error.empty()) state.SkipWithError(setup().error.c_str());
  return setup().error.empty();
}

std::size_t check(benchmark::State& state, const std::vector<pdf::SignatureInfo>& records) {
  std::size_t valid = 0;
  for (const auto& r : records) valid += r.status == pdf::SignatureStatus::Valid;
  if (valid != kSignatures) state.SkipWithError("not every signature verified");
  return valid;
}

void BM_VerifyCold(benchmark::State& state) {
  if (!usable(state)) return;
  const double pdfsig = best_of_three(pdfsig_verify());
  const std::vector<x509::Certificate> trusted{setup().identity.certificate};
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const FileBytes file = std::make_shared<const base::ReadOnlyBytes>(read_file(setup().signed_file));
    pdf::VerifyCache cache;
    const auto records = pdf::verify_signatures(cos::Document::load(file).value(), file, trusted, cache);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    check(state, records);
  }
  compare(state, total, pdfsig);
}
BENCHMARK(BM_VerifyCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyWarm(benchmark::State& state) {
  if (!usable(state)) return;
  const double pdfsig = best_of_three(pdfsig_verify());
  const std::vector<x509::Certificate> trusted{setup().identity.certificate};
  const FileBytes file = std::make_shared<const base::ReadOnlyBytes>(read_file(setup().signed_file));
  const cos::Document doc = cos::Document::load(file).value();
  pdf::VerifyCache cache;
  check(state, pdf::verify_signatures(doc, file, trusted, cache));
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto records = pdf::verify_signatures(doc, file, trusted, cache);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    check(state, records);
  }
  compare(state, total, pdfsig);
  // What the cache did not spare, per verification after the first.
  const double n = static_cast<double>(state.iterations() + 1);
  state.counters["revisions_read"] = static_cast<double>(cache.revisions_read()) / n;
  state.counters["digests_made"] = static_cast<double>(cache.digests_made()) / n;
}
BENCHMARK(BM_VerifyWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfsigVerify(benchmark::State& state) {
  if (!usable(state)) return;
  for (auto _ : state)
    if (!bench::run(pdfsig_verify())) state.SkipWithError("pdfsig failed");
}
BENCHMARK(BM_PdfsigVerify)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sign(benchmark::State& state) {
  if (!usable(state)) return;
  const double pdfsig = setup().nss_dir.empty() ? 0 : best_of_three(pdfsig_sign());
  const fs::path out = setup().dir / "signed-again.pdf";
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const FileBytes file = std::make_shared<const base::ReadOnlyBytes>(read_file(setup().signed_file));
    pdf::SignOptions options;
    options.date = bench::pdf_date(std::time(nullptr) - 30);
    auto signed_bytes = pdf::sign_pdf(cos::Document::load(file).value(), setup().identity, options);
    if (!signed_bytes.ok()) {
      state.SkipWithError(signed_bytes.error().fmt().c_str());
      break;
    }
    write_file(out, *signed_bytes);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  compare(state, total, pdfsig);
}
BENCHMARK(BM_Sign)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfsigSign(benchmark::State& state) {
  if (!usable(state)) return;
  if (setup().nss_dir.empty()) {
    state.SkipWithError("no NSS database (certutil and pk12util from libnss3-tools)");
    return;
  }
  for (auto _ : state)
    if (!bench::run(pdfsig_sign())) state.SkipWithError("pdfsig -add-signature failed");
}
BENCHMARK(BM_PdfsigSign)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vl::sign

BENCHMARK_MAIN();
