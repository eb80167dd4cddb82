// Images of real PDF files as the tests read them: the encoded stream and
// its dictionary taken from qpdf's JSON view, the peer's decoding written by
// pdfimages, and the netpbm files it writes.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::imaging::fixtures {

struct PdfImage {
  int page = 0;
  int index = 0;         // pdfimages' image number in the file
  int object = 0;        // 0 for inline images
  std::string type;      // image, smask, mask or stencil
  std::string encoding;  // ccitt, jbig2, jpx, jpeg, image...
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  nlohmann::json dict;    // the stream dictionary in qpdf's JSON form
  base::ByteVec data;     // the encoded stream data (decrypted)
  base::ByteVec globals;  // the /JBIG2Globals stream's data
};

inline base::ByteVec from_base64(const std::string& text) {
  base::ByteVec out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (const char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    if (v < 0) continue;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
    }
  }
  return out;
}

inline std::vector<std::string> password_arguments(const testkit::CorpusFile& file, const std::string& option) {
  if (!file.user_password || file.user_password->empty()) return {};
  return {option + *file.user_password};
}

inline int object_number(const std::string& reference) { return reference.empty() ? 0 : std::atoi(reference.c_str()); }

// A corpus file by name; nothing when the manifest lacks it.
inline std::optional<testkit::CorpusFile> corpus_file(std::string_view name) {
  for (auto& file : testkit::corpus_manifest())
    if (file.name == name) return file;
  return std::nullopt;
}

// Runs `check` on every file in child processes (four at a time, five
// minutes each: hostile files cannot take the test binary down). A
// report's first line holds counts; every further line is a problem and
// fails the test. The first lines, in file order.
inline std::vector<std::string> check_in_children(const std::vector<testkit::CorpusFile>& files,
                                                  const std::function<std::string(const testkit::CorpusFile&)>& check) {
  const auto results = testkit::run_in_children(
      files.size(), [&](std::size_t i) { return check(files[i]); }, {.seconds = 300}, 4);
  std::vector<std::string> counts;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!results[i].ok()) {
      ADD_FAILURE() << files[i].name << ": " << results[i].describe() << " " << results[i].out;
      counts.emplace_back();
      continue;
    }
    std::istringstream report(results[i].out);
    std::string line;
    std::getline(report, line);
    counts.push_back(line);
    while (std::getline(report, line)) ADD_FAILURE() << line;
  }
  return counts;
}

// Every object of a corpus file in qpdf's JSON form ("obj:N 0 R" keys,
// streams with their dictionary and base64 data, decrypted); empty when
// qpdf fails.
inline nlohmann::json qpdf_objects(const testkit::CorpusFile& file) {
  std::vector<std::string> argv = {"qpdf", "--json=2", "--json-key=qpdf", "--decode-level=none",
                                   "--json-stream-data=inline"};
  for (auto& a : password_arguments(file, "--password=")) argv.push_back(a);
  argv.push_back(file.path.string());
  const auto run = testkit::run_tool(argv, {.seconds = 60});
  // qpdf exits 3 on warnings and still writes the objects.
  if (!run.ok() && !run.exited_with(3)) return nlohmann::json::object();
  auto parsed = nlohmann::json::parse(run.out, nullptr, false);
  if (parsed.is_discarded() || !parsed.contains("qpdf")) return nlohmann::json::object();
  return std::move(parsed["qpdf"][1]);
}

// The images pdfimages lists for a corpus file, with their stream data.
// Empty when a peer fails or runs out of time on the file.
inline std::vector<PdfImage> list_images(const testkit::CorpusFile& file) {
  std::vector<std::string> list_argv = {"pdfimages", "-list"};
  if (file.user_password && !file.user_password->empty()) {
    list_argv.push_back("-upw");
    list_argv.push_back(*file.user_password);
  }
  list_argv.push_back(file.path.string());
  // A loaded machine can take several seconds over a big file; the limit
  // only has to stop a peer that hangs.
  const auto listed = testkit::run_tool(list_argv, {.seconds = 60});
  if (!listed.ok()) return {};

  const nlohmann::json objects = qpdf_objects(file);
  if (objects.empty()) return {};
  const auto stream_of = [&](int number) -> const nlohmann::json* {
    const auto it = objects.find("obj:" + std::to_string(number) + " 0 R");
    if (it == objects.end() || !it->contains("stream")) return nullptr;
    return &(*it)["stream"];
  };

  std::vector<PdfImage> images;
  std::istringstream lines(listed.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream cells(line);
    PdfImage image;
    std::string colour, comp, bpc, interp, object, generation;
    if (!(cells >> image.page >> image.index >> image.type >> image.width >> image.height >> colour >> comp >> bpc >>
          image.encoding >> interp >> object >> generation)) {
      continue;  // the two header lines
    }
    image.object = object == "[inline]" ? 0 : std::atoi(object.c_str());
    if (image.object == 0) continue;
    const nlohmann::json* stream = stream_of(image.object);
    // A soft mask's row names the image it belongs to.
    if (stream != nullptr && image.type == "smask") {
      const auto smask = (*stream)["dict"].find("/SMask");
      image.object =
          smask != (*stream)["dict"].end() && smask->is_string() ? object_number(smask->get<std::string>()) : 0;
      stream = image.object != 0 ? stream_of(image.object) : nullptr;
    }
    if (stream == nullptr) continue;
    image.dict = (*stream)["dict"];
    image.data = from_base64((*stream).value("data", std::string()));
    if (const auto it = image.dict.find("/DecodeParms"); it != image.dict.end()) {
      const nlohmann::json& parms = it->is_array() && !it->empty() ? (*it)[0] : *it;
      if (parms.is_object() && parms.contains("/JBIG2Globals")) {
        if (const nlohmann::json* g = stream_of(object_number(parms["/JBIG2Globals"].get<std::string>())))
          image.globals = from_base64(g->value("data", std::string()));
      }
    }
    images.push_back(std::move(image));
  }
  return images;
}

// Runs pdfimages (PNG when `png`, else netpbm) into `folder`; the files by
// image number.
inline std::map<int, std::filesystem::path> extract_with_pdfimages(const testkit::CorpusFile& file,
                                                                   const std::filesystem::path& folder, bool png) {
  std::vector<std::string> argv = {"pdfimages"};
  if (png) argv.push_back("-png");
  if (file.user_password && !file.user_password->empty()) {
    argv.push_back("-upw");
    argv.push_back(*file.user_password);
  }
  argv.push_back(file.path.string());
  argv.push_back((folder / "img").string());
  std::map<int, std::filesystem::path> out;
  if (!testkit::run_tool(argv, {.seconds = 120}).ok()) return out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().stem().string();  // img-NNN
    if (name.rfind("img-", 0) == 0) out[std::atoi(name.c_str() + 4)] = entry.path();
  }
  return out;
}

// Runs `mutool extract` into `folder`, which becomes the process's working
// folder (mutool writes there; call it in a child process); the PNG files
// by object number.
inline std::map<int, std::filesystem::path> extract_with_mutool(const testkit::CorpusFile& file,
                                                                const std::filesystem::path& folder) {
  std::map<int, std::filesystem::path> out;
  std::error_code ec;
  std::filesystem::current_path(folder, ec);
  if (ec) return out;
  std::vector<std::string> argv = {"mutool", "extract"};
  if (file.user_password && !file.user_password->empty()) {
    argv.push_back("-p");
    argv.push_back(*file.user_password);
  }
  argv.push_back(file.path.string());
  if (!testkit::run_tool(argv, {.seconds = 120}).ok()) return out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().stem().string();  // image-NNNN
    if (name.rfind("image-", 0) == 0 && entry.path().extension() == ".png")
      out[std::atoi(name.c_str() + 6)] = entry.path();
  }
  return out;
}

// A netpbm or PNG picture: one byte a sample, PBM bits as 1 for black.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 0;
  bool bitmap = false;    // a PBM: samples are 1 for black, 0 for white
  base::ByteVec samples;  // without the alpha channel
  std::optional<base::ByteVec> alpha;
};

inline std::optional<Picture> read_png(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  Picture p;
  const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Read with the alpha channel when there is one, so that the colour
  // values are not composited onto a background.
  image.format = (colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY) | (alpha ? PNG_FORMAT_FLAG_ALPHA : 0);
  p.width = image.width;
  p.height = image.height;
  p.channels = colour ? 3 : 1;
  base::ByteVec all(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, all.data(), 0, nullptr)) return std::nullopt;
  if (!alpha) {
    p.samples = std::move(all);
    return p;
  }
  const std::size_t pixels = std::size_t{p.width} * p.height;
  p.alpha.emplace(pixels);
  p.samples.resize(pixels * p.channels);
  for (std::size_t i = 0; i < pixels; ++i) {
    for (std::uint32_t c = 0; c < p.channels; ++c) p.samples[i * p.channels + c] = all[i * (p.channels + 1) + c];
    (*p.alpha)[i] = all[i * (p.channels + 1) + p.channels];
  }
  return p;
}

inline std::optional<Picture> read_picture(const std::filesystem::path& path) {
  if (path.extension() == ".png") return read_png(path);
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  Picture p;
  unsigned maxval = 1;
  in >> p.width >> p.height;
  if (magic != "P4") in >> maxval;
  in.get();  // the single white-space before the samples
  if (!in || maxval != (magic == "P4" ? 1u : 255u)) return std::nullopt;
  if (magic == "P4") {
    p.bitmap = true;
    p.channels = 1;
    const std::size_t stride = (p.width + 7) / 8;
    base::ByteVec packed(stride * p.height);
    in.read(reinterpret_cast<char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    for (std::uint32_t y = 0; y < p.height; ++y)
      for (std::uint32_t x = 0; x < p.width; ++x) p.samples.push_back((packed[y * stride + x / 8] >> (7 - x % 8)) & 1);
  } else if (magic == "P5" || magic == "P6") {
    p.channels = magic == "P5" ? 1 : 3;
    p.samples.resize(std::size_t{p.width} * p.height * p.channels);
    in.read(reinterpret_cast<char*>(p.samples.data()), static_cast<std::streamsize>(p.samples.size()));
  } else {
    return std::nullopt;
  }
  if (!in) return std::nullopt;
  return p;
}

// The single filter of an image's /Filter (a name or a one-element array),
// without the slash; empty for chains.
inline std::string single_filter(const nlohmann::json& dict) {
  const auto it = dict.find("/Filter");
  if (it == dict.end()) return {};
  const nlohmann::json& f = it->is_array() && it->size() == 1 ? (*it)[0] : *it;
  return f.is_string() ? f.get<std::string>().substr(1) : std::string();
}

// An entry of the stream's /DecodeParms (dictionary or one-element array).
inline const nlohmann::json* decode_parm(const nlohmann::json& dict, const std::string& key) {
  const auto it = dict.find("/DecodeParms");
  if (it == dict.end()) return nullptr;
  const nlohmann::json& parms = it->is_array() && !it->empty() ? (*it)[0] : *it;
  if (!parms.is_object()) return nullptr;
  const auto entry = parms.find(key);
  return entry == parms.end() ? nullptr : &*entry;
}

// A folder under the system's temporary folder, removed on destruction.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vl-imaging-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vl::imaging::fixtures
