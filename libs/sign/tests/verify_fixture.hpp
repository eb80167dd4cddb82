// What the verifying tests share: one P-256 signer, documents signed by it,
// updates made afterwards with the file layer, and verification with the
// signer trusted or not. An encrypted document is opened with password_
// at every step.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sign/pdf_sign.hpp"
#include "sign/pdf_verify.hpp"
#include "test_documents.hpp"
#include "test_signer.hpp"

namespace vl::sign::test {

class VerifyFixture : public ::testing::Test {
 protected:
  void SetUp() override { signer_ = make_signer(dir_, "Ann Lee", kP256); }

  Identity identity() const { return Identity{signer_.key, signer_.certificate, {}, std::nullopt}; }

  cos::Document open(const FileBytes& file) const {
    auto doc = cos::Document::load_with_password(file, password_);
    EXPECT_TRUE(doc.ok()) << doc.error().fmt();
    return std::move(doc).value();
  }

  FileBytes sign(const FileBytes& input, pdf::SignOptions options = {}) {
    if (options.date.empty()) options.date = pdf_date(signatures_++);
    auto r = pdf::sign_pdf(open(input), identity(), options);
    EXPECT_TRUE(r.ok()) << r.error().fmt();
    return share(r.ok() ? *r : base::ByteVec{});
  }

  // An update made with the file layer after signing.
  FileBytes update(const FileBytes& file, const std::function<void(cos::Document&)>& edit) {
    cos::Document doc = open(file);
    edit(doc);
    auto saved = doc.save_incremental(cos::SaveOptions::defaults());
    EXPECT_TRUE(saved.ok());
    return share(saved.ok() ? saved->bytes : base::ByteVec{});
  }

  std::vector<SignatureInfo> verify(const FileBytes& file, bool trusted = true) {
    std::vector<x509::Certificate> list;
    if (trusted) list.push_back(signer_.certificate);
    return pdf::verify_signatures(open(file), file, list, cache_);
  }

  testkit::ScratchDir dir_;
  Signer signer_;
  pdf::VerifyCache cache_;
  std::optional<std::string> password_;
  int signatures_ = 0;
};

}  // namespace vl::sign::test
