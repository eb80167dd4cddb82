#include "ocr/engine.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string_view>

#include "base/usable_cores.hpp"
#include "base/utf8.hpp"
#include "model_file.hpp"
#include "ocr/limits.hpp"
#include "quarter_turns.hpp"
#include "tesseract_calls.hpp"

namespace vl::ocr {

namespace {

using detail::Tesseract;

Error recognition_error(std::string message) { return Error{Error::Recognition{std::move(message)}}; }

// Tesseract's own messages (resolution estimates, warnings) go to its debug
// file; the variable must be given at Init, which resets the others.
TessBaseAPI* make_tesseract(const Tesseract& api, const std::string& datapath, const std::string& language,
                            TessOcrEngineMode mode, TessPageSegMode segmentation) {
  TessBaseAPI* handle = api.TessBaseAPICreate();
  if (handle == nullptr) return nullptr;
  char debug_name[] = "debug_file";
  char debug_value[] = "/dev/null";
  char* names[] = {debug_name};
  char* values[] = {debug_value};
  if (api.TessBaseAPIInit4(handle, datapath.c_str(), language.c_str(), mode, nullptr, 0, names, values, 1, 0) != 0) {
    api.TessBaseAPIDelete(handle);
    return nullptr;
  }
  api.TessBaseAPISetPageSegMode(handle, segmentation);
  return handle;
}

// The page comes upright: its orientation is found before, by the one
// detector all recognisers share (its model is tens of megabytes a copy).
// No character list narrows what the model reads: its letters are the
// language's, accents, ligatures and dashes included.
TessBaseAPI* make_recogniser(const Tesseract& api, const std::string& datapath, const std::string& language) {
  return make_tesseract(api, datapath, language, tesseract::OEM_LSTM_ONLY, tesseract::PSM_AUTO);
}

// How many quarter turns clockwise the text of a page lies, as Tesseract's
// own orientation step decides it: with a weak margin between the two best
// orientations, upside-down text is taken as upright.
int quarter_turns_of(const Tesseract& api, TessBaseAPI* detector, base::ByteSpan image, std::uint32_t width,
                     std::uint32_t height, int channels, int resolution) {
  constexpr float kWeakMargin = 7.0f;  // Tesseract's min_orientation_margin
  api.TessBaseAPISetImage(detector, image.data(), static_cast<int>(width), static_cast<int>(height), channels,
                          static_cast<int>(width) * channels);
  api.TessBaseAPISetSourceResolution(detector, resolution);
  int degrees = 0;
  float margin = 0;
  float script_confidence = 0;
  const char* script = nullptr;
  const bool found = api.TessBaseAPIDetectOrientationScript(detector, &degrees, &margin, &script, &script_confidence);
  api.TessBaseAPIClear(detector);
  if (!found || degrees % 90 != 0) return 0;
  const int turns = (degrees / 90) % 4;
  return turns == 2 && margin < kWeakMargin ? 0 : turns;
}

// Whether every pixel of an image of step bytes a pixel (red, green and
// blue first) is a grey.
bool is_grey(base::ByteSpan image, std::size_t step) {
  for (std::size_t i = 0; i + 2 < image.size(); i += step) {
    if (image[i] != image[i + 1] || image[i] != image[i + 2]) return false;
  }
  return true;
}

// Asked by Tesseract between words: the caller's answer, and the deadline.
struct Watch {
  const std::function<bool()>* keep_going = nullptr;
  std::chrono::steady_clock::time_point deadline;
  bool cancelled = false;
  bool late = false;
};

bool should_stop(void* state, int /*words*/) {
  auto& watch = *static_cast<Watch*>(state);
  if (*watch.keep_going && !(*watch.keep_going)()) watch.cancelled = true;
  if (std::chrono::steady_clock::now() > watch.deadline) watch.late = true;
  return watch.cancelled || watch.late;
}

// Where the tops of the letters point, as a clockwise turn of the text.
std::uint16_t turn_of(TessOrientation orientation) {
  switch (orientation) {
    case tesseract::ORIENTATION_PAGE_RIGHT: return 90;
    case tesseract::ORIENTATION_PAGE_DOWN: return 180;
    case tesseract::ORIENTATION_PAGE_LEFT: return 270;
    default: return 0;
  }
}

std::vector<Line> read_lines(const Tesseract& api, TessBaseAPI* handle) {
  std::vector<Line> lines;
  TessResultIterator* it = api.TessBaseAPIGetIterator(handle);
  if (it == nullptr) return lines;
  bool open = false;
  do {
    const TessPageIterator* page = api.TessResultIteratorGetPageIteratorConst(it);
    if (api.TessPageIteratorIsAtBeginningOf(page, tesseract::RIL_TEXTLINE)) open = false;
    char* text = api.TessResultIteratorGetUTF8Text(it, tesseract::RIL_WORD);
    if (text == nullptr) continue;
    const std::string word(base::utf8::trim(text));
    api.TessDeleteText(text);
    int left = 0, top = 0, right = 0, bottom = 0;
    if (word.empty() || !api.TessPageIteratorBoundingBox(page, tesseract::RIL_WORD, &left, &top, &right, &bottom))
      continue;
    if (!open) lines.emplace_back();
    open = true;
    TessOrientation orientation = tesseract::ORIENTATION_PAGE_UP;
    TessWritingDirection direction = tesseract::WRITING_DIRECTION_LEFT_TO_RIGHT;
    TessTextlineOrder order = tesseract::TEXTLINE_ORDER_TOP_TO_BOTTOM;
    float deskew = 0;
    // The C API's pointer is not const, but the call only reads.
    api.TessPageIteratorOrientation(const_cast<TessPageIterator*>(page), &orientation, &direction, &order, &deskew);
    lines.back().push_back({word, static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                            static_cast<float>(bottom), api.TessResultIteratorConfidence(it, tesseract::RIL_WORD),
                            turn_of(orientation)});
  } while (api.TessResultIteratorNext(it, tesseract::RIL_WORD));
  api.TessResultIteratorDelete(it);
  return lines;
}

}  // namespace

// Idle recognisers; one is checked out per call and handed back after.
struct Engine::Pool {
  const Tesseract* api = nullptr;
  std::string datapath;
  std::string language;
  std::string detection_language;
  std::mutex mutex;
  std::vector<TessBaseAPI*> idle;
  std::mutex detector_mutex;
  TessBaseAPI* detector = nullptr;  // made on the first page
  bool detector_failed = false;

  ~Pool() {
    for (TessBaseAPI* handle : idle) api->TessBaseAPIDelete(handle);
    if (detector != nullptr) api->TessBaseAPIDelete(detector);
  }

  // Without the orientation model every page is read as upright.
  int quarter_turns(base::ByteSpan image, std::uint32_t width, std::uint32_t height, int channels, int resolution) {
    std::lock_guard lock(detector_mutex);
    if (detector == nullptr && !detector_failed) {
      detector =
          make_tesseract(*api, datapath, detection_language, tesseract::OEM_TESSERACT_ONLY, tesseract::PSM_OSD_ONLY);
      detector_failed = detector == nullptr;
    }
    return detector == nullptr ? 0 : quarter_turns_of(*api, detector, image, width, height, channels, resolution);
  }

  TessBaseAPI* take() {
    {
      std::lock_guard lock(mutex);
      if (!idle.empty()) {
        TessBaseAPI* handle = idle.back();
        idle.pop_back();
        return handle;
      }
    }
    return make_recogniser(*api, datapath, language);
  }

  void give_back(TessBaseAPI* handle) {
    api->TessBaseAPIClear(handle);
    std::lock_guard lock(mutex);
    idle.push_back(handle);
  }
};

Engine::Engine(ModelPaths models, unsigned workers, std::unique_ptr<Pool> pool)
    : models_(std::move(models)), workers_(workers), pool_(std::move(pool)) {}

Engine::~Engine() = default;

base::Result<std::shared_ptr<const Engine>, Error> Engine::load(std::string_view language) {
  return load_from(model_folders(), language);
}

base::Result<std::shared_ptr<const Engine>, Error> Engine::load_from(std::span<const std::filesystem::path> folders,
                                                                     std::string_view language) {
  const std::optional<ModelPaths> found = find_models_in(folders, language);
  if (!found) return base::err(Error{Error::ModelsMissing{}});
  return from_models(*found);
}

unsigned Engine::workers() const {
  const unsigned processors = base::usable_cores();
  return std::clamp(std::min(workers_, processors), 1u, kMaxWorkers);
}

base::Result<std::shared_ptr<const Engine>, Error> Engine::from_models(const ModelPaths& models, unsigned workers) {
  VL_CHECK(detail::check_model_file(models.first, detail::kDetectionEntries));
  VL_CHECK(detail::check_model_file(models.second, detail::kRecognitionEntries));
  // Tesseract reads both from one tessdata folder, the recognition model
  // by its language name.
  const std::filesystem::path folder = models.second.parent_path();
  if (models.first.parent_path() != folder) {
    return base::err(Error{Error::Load{models.first.string(), "it must lie beside " + models.second.string()}});
  }
  auto api = detail::tesseract();
  if (!api) return base::err(Error{Error::Load{"ocr engine", api.error()}});
  auto pool = std::make_unique<Pool>();
  pool->api = *api;
  pool->datapath = folder.string();
  pool->language = models.second.stem().string();
  pool->detection_language = models.first.stem().string();
  TessBaseAPI* first = make_recogniser(**api, pool->datapath, pool->language);
  if (first == nullptr) {
    return base::err(
        Error{Error::Load{"ocr engine", "Tesseract could not start with the models in " + pool->datapath}});
  }
  pool->idle.push_back(first);
  return std::shared_ptr<const Engine>(new Engine(models, workers, std::move(pool)));
}

base::Result<std::vector<Line>, Error> Engine::recognize(base::ByteSpan image, std::uint32_t width,
                                                         std::uint32_t height, const RecognizeOptions& options) const {
  return recognize_image(image, nullptr, width, height, options);
}

base::Result<std::vector<Line>, Error> Engine::recognize(std::vector<std::uint8_t>&& image, std::uint32_t width,
                                                         std::uint32_t height, const RecognizeOptions& options) const {
  return recognize_image(image, &image, width, height, options);
}

base::Result<std::vector<Line>, Error> Engine::recognize_image(base::ByteSpan image, std::vector<std::uint8_t>* owned,
                                                               std::uint32_t width, std::uint32_t height,
                                                               const RecognizeOptions& options) const {
  if (width == 0 || height == 0 || image.empty()) return base::err(Error{Error::EmptyImage{}});
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels > kMaxImagePixels) {
    return base::err(recognition_error("the image has more than " + std::to_string(kMaxImagePixels) + " pixels"));
  }
  std::vector<std::uint8_t> handed;
  int channels = 0;
  if (image.size() == pixels * 4 || image.size() == pixels * 3) {
    const std::size_t step = image.size() / pixels;
    // Alpha dropped, not blended: page images are opaque. A grey page, as
    // a scan in grey is drawn, goes as one channel: Tesseract copies the
    // image and makes its working images at the depth it is given, and the
    // colour ones of four pages at once took hundreds of megabytes.
    if (is_grey(image, step)) {
      handed.resize(pixels);
      for (std::uint64_t i = 0; i < pixels; ++i) handed[i] = image[step * i];
      channels = 1;
    } else {
      if (step == 4) {
        handed.resize(pixels * 3);
        for (std::uint64_t i = 0; i < pixels; ++i) {
          handed[3 * i] = image[4 * i];
          handed[3 * i + 1] = image[4 * i + 1];
          handed[3 * i + 2] = image[4 * i + 2];
        }
      }
      channels = 3;
    }
    if (!handed.empty()) image = handed;
  } else if (image.size() == pixels) {
    channels = 1;
  } else {
    return base::err(recognition_error("a " + std::to_string(width) + " by " + std::to_string(height) +
                                       " image takes " + std::to_string(pixels * 4) + ", " +
                                       std::to_string(pixels * 3) + " or " + std::to_string(pixels) + " bytes, not " +
                                       std::to_string(image.size())));
  }
  const int turns = pool_->quarter_turns(image, width, height, channels, options.resolution);
  std::vector<std::uint8_t> upright;
  if (turns != 0) {
    upright = detail::turned_clockwise(image, width, height, channels, 4 - turns);
    image = upright;
    if (turns % 2 != 0) std::swap(width, height);
  }
  const Tesseract& api = *pool_->api;
  TessBaseAPI* handle = pool_->take();
  if (handle == nullptr) return base::err(recognition_error("Tesseract could not start"));
  api.TessBaseAPISetImage(handle, image.data(), static_cast<int>(width), static_cast<int>(height), channels,
                          static_cast<int>(width) * channels);
  // Tesseract holds a copy of its own now: the pixels handed over are not
  // kept through the recognition.
  handed = {};
  upright = {};
  if (owned != nullptr) *owned = {};
  api.TessBaseAPISetSourceResolution(handle, options.resolution);
  Watch watch{&options.keep_going, std::chrono::steady_clock::now() + kPageDeadline};
  ETEXT_DESC* monitor = api.TessMonitorCreate();
  api.TessMonitorSetCancelFunc(monitor, &should_stop);
  api.TessMonitorSetCancelThis(monitor, &watch);
  const int code = api.TessBaseAPIRecognize(handle, monitor);
  api.TessMonitorDelete(monitor);
  base::Result<std::vector<Line>, Error> result = std::vector<Line>{};
  if (watch.cancelled) {
    result = base::err(recognition_error("cancelled"));
  } else if (watch.late) {
    result =
        base::err(recognition_error("the page took longer than " + std::to_string(kPageDeadline.count()) + " seconds"));
  } else if (code != 0) {
    result = base::err(recognition_error("recognition returned " + std::to_string(code)));
  } else {
    std::vector<Line> lines = read_lines(api, handle);
    detail::turn_words_clockwise(lines, width, height, turns);
    result = std::move(lines);
  }
  pool_->give_back(handle);
  return result;
}

}  // namespace vl::ocr
