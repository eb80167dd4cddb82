// Throughput of the ciphers on stream-sized data and the cost of the
// revision 6 password hash (run once or twice per opening).
#include <benchmark/benchmark.h>

#include <array>

#include "crypt/aes_cbc.hpp"
#include "crypt/key_derivation.hpp"
#include "crypt/rc4.hpp"

namespace vl::crypt {

namespace {

const base::ByteVec kKey16(16, 0x2B);
const base::ByteVec kKey32(32, 0x60);
// Sixteen elements match the fixed extent of aes_cbc::Iv, so the array converts to that span
// implicitly.
const std::array<std::uint8_t, 16> kIv{};

// Repeatable filler: byte i is i * 31 modulo 256, so index 9 gives 279 - 256 = 23.
base::ByteVec data_of(std::size_t n) {
  base::ByteVec data(n);
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 31);
  return data;
}

void BM_AesCbcDecrypt(benchmark::State& state) {
  // The second argument is the key size in bytes; any value but 32 falls back to the 16-byte key
  // and so to AES-128.
  const auto key = state.range(1) == 32 ? kKey32 : kKey16;
  const auto data = data_of(static_cast<std::size_t>(state.range(0)));
  // The input was never encrypted, but decrypt keeps invalid padding instead of failing, so all
  // blocks are still processed.
  for (auto _ : state) benchmark::DoNotOptimize(crypt::aes_cbc::decrypt(key, kIv, data, true));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AesCbcDecrypt)->Args({1 << 20, 16})->Args({1 << 20, 32});

void BM_AesCbcEncrypt(benchmark::State& state) {
  const auto data = data_of(static_cast<std::size_t>(state.range(0)));
  // 1 << 20 is a multiple of 16, so padding adds a whole extra block, which the byte count below
  // leaves out.
  for (auto _ : state) benchmark::DoNotOptimize(crypt::aes_cbc::encrypt(kKey16, kIv, data, true));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AesCbcEncrypt)->Arg(1 << 20);

void BM_Rc4(benchmark::State& state) {
  const auto data = data_of(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(crypt::rc4::apply(kKey16, data));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Rc4)->Arg(1 << 20);

void BM_PasswordHashR6(benchmark::State& state) {
  const base::ByteVec password(static_cast<std::size_t>(state.range(0)), 'p');
  const base::ByteVec salt(8, 1);
  // 48 bytes of user data is the owner password case; a user password hashes with none.
  const base::ByteVec user_data(48, 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(crypt::password_hash(6, password, salt, user_data));
  }
}
// 127 is kUnicodePasswordBytes, the longest prepared password.
BENCHMARK(BM_PasswordHashR6)->Arg(8)->Arg(127);

}  // namespace

}  // namespace vl::crypt

BENCHMARK_MAIN();
