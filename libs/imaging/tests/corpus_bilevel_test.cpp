// Bilevel images of the corpus (CCITT fax and JBIG2) decode bit for bit to
// what pdfimages extracts from the same files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "imaging/ccitt.hpp"
#include "imaging/jbig2.hpp"
#include "pdf_images.hpp"

namespace vl::imaging {
namespace {

CcittParams ccitt_params(const nlohmann::json& dict) {
  CcittParams p;
  const auto integer = [&](const char* key, auto fallback) {
    const nlohmann::json* v = fixtures::decode_parm(dict, key);
    return v != nullptr && v->is_number_integer() ? static_cast<decltype(fallback)>(v->get<long long>()) : fallback;
  };
  const auto flag = [&](const char* key, bool fallback) {
    const nlohmann::json* v = fixtures::decode_parm(dict, key);
    return v != nullptr && v->is_boolean() ? v->get<bool>() : fallback;
  };
  p.k = integer("/K", p.k);
  p.columns = integer("/Columns", p.columns);
  p.rows = integer("/Rows", p.rows);
  p.end_of_line = flag("/EndOfLine", p.end_of_line);
  p.encoded_byte_align = flag("/EncodedByteAlign", p.encoded_byte_align);
  p.end_of_block = flag("/EndOfBlock", p.end_of_block);
  p.black_is_1 = flag("/BlackIs1", p.black_is_1);
  p.damaged_rows_before_error = integer("/DamagedRowsBeforeError", p.damaged_rows_before_error);
  return p;
}

// pdfimages writes a stencil mask's bits as they are and an image's bits
// turned into PBM's sense (1 for black, where a DeviceGray sample 0 is
// black). The text is empty when every pixel matches.
std::string compare(const BilevelImage& ours, const fixtures::Picture& peer, bool stencil) {
  if (!peer.bitmap || ours.width != peer.width || ours.height != peer.height) {
    return "size " + std::to_string(ours.width) + "x" + std::to_string(ours.height) + ", pdfimages " +
           std::to_string(peer.width) + "x" + std::to_string(peer.height);
  }
  std::size_t differ = 0;
  for (std::uint32_t y = 0; y < ours.height; ++y) {
    for (std::uint32_t x = 0; x < ours.width; ++x) {
      const int bit = (ours.rows[y * ours.stride() + x / 8] >> (7 - x % 8)) & 1;
      const int expected =
          stencil ? peer.samples[std::size_t{y} * peer.width + x] : 1 - peer.samples[std::size_t{y} * peer.width + x];
      differ += bit != expected;
    }
  }
  return differ == 0 ? std::string() : std::to_string(differ) + " pixels differ";
}

// "compared N" and one line per image that does not match.
std::string check_file(const testkit::CorpusFile& file) {
  const auto images = fixtures::list_images(file);
  if (images.empty()) return "compared 0\n";
  fixtures::TempFolder folder;
  const auto extracted = fixtures::extract_with_pdfimages(file, folder.path(), false);
  std::ostringstream problems;
  int compared = 0;
  for (const auto& image : images) {
    const std::string filter = fixtures::single_filter(image.dict);
    if (filter != "CCITTFaxDecode" && filter != "JBIG2Decode") continue;
    const std::string where = file.name + " image " + std::to_string(image.index) + ": ";
    const auto peer_file = extracted.find(image.index);
    const auto peer = peer_file == extracted.end() ? std::nullopt : fixtures::read_picture(peer_file->second);
    if (!peer) {
      problems << where << "pdfimages wrote nothing readable\n";
      continue;
    }
    ++compared;
    if (filter == "CCITTFaxDecode") {
      const auto decoded = decode_ccitt(image.data, ccitt_params(image.dict));
      if (!decoded)
        problems << where << decoded.error().text() << "\n";
      else if (const auto d = compare(decoded.value().image, *peer, image.type == "stencil"); !d.empty())
        problems << where << d << "\n";
    } else {
      const auto decoded = decode_jbig2(image.data, image.globals);
      if (!decoded)
        problems << where << decoded.error().text() << "\n";
      else if (const auto d = compare(decoded.value().image, *peer, image.type == "stencil"); !d.empty())
        problems << where << d << "\n";
    }
  }
  return "compared " + std::to_string(compared) + "\n" + problems.str();
}

TEST(CorpusBilevel, CcittAndJbig2MatchPdfimagesBitForBit) {
  VL_SKIP_WITHOUT_CORPUS();
  std::vector<testkit::CorpusFile> files;
  for (const auto& file : testkit::corpus_manifest())
    if (file.has_kind("ccitt") || file.has_kind("jbig2")) files.push_back(file);
  int compared = 0;
  for (const std::string& counts : fixtures::check_in_children(files, check_file)) {
    std::istringstream line(counts);
    std::string word;
    int count = 0;
    line >> word >> count;
    compared += count;
  }
  // 9 CCITT images in three files, 5 JBIG2 images in five (one encrypted;
  // two refine intermediate generic regions). A JBIG2 bomb used as page content is
  // no image and is read by the hostile-input tests.
  EXPECT_GE(compared, 14);
}

}  // namespace
}  // namespace vl::imaging
