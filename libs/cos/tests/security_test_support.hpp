// Helpers of the security tests: running the peer tools (qpdf, pdftotext)
// as oracles, files in a private temporary folder, small test files, an
// isolated child for hostile corpus files, and a comparison of two
// documents' object graphs that tolerates renumbering (qpdf renumbers every
// object it writes).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/security.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/process_result.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::cos::sectest {

namespace fs = std::filesystem;

// Runs a peer tool (argv[0] on PATH) without a shell, under a time limit
// that fits the largest corpus files.
inline testkit::ProcessResult run(const std::vector<std::string>& argv) {
  testkit::ToolOptions options;
  options.seconds = 120;
  return testkit::run_tool(argv, options);
}

// How a peer tool ended and all it printed, for failure messages.
inline std::string said(const testkit::ProcessResult& result) {
  return result.describe() + "\n" + result.out + result.err;
}

inline base::SharedBytes read_file(const fs::path& path) {
  return std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path));
}

inline void write_file(const fs::path& path, base::ByteSpan bytes) { testkit::write_file(path, bytes); }

inline base::SharedBytes shared(base::ByteVec bytes) {
  return std::make_shared<const base::ReadOnlyBytes>(std::move(bytes));
}

// A folder of its own, removed with everything in it.
using TempDir = testkit::ScratchDir;

// Objects numbered from 1, a classic table and a trailer holding /Size and
// the given entries.
inline base::ByteVec build_pdf(const std::vector<std::string>& objects, const std::string& trailer_entries) {
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    const std::string digits = std::to_string(offset);
    out += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " " + trailer_entries + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return base::to_vec(out);
}

inline std::string stream_object(const std::string& dict_entries, const std::string& data) {
  return "<< " + dict_entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The words every text check looks for.
inline constexpr std::string_view kPageText = "Hello secret world";

// One page of text, a metadata stream, a font and an information
// dictionary with a literal and a UTF-16 string.
inline base::ByteVec plain_pdf(bool with_id = true) {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
      "/Resources << /Font << /F1 6 0 R >> >> >>",
      stream_object("", "BT /F1 18 Tf 20 100 Td (" + std::string(kPageText) + ") Tj ET"),
      stream_object("/Type /Metadata /Subtype /XML", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"></x:xmpmeta>"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Title (Secret title) /Author <FEFF00C400D6> >>",
  };
  return build_pdf(objects,
                   std::string("/Root 1 0 R /Info 7 0 R") +
                       (with_id ? " /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>]" : ""));
}

// qpdf --encrypt of plain into encrypted: key_args (key length and
// encryption options) go before the -- that ends them, write_args after it.
inline testkit::ProcessResult qpdf_encrypt(const fs::path& plain, const fs::path& encrypted, const std::string& user,
                                           const std::string& owner, const std::vector<std::string>& key_args,
                                           const std::vector<std::string>& write_args = {}) {
  std::vector<std::string> argv = {"qpdf", "--allow-weak-crypto", "--encrypt", user, owner};
  argv.insert(argv.end(), key_args.begin(), key_args.end());
  argv.emplace_back("--");
  argv.insert(argv.end(), write_args.begin(), write_args.end());
  argv.push_back(plain.string());
  argv.push_back(encrypted.string());
  return run(argv);
}

// One way of encrypting the plain file with qpdf.
struct QpdfEncryption {
  const char* label;
  std::vector<std::string> key_args;
  std::vector<std::string> write_args;
};

// Writes plain_pdf() to dir/plain.pdf and its encryption with the passwords
// "user" and "owner" to dir/enc.pdf.
inline testkit::ProcessResult write_plain_and_encrypted(const TempDir& dir, const QpdfEncryption& encryption) {
  write_file(dir / "plain.pdf", plain_pdf());
  return qpdf_encrypt(dir / "plain.pdf", dir / "enc.pdf", "user", "owner", encryption.key_args, encryption.write_args);
}

// Runs work in a forked child under a time and memory limit, so one
// hostile file cannot hang or exhaust the suite. The child's text comes
// back; for a child that crashed, ran out of time or said nothing, a text
// starting with "FAIL".
inline std::string run_isolated(const std::function<std::string()>& work, unsigned seconds) {
  const testkit::ProcessResult child = testkit::run_in_child(work, {seconds, std::uint64_t{6} << 30});
  if (!child.ok()) return "FAIL child " + child.describe();
  return child.out.empty() ? "FAIL child gave no report" : child.out;
}

// Compares the objects reachable from the trailers' /Root and /Info of two
// documents, pairing indirect objects through the references that lead to
// them. Stream dictionaries are compared without /Length, /Filter and
// /DecodeParms, and stream data by its decoded bytes (raw bytes when neither
// side can be decoded), since a rewriting tool may recompress; a catalog
// without /Extensions, and a signature dictionary without /Contents. Keys
// with a null value count as absent.
class GraphComparison {
 public:
  GraphComparison(const Document& a, const Document& b) : a_(a), b_(b) {}

  // Empty when the graphs match, else the first difference.
  std::string run(std::initializer_list<const char*> trailer_keys = {"Root", "Info"}) {
    for (const char* key : trailer_keys) {
      const Object* x = a_.trailer().get(key);
      const Object* y = b_.trailer().get(key);
      if (!same(x ? *x : Object(), y ? *y : Object(), std::string("trailer /") + key)) return failure_;
    }
    while (!queue_.empty()) {
      const auto [x, y] = queue_.front();
      queue_.pop_front();
      ++objects_;
      if (!same(*a_.object(x), *b_.object(y), "object " + std::to_string(x))) return failure_;
    }
    return "";
  }

  std::size_t objects() const { return objects_; }
  // /Contents of the signature dictionaries of the first document.
  const std::vector<base::ByteVec>& signature_contents() const { return signature_contents_; }
  std::size_t streams_compared_decoded() const { return decoded_streams_; }

 private:
  bool fail(const std::string& where, const std::string& what) {
    failure_ = where + ": " + what;
    return false;
  }

  static bool is_null_value(const Object& o) { return o.is_null(); }

  bool same(const Object& x, const Object& y, const std::string& where) {
    const auto rx = x.as_reference();
    const auto ry = y.as_reference();
    if (rx && ry) {
      const auto it = pairs_.find(rx->number);
      if (it != pairs_.end()) {
        return it->second == ry->number || fail(where, "reference pairs differently");
      }
      pairs_.emplace(rx->number, ry->number);
      queue_.emplace_back(rx->number, ry->number);
      return true;
    }
    if (rx) return same(*a_.object(rx->number), y, where);
    if (ry) return same(x, *b_.object(ry->number), where);
    if (x.kind() != y.kind()) {
      // qpdf writes integral reals as they were; both count as numbers.
      const auto fx = x.as_f64();
      const auto fy = y.as_f64();
      if (fx && fy && *fx == *fy) return true;
      return fail(where, "kinds differ");
    }
    switch (x.kind()) {
      case Object::Kind::Real:
        return std::fabs(*x.as_f64() - *y.as_f64()) <= 1e-9 * std::max(1.0, std::fabs(*x.as_f64())) ||
               fail(where, "reals differ");
      case Object::Kind::String: return x.as_string()->bytes == y.as_string()->bytes || fail(where, "strings differ");
      case Object::Kind::Array: {
        const auto& ax = *x.as_array();
        const auto& ay = *y.as_array();
        if (ax.size() != ay.size()) return fail(where, "array lengths differ");
        for (std::size_t i = 0; i < ax.size(); ++i) {
          if (!same(ax[i], ay[i], where + "[" + std::to_string(i) + "]")) return false;
        }
        return true;
      }
      case Object::Kind::Dictionary: {
        // Encrypting tools announce AES-256 with a developer extension in
        // the catalog.
        const Object* type = x.as_dict()->get("Type");
        std::set<std::string> ignored;
        if (type != nullptr && type->is_name("Catalog")) ignored.insert("Extensions");
        // qpdf decrypts a signature's /Contents unless /Type says /Sig;
        // those bytes are never encrypted, so they are kept for the caller
        // to check instead.
        if (security::is_signature_dictionary(*x.as_dict())) {
          if (const Object* contents = x.as_dict()->get("Contents"); contents && contents->as_string()) {
            signature_contents_.push_back(contents->as_string()->bytes);
            ignored.insert("Contents");
          }
        }
        return same_dict(*x.as_dict(), *y.as_dict(), where, ignored);
      }
      case Object::Kind::Stream: {
        static const std::set<std::string> kRewritten = {"Length", "Filter", "DecodeParms", "DL"};
        if (!same_dict(x.as_stream()->dict, y.as_stream()->dict, where, kRewritten)) return false;
        return same_data(*x.as_stream(), *y.as_stream(), where);
      }
      default: return x == y || fail(where, "values differ");
    }
  }

  bool same_dict(const Dictionary& x, const Dictionary& y, const std::string& where,
                 const std::set<std::string>& ignored) {
    std::map<std::string, const Object*> kx, ky;
    for (const auto& [k, v] : x) {
      if (!is_null_value(v) && !ignored.contains(std::string(base::as_chars(k)))) kx.emplace(base::as_chars(k), &v);
    }
    for (const auto& [k, v] : y) {
      if (!is_null_value(v) && !ignored.contains(std::string(base::as_chars(k)))) ky.emplace(base::as_chars(k), &v);
    }
    for (const auto& [k, v] : kx) {
      const auto it = ky.find(k);
      if (it == ky.end()) return fail(where, "key /" + k + " missing on one side");
      if (!same(*v, *it->second, where + "/" + k)) return false;
    }
    return kx.size() == ky.size() || fail(where, "extra keys on one side");
  }

  bool same_data(const Stream& x, const Stream& y, const std::string& where) {
    auto dx = x.decoded_content();
    auto dy = y.decoded_content();
    if (dx.ok() && dy.ok()) {
      ++decoded_streams_;
      return *dx == *dy || fail(where, "decoded stream data differs");
    }
    if (dx.ok() != dy.ok()) return fail(where, "stream data decodes on one side only");
    // Neither decodes (an image codec, say): a rewriter keeps such data.
    const auto rx = x.data.bytes();
    const auto ry = y.data.bytes();
    return std::equal(rx.begin(), rx.end(), ry.begin(), ry.end()) || fail(where, "stream data differs");
  }

  const Document& a_;
  const Document& b_;
  std::map<std::uint32_t, std::uint32_t> pairs_;
  std::deque<std::pair<std::uint32_t, std::uint32_t>> queue_;
  std::size_t objects_ = 0;
  std::size_t decoded_streams_ = 0;
  std::string failure_;
  std::vector<base::ByteVec> signature_contents_;
};

}  // namespace vl::cos::sectest
