// The certificate store on Windows: the current user's personal store
// through crypt32 and its keys through CNG (ncrypt). Everything else (which
// certificates can sign, ids, lookups, wording) is the shared listing logic.
#include "sign/store.hpp"

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h:
#include <bcrypt.h>
#include <ncrypt.h>
#include <wincrypt.h>

#include <string>

namespace vl::sign::windows {
namespace {

PlatformError last_error() { return PlatformError::of_code(static_cast<std::uint32_t>(GetLastError())); }
PlatformError status_error(SECURITY_STATUS status) {
  return PlatformError::of_code(static_cast<std::uint32_t>(status));
}

struct ContextFree {
  void operator()(const CERT_CONTEXT* c) const { CertFreeCertificateContext(c); }
};
using ContextPtr = std::unique_ptr<const CERT_CONTEXT, ContextFree>;

// A CNG key handle, freed when dropped unless the certificate context
// caches it (the store then owns it).
class NcryptKey final : public StoreKey {
 public:
  NcryptKey(NCRYPT_KEY_HANDLE handle, bool owned) : handle_(handle), owned_(owned) {}
  ~NcryptKey() override {
    if (owned_) NCryptFreeObject(handle_);
  }
  NcryptKey(const NcryptKey&) = delete;
  NcryptKey& operator=(const NcryptKey&) = delete;

  PlatformResult<std::string> algorithm_group() const override {
    DWORD size = 0;
    SECURITY_STATUS s = NCryptGetProperty(handle_, NCRYPT_ALGORITHM_GROUP_PROPERTY, nullptr, 0, &size, 0);
    if (s != ERROR_SUCCESS) return base::err(status_error(s));
    std::wstring group(size / sizeof(wchar_t) + 1, L'\0');
    s = NCryptGetProperty(handle_, NCRYPT_ALGORITHM_GROUP_PROPERTY, reinterpret_cast<PBYTE>(group.data()), size, &size,
                          0);
    if (s != ERROR_SUCCESS) return base::err(status_error(s));
    group.resize(wcsnlen(group.c_str(), group.size()));
    if (group == NCRYPT_RSA_ALGORITHM_GROUP) return std::string("RSA");
    if (group == NCRYPT_ECDSA_ALGORITHM_GROUP) return std::string("ECDSA");
    if (group == NCRYPT_ECDH_ALGORITHM_GROUP) return std::string("ECDH");
    return base::err(PlatformError::of_text("Unsupported key algorithm group"));
  }

  PlatformResult<std::uint32_t> length_bits() const override {
    DWORD bits = 0;
    DWORD size = 0;
    const SECURITY_STATUS s =
        NCryptGetProperty(handle_, NCRYPT_LENGTH_PROPERTY, reinterpret_cast<PBYTE>(&bits), sizeof bits, &size, 0);
    if (s != ERROR_SUCCESS) return base::err(status_error(s));
    return static_cast<std::uint32_t>(bits);
  }

  // Never silent: the key store may ask for a PIN or consent here.
  PlatformResult<base::ByteVec> sign_hash(base::ByteSpan digest, bool rsa) const override {
    BCRYPT_PKCS1_PADDING_INFO padding{};
    switch (digest.size()) {
      case 32: padding.pszAlgId = BCRYPT_SHA256_ALGORITHM; break;
      case 48: padding.pszAlgId = BCRYPT_SHA384_ALGORITHM; break;
      case 64: padding.pszAlgId = BCRYPT_SHA512_ALGORITHM; break;
      default: return base::err(PlatformError::of_text("Invalid hash length"));
    }
    void* info = rsa ? &padding : nullptr;
    const DWORD flags = rsa ? BCRYPT_PAD_PKCS1 : 0;
    auto* hash = const_cast<PBYTE>(digest.data());
    const auto hash_len = static_cast<DWORD>(digest.size());
    DWORD size = 0;
    SECURITY_STATUS s = NCryptSignHash(handle_, info, hash, hash_len, nullptr, 0, &size, flags);
    if (s != ERROR_SUCCESS) return base::err(status_error(s));
    base::ByteVec signature(size);
    s = NCryptSignHash(handle_, info, hash, hash_len, signature.data(), size, &size, flags);
    if (s != ERROR_SUCCESS) return base::err(status_error(s));
    signature.resize(size);
    return signature;
  }

 private:
  NCRYPT_KEY_HANDLE handle_;
  bool owned_;
};

// A duplicated certificate context: it outlives the store handle and is
// released when the last holder drops it.
class WindowsCertificate final : public StoreCertificate {
 public:
  explicit WindowsCertificate(ContextPtr context) : context_(std::move(context)) {}

  base::ByteSpan der() const override { return {context_->pbCertEncoded, context_->cbCertEncoded}; }

  PlatformResult<std::unique_ptr<StoreKey>> acquire_key(bool silent) const override {
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE handle = 0;
    DWORD key_spec = 0;
    BOOL caller_frees = FALSE;
    const DWORD flags = CRYPT_ACQUIRE_ONLY_NCRYPT_KEY_FLAG | (silent ? CRYPT_ACQUIRE_SILENT_FLAG : 0);
    if (!CryptAcquireCertificatePrivateKey(context_.get(), flags, nullptr, &handle, &key_spec, &caller_frees))
      return base::err(last_error());
    return std::unique_ptr<StoreKey>(
        std::make_unique<NcryptKey>(static_cast<NCRYPT_KEY_HANDLE>(handle), caller_frees != FALSE));
  }

  std::optional<std::vector<ChainLink>> chain() const override {
    // A certificate of the local machine's store chains with that engine.
    DWORD state = 0;
    DWORD size = sizeof state;
    HCERTCHAINENGINE engine = HCCE_CURRENT_USER;
    if (CertGetCertificateContextProperty(context_.get(), CERT_ACCESS_STATE_PROP_ID, &state, &size) &&
        (state & CERT_ACCESS_STATE_LM_SYSTEM_STORE_FLAG) != 0)
      engine = HCCE_LOCAL_MACHINE;
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    if (!CertGetCertificateChain(engine, context_.get(), nullptr, nullptr, &para, 0, nullptr, &chain) || !chain)
      return std::nullopt;
    std::vector<ChainLink> links;
    if (chain->cChain > 0) {
      const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
      for (DWORD i = 0; i < simple->cElement; ++i) {
        const CERT_CHAIN_ELEMENT* element = simple->rgpElement[i];
        const CERT_CONTEXT* c = element->pCertContext;
        links.push_back({base::ByteVec(c->pbCertEncoded, c->pbCertEncoded + c->cbCertEncoded),
                         (element->TrustStatus.dwInfoStatus & CERT_TRUST_IS_SELF_SIGNED) != 0});
      }
    }
    CertFreeCertificateChain(chain);
    return links;
  }

 private:
  ContextPtr context_;
};

class WindowsOpenStore final : public OpenStore {
 public:
  explicit WindowsOpenStore(HCERTSTORE store) : store_(store) {}
  ~WindowsOpenStore() override { CertCloseStore(store_, 0); }
  WindowsOpenStore(const WindowsOpenStore&) = delete;
  WindowsOpenStore& operator=(const WindowsOpenStore&) = delete;

  PlatformResult<Certificates> enumerate() const override {
    Certificates out;
    const CERT_CONTEXT* previous = nullptr;  // freed by the next call
    while ((previous = CertFindCertificateInStore(store_, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, CERT_FIND_ANY,
                                                  nullptr, previous)) != nullptr)
      out.push_back(std::make_shared<const WindowsCertificate>(ContextPtr(CertDuplicateCertificateContext(previous))));
    // The search ends with "not found"; anything else is a failure.
    const DWORD end = GetLastError();
    if (end != static_cast<DWORD>(CRYPT_E_NOT_FOUND) && end != ERROR_NO_MORE_FILES)
      return base::err(PlatformError::of_code(static_cast<std::uint32_t>(end)));
    return out;
  }

 private:
  HCERTSTORE store_;
};

class WindowsStore final : public StorePlatform {
 public:
  PlatformResult<std::unique_ptr<OpenStore>> open() const override {
    // Opened as it exists: never created.
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                     CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_OPEN_EXISTING_FLAG, L"My");
    if (!store) return base::err(last_error());
    return std::unique_ptr<OpenStore>(std::make_unique<WindowsOpenStore>(store));
  }
};

}  // namespace

std::unique_ptr<StorePlatform> system_store() { return std::make_unique<WindowsStore>(); }

}  // namespace vl::sign::windows

#endif  // _WIN32
