// Verifying signed files built to make verification slow, each with a new
// cache per iteration: the first three stay well under a second.
//
//   many store items:  a security store listing 10,001 CRL streams (read
//                      up to 10,000);
//   large store items: 1,000 distinct streams that each inflate to 2 MiB
//                      (read up to 64 MiB in all);
//   grown store:       after signing, an update rewrites 1,000 /VRI
//                      entries over new copies of two shared 9,999-value
//                      arrays, each one value longer (compared pair by
//                      pair, that would be 10^11 steps);
//   many signatures:   200 signature fields over a 10 MB file, each range
//                      ending one byte earlier than the last: every one
//                      reads its own cut of the file, so the work grows
//                      with signatures times file length (not bounded yet).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "bench_documents.hpp"
#include "cos/save_options.hpp"
#include "filters/flate.hpp"
#include "sign/pdf_sign.hpp"
#include "sign/pdf_verify.hpp"

namespace vl::sign {
namespace {

using pdf::FileBytes;

const Identity& identity() {
  static const Identity id = bench::self_signed_identity(keys::generate_p256(), "bench").value();
  return id;
}

FileBytes signed_file(const std::vector<std::string>& objects) {
  pdf::SignOptions options;
  options.date = bench::pdf_date(bench::unix_now() - 60);
  auto doc = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(bench::pdf_of(objects))).value();
  return std::make_shared<const base::ReadOnlyBytes>(pdf::sign_pdf(doc, identity(), options).value());
}

// A page whose catalog's security store lists the streams as CRLs.
std::vector<std::string> page_with_store(const std::vector<std::string>& streams) {
  std::string refs;
  for (std::size_t i = 0; i < streams.size(); ++i) refs += std::to_string(5 + i) + " 0 R ";
  std::vector<std::string> objects{
      "<< /Type /Catalog /Pages 2 0 R /DSS 4 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>", "<< /CRLs [" + refs + "] >>"};
  objects.insert(objects.end(), streams.begin(), streams.end());
  return objects;
}

FileBytes many_store_items() {
  return signed_file(page_with_store(std::vector<std::string>(10'001, bench::stream_object("x"))));
}

FileBytes large_store_items() {
  const base::ByteVec zeros = filters::flate::encode(base::ByteVec(2 * 1024 * 1024, 0));
  return signed_file(page_with_store(std::vector<std::string>(
      1'000, bench::stream_object(std::string(zeros.begin(), zeros.end()), "/Filter /FlateDecode"))));
}

FileBytes grown_store() {
  std::string numbers;
  for (int i = 0; i < 9'999; ++i) numbers += std::to_string(i) + " ";
  // 1 to 3 the page, 4 the store, 5 its /VRI, 6 and 7 the arrays, then
  // the entries.
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R /DSS 4 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                                   "<< /VRI 5 0 R >>",
                                   "",
                                   "[" + numbers + "]",
                                   "[" + numbers + "]"};
  std::string vri = "<<";
  for (int i = 0; i < 1'000; ++i) {
    vri += " /K" + std::to_string(i) + " " + std::to_string(8 + i) + " 0 R";
    objects.push_back("<< /Cert 6 0 R /CRL 7 0 R >>");
  }
  objects[4] = vri + " >>";
  const FileBytes once = signed_file(objects);

  cos::Document doc = cos::Document::load(once).value();
  cos::Object::Array longer = *doc.object(6)->as_array();
  longer.emplace_back(std::int64_t{9'999});
  const auto first = doc.add_object(cos::Object(longer)).value();
  const auto second = doc.add_object(cos::Object(longer)).value();
  cos::Dictionary new_vri;
  for (int i = 0; i < 1'000; ++i) {
    cos::Dictionary entry;
    entry.set("Cert", cos::Object(first));
    entry.set("CRL", cos::Object(second));
    new_vri.set("K" + std::to_string(i), cos::Object(doc.add_object(cos::Object(std::move(entry))).value()));
  }
  doc.set_object(5, 0, cos::Object(std::move(new_vri)));
  return std::make_shared<const base::ReadOnlyBytes>(doc.save_incremental(cos::SaveOptions::defaults()).value().bytes);
}

FileBytes many_signatures() {
  constexpr int kFields = 200;
  constexpr std::size_t kPadding = 10'000'000;
  // The catalog comes first, so its "<00>" sits at a known offset: the
  // gap every byte range leaves.
  const std::string header = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /X ";
  const std::size_t b = header.size(), c = b + 4;
  const auto build = [&](std::size_t length) {
    std::string fields;
    for (int i = 0; i < kFields; ++i) fields += std::to_string(5 + 2 * i) + " 0 R ";
    std::vector<std::string> objects{
        "<< /X <00> /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields + "] >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
        bench::stream_object(std::string(kPadding, ' '))};
    for (int i = 0; i < kFields; ++i) {
      char range[64];
      std::snprintf(range, sizeof range, "[0 %zu %zu %010zu]", b, c, length - c - static_cast<std::size_t>(i));
      objects.push_back("<< /FT /Sig /T (S" + std::to_string(i) + ") /V " + std::to_string(6 + 2 * i) + " 0 R >>");
      objects.push_back("<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange " +
                        std::string(range) + " /Contents <00> >>");
    }
    return bench::pdf_of(objects);
  };
  // Fixed-width ends: the first pass gives the length the second fills in.
  return std::make_shared<const base::ReadOnlyBytes>(build(build(c + kFields).size()));
}

void verify(benchmark::State& state, FileBytes (*make)()) {
  const FileBytes file = make();
  const std::vector<x509::Certificate> trusted{identity().certificate};
  std::uint64_t decoded = 0, revisions = 0;
  for (auto _ : state) {
    pdf::VerifyCache cache;
    const auto records = pdf::verify_signatures(cos::Document::load(file).value(), file, trusted, cache);
    if (make != many_signatures && (records.size() != 1 || records[0].status == pdf::SignatureStatus::Invalid))
      state.SkipWithError("the signature did not verify");
    decoded = cache.store_items_decoded();
    revisions = cache.revisions_read();
  }
  state.counters["store_items_decoded"] = static_cast<double>(decoded);
  state.counters["revisions_read"] = static_cast<double>(revisions);
  state.counters["file_MB"] = static_cast<double>(file->size()) / 1e6;
}

BENCHMARK_CAPTURE(verify, many_store_items, many_store_items)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(verify, large_store_items, large_store_items)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(verify, grown_store, grown_store)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(verify, many_signatures, many_signatures)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vl::sign

BENCHMARK_MAIN();
