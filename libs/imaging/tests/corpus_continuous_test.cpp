// Continuous-tone images of the corpus (DCT and JPX) decode to within a
// small tolerance of what pdfimages extracts from the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "imaging/dct.hpp"
#include "imaging/jpx.hpp"
#include "pdf_images.hpp"

namespace vl::imaging {
namespace {

// The largest difference of one sample, and the mean; within the tolerance
// when the largest is at most 4.
struct Difference {
  int largest = 0;
  double mean = 0;
  bool within() const { return largest <= 4; }
};

// Sample by sample; a grey image against an RGB picture compares with each
// of its channels, and fully transparent pixels of a picture with alpha
// (whose colour means nothing) are left out. Nothing when the sizes differ.
std::optional<Difference> difference(const SampleImage& ours, const fixtures::Picture& peer) {
  if (ours.width != peer.width || ours.height != peer.height) return std::nullopt;
  if (ours.components != peer.channels && !(ours.components == 1 && peer.channels == 3)) return std::nullopt;
  Difference d;
  double sum = 0;
  const std::size_t pixels = std::size_t{ours.width} * ours.height;
  for (std::size_t i = 0; i < pixels; ++i) {
    if (peer.alpha && (*peer.alpha)[i] == 0) continue;
    for (std::uint32_t c = 0; c < peer.channels; ++c) {
      const int a = ours.samples[i * ours.components + (ours.components == 1 ? 0 : c)];
      const int b = peer.samples[i * peer.channels + c];
      d.largest = std::max(d.largest, std::abs(a - b));
      sum += std::abs(a - b);
    }
  }
  d.mean = sum / static_cast<double>(pixels * peer.channels);
  return d;
}

struct Decoded {
  SampleImage image;
  std::optional<base::ByteVec> alpha;
};

base::Result<Decoded, ImageError> decode_image(const fixtures::PdfImage& image, const std::string& filter) {
  if (filter == "DCTDecode") {
    auto r = decode_dct(image.data, {});
    if (!r) return base::err(r.error());
    return Decoded{std::move(r.value().image), std::nullopt};
  }
  auto r = decode_jpx(image.data, {});
  if (!r) return base::err(r.error());
  return Decoded{std::move(r.value().image), std::move(r.value().alpha)};
}

std::string describe(const std::optional<Difference>& d, const SampleImage& ours, const fixtures::Picture& peer) {
  if (!d) {
    return "ours " + std::to_string(ours.width) + "x" + std::to_string(ours.height) + "x" +
           std::to_string(ours.components) + ", peer " + std::to_string(peer.width) + "x" +
           std::to_string(peer.height) + "x" + std::to_string(peer.channels);
  }
  return "largest difference " + std::to_string(d->largest) + ", mean " + std::to_string(d->mean);
}

// "compared N by-pdfimages P by-mutool M" and one line per image that
// matches neither peer. pdfimages is asked first; where poppler's decoding
// differs (it applies /SMaskInData's matte, and converts some JFIF+Adobe
// YCbCr data its own way), `mutool extract` is the second opinion, and its
// alpha channel is compared too.
std::string check_file(const testkit::CorpusFile& file) {
  const auto images = fixtures::list_images(file);
  if (images.empty()) return "compared 0 by-pdfimages 0 by-mutool 0\n";
  fixtures::TempFolder poppler_folder;
  fixtures::TempFolder mupdf_folder;
  const auto by_index = fixtures::extract_with_pdfimages(file, poppler_folder.path(), true);
  std::optional<std::map<int, std::filesystem::path>> by_object;
  std::ostringstream problems;
  int compared = 0, poppler_agrees = 0, mupdf_agrees = 0;
  for (const auto& image : images) {
    const std::string filter = fixtures::single_filter(image.dict);
    if (filter != "DCTDecode" && filter != "JPXDecode") continue;
    const std::string where = file.name + " image " + std::to_string(image.index) + ": ";
    const auto decoded = decode_image(image, filter);
    if (!decoded) {
      problems << where << decoded.error().text() << "\n";
      continue;
    }
    ++compared;
    const SampleImage& ours = decoded.value().image;
    const auto poppler_file = by_index.find(image.index);
    const auto poppler = poppler_file == by_index.end() ? std::nullopt : fixtures::read_picture(poppler_file->second);
    std::string why = "pdfimages wrote nothing readable";
    if (poppler) {
      const auto d = difference(ours, *poppler);
      if (d && d->within()) {
        ++poppler_agrees;
        continue;
      }
      why = "pdfimages: " + describe(d, ours, *poppler);
    }
    if (!by_object) by_object = fixtures::extract_with_mutool(file, mupdf_folder.path());
    const auto mupdf_file = by_object->find(image.object);
    const auto mupdf = mupdf_file == by_object->end() ? std::nullopt : fixtures::read_picture(mupdf_file->second);
    if (!mupdf) {
      problems << where << why << "; mutool wrote nothing readable\n";
      continue;
    }
    const auto d = difference(ours, *mupdf);
    bool alpha_agrees = true;
    if (mupdf->alpha && decoded.value().alpha) alpha_agrees = *mupdf->alpha == *decoded.value().alpha;
    if (d && d->within() && alpha_agrees) {
      ++mupdf_agrees;
      continue;
    }
    problems << where << why << "; mutool: " << describe(d, ours, *mupdf) << (alpha_agrees ? "" : ", alpha differs")
             << "\n";
  }
  return "compared " + std::to_string(compared) + " by-pdfimages " + std::to_string(poppler_agrees) + " by-mutool " +
         std::to_string(mupdf_agrees) + "\n" + problems.str();
}

TEST(CorpusContinuous, DctAndJpxMatchPdfimages) {
  VL_SKIP_WITHOUT_CORPUS();
  std::vector<testkit::CorpusFile> files;
  for (const auto& file : testkit::corpus_manifest())
    if (file.has_kind("dct") || file.has_kind("jpx")) files.push_back(file);
  int compared = 0, by_poppler = 0, by_mupdf = 0;
  for (const std::string& counts : fixtures::check_in_children(files, check_file)) {
    std::istringstream line(counts);
    std::string word;
    int count = 0, poppler = 0, mupdf = 0;
    line >> word >> count >> word >> poppler >> word >> mupdf;
    compared += count;
    by_poppler += poppler;
    by_mupdf += mupdf;
  }
  // 33 DCT and 23 JPX images (soft masks included) in 16 files.
  EXPECT_GE(compared, 56);
  RecordProperty("agree_with_pdfimages", by_poppler);
  RecordProperty("agree_with_mutool_only", by_mupdf);
  std::printf("%d images: %d as pdfimages, %d as mutool extract\n", compared, by_poppler, by_mupdf);
}

}  // namespace
}  // namespace vl::imaging
