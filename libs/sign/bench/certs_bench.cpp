// Certificate and key work against OpenSSL in the same run: P-256 signing
// with RFC 6979 nonces against EVP's random-nonce signing in process;
// loading a PKCS #12 file and parsing the system CA bundle both in process
// (against PKCS12_parse and PEM_read_bio_X509) and as whole processes (this
// program run once per iteration against the openssl program).
#include <benchmark/benchmark.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ossl.hpp"
#include "run_program.hpp"
#include "sign/certificate_file.hpp"
#include "sign/pkcs12.hpp"
#include "sign/private_key.hpp"

namespace vl::sign {
namespace {

const std::filesystem::path kCaBundle = "/etc/ssl/certs/ca-certificates.crt";
const std::filesystem::path kPkcs12 = std::filesystem::path(VL_SIGN_SEEDS) / "pkcs12/default.p12";
// Both signing cases sign these same 1024 bytes, so their hashing cost is alike.
const base::ByteVec kMessage(1024, 0x5A);

// A file that cannot be opened gives an empty vector and no error here; it is left to the parsers
// to report.
base::ByteVec read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return base::ByteVec(std::istreambuf_iterator<char>(in), {});
}

using bench::run;

void BM_P256SignRfc6979(benchmark::State& state) {
  // Made before the loop, so key generation is not timed.
  const auto key = keys::generate_p256();
  for (auto _ : state) benchmark::DoNotOptimize(key->sign(HashAlgorithm::Sha256, kMessage));
}
BENCHMARK(BM_P256SignRfc6979);

void BM_P256SignEvpRandomNonce(benchmark::State& state) {
  detail::PkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  for (auto _ : state) {
    // A fresh context for each signature, so its allocation and setup are part of the time
    // measured.
    detail::MdCtxPtr ctx(EVP_MD_CTX_new());
    // Room on the way in, length written on the way out, so it is set anew each time. A DER
    // signature for P-256 takes at most 72 bytes: two integers of up to 35 with their headers,
    // plus 2 for the sequence.
    std::size_t len = 80;
    unsigned char sig[80];
    EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get());
    EVP_DigestSign(ctx.get(), sig, &len, kMessage.data(), kMessage.size());
    benchmark::DoNotOptimize(sig);
  }
}
BENCHMARK(BM_P256SignEvpRandomNonce);

void BM_Pkcs12Load(benchmark::State& state) {
  // Read once outside the loop: the in-process cases time decoding and decryption, not the disk.
  const base::ByteVec file = read(kPkcs12);
  for (auto _ : state) {
    auto id = pkcs12::load(file, "fuzz");
    if (!id.ok()) state.SkipWithError(id.error().fmt().c_str());
    benchmark::DoNotOptimize(id);
  }
}
BENCHMARK(BM_Pkcs12Load)->Unit(benchmark::kMillisecond);

void BM_OpensslPkcs12ParseInProcess(benchmark::State& state) {
  const base::ByteVec file = read(kPkcs12);
  for (auto _ : state) {
    // d2i_PKCS12 moves the pointer past what it read, so each round starts from a new copy.
    const unsigned char* p = file.data();
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(file.size()));
    // Null from the start, so the frees below do nothing for whatever a failed parse did not fill
    // in.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    if (!p12 || !PKCS12_parse(p12, "fuzz", &key, &cert, &ca)) state.SkipWithError("PKCS12_parse failed");
    EVP_PKEY_free(key);
    X509_free(cert);
    sk_X509_pop_free(ca, X509_free);
    PKCS12_free(p12);
  }
}
BENCHMARK(BM_OpensslPkcs12ParseInProcess)->Unit(benchmark::kMillisecond);

// This program, started anew, loading the file once.
void BM_Pkcs12LoadProcess(benchmark::State& state) {
  // The path names the running binary, so the child takes main's --once branch. Process start and
  // reading the file are timed along with the load, as they are for the openssl program.
  for (auto _ : state)
    if (!run({"/proc/self/exe", "--once", "pkcs12", kPkcs12.string()})) state.SkipWithError("load failed");
}
BENCHMARK(BM_Pkcs12LoadProcess)->Unit(benchmark::kMillisecond);

void BM_OpensslPkcs12Info(benchmark::State& state) {
  for (auto _ : state)
    if (!run({"openssl", "pkcs12", "-info", "-noout", "-in", kPkcs12.string(), "-passin", "pass:fuzz"}))
      state.SkipWithError("openssl pkcs12 failed");
}
BENCHMARK(BM_OpensslPkcs12Info)->Unit(benchmark::kMillisecond);

void BM_ParseCaBundle(benchmark::State& state) {
  const base::ByteVec bundle = read(kCaBundle);
  for (auto _ : state) {
    auto certs = x509::parse_certificates(bundle);
    if (!certs.ok()) state.SkipWithError(certs.error().fmt().c_str());
    // SkipWithError does not leave the loop body, so the result is tested again before its size is
    // taken. The counter lets the count be compared with OpenSSL's below.
    state.counters["certificates"] = static_cast<double>(certs.ok() ? certs->size() : 0);
  }
}
BENCHMARK(BM_ParseCaBundle)->Unit(benchmark::kMillisecond);

void BM_OpensslPemReadCaBundleInProcess(benchmark::State& state) {
  const base::ByteVec bundle = read(kCaBundle);
  for (auto _ : state) {
    // The BIO reads the vector's bytes in place, so bundle must outlive it.
    BIO* bio = BIO_new_mem_buf(bundle.data(), static_cast<int>(bundle.size()));
    int n = 0;
    // Each call takes the next certificate and returns null when no more can be read, which ends
    // the loop.
    while (X509* x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
      ++n;
      X509_free(x);
    }
    BIO_free(bio);
    state.counters["certificates"] = n;
  }
}
BENCHMARK(BM_OpensslPemReadCaBundleInProcess)->Unit(benchmark::kMillisecond);

void BM_ParseCaBundleProcess(benchmark::State& state) {
  for (auto _ : state)
    if (!run({"/proc/self/exe", "--once", "bundle", kCaBundle.string()})) state.SkipWithError("parse failed");
}
BENCHMARK(BM_ParseCaBundleProcess)->Unit(benchmark::kMillisecond);

void BM_OpensslStoreutlCaBundle(benchmark::State& state) {
  for (auto _ : state)
    if (!run({"openssl", "storeutl", "-noout", "-certs", kCaBundle.string()}))
      state.SkipWithError("openssl storeutl failed");
}
BENCHMARK(BM_OpensslStoreutlCaBundle)->Unit(benchmark::kMillisecond);

// The child of the whole-process cases: one load or one parse, then exit.
int once(std::string_view what, const std::filesystem::path& file) {
  const base::ByteVec bytes = read(file);
  if (what == "pkcs12") return pkcs12::load(bytes, "fuzz").ok() ? 0 : 1;
  return x509::parse_certificates(bytes).ok() ? 0 : 1;
}

}  // namespace
}  // namespace vl::sign

int main(int argc, char** argv) {
  // Comes before the benchmark library starts: a child that went on to run the benchmarks would
  // start children of its own. The count of 4 is the program, --once, the kind and the file.
  if (argc == 4 && std::strcmp(argv[1], "--once") == 0) return vl::sign::once(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
