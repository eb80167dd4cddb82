// ocr::Engine: Tesseract with both models loaded, as a pool of initialised
// recognisers (one per thread that recognises at a time, made when first
// needed and kept), so a page never pays for loading the models. Settings:
// the LSTM recogniser only, automatic page segmentation with orientation
// detection (an upside-down scan is still read), every character the
// language's model knows, the image's resolution, Tesseract's own messages
// silenced.
//
// Thread-safety: recognize may run on several threads at once on one
// engine, each call with a recogniser of its own (Tesseract's are not
// shared between threads); the engine is shared by reference counting and
// never changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "ocr/error.hpp"
#include "ocr/limits.hpp"
#include "ocr/models.hpp"

namespace vl::ocr {

// One word: its text and its box in image pixels, origin top-left, y down,
// the smallest whole-pixel rectangle around its characters; the engine's
// confidence from 0 to 100.
struct Word {
  std::string text;
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  float confidence = 0;
  // How far the text is turned clockwise in the image: 0, 90, 180 or 270
  // (a scan lying sideways or upside down).
  std::uint16_t turn = 0;
  bool operator==(const Word&) const = default;
};

// A text line: at least one word, in reading order.
using Line = std::vector<Word>;

struct RecognizeOptions {
  // Pixels per inch of the image; Tesseract sizes its filters by it.
  int resolution = 300;
  // Asked while a page is read; false ends the call with Recognition
  // "cancelled".
  std::function<bool()> keep_going;
};

class Engine {
 public:
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The models of find_models(language): ModelsMissing when no folder
  // holds both.
  static base::Result<std::shared_ptr<const Engine>, Error> load(std::string_view language = kDefaultLanguage);
  // The same over these folders, in order.
  static base::Result<std::shared_ptr<const Engine>, Error> load_from(std::span<const std::filesystem::path> folders,
                                                                      std::string_view language = kDefaultLanguage);
  // Both files checked, then one recogniser made (so a model Tesseract
  // refuses fails here, not on the first page). workers: the pages its
  // callers may read at once (see workers()).
  static base::Result<std::shared_ptr<const Engine>, Error> from_models(const ModelPaths& models,
                                                                        unsigned workers = kMaxWorkers);

  // The lines of an image of width × height pixels: RGBA (alpha dropped),
  // RGB or gray, told apart by the buffer's size; any other size, or more
  // than kMaxImagePixels, is Recognition. Zero width or height or no bytes:
  // EmptyImage. Lines in Tesseract's order; words read as white space only
  // and lines left without words are dropped.
  base::Result<std::vector<Line>, Error> recognize(base::ByteSpan image, std::uint32_t width, std::uint32_t height,
                                                   const RecognizeOptions& options = {}) const;
  // The same, letting go of the image as soon as Tesseract holds its own
  // copy, so that a page's pixels are not kept through its recognition:
  // the image is empty after the call.
  base::Result<std::vector<Line>, Error> recognize(std::vector<std::uint8_t>&& image, std::uint32_t width,
                                                   std::uint32_t height, const RecognizeOptions& options = {}) const;

  const ModelPaths& models() const { return models_; }
  // How many pages callers should read at once: the worker setting it was
  // made with, at most kMaxWorkers and the processors, at least 1.
  unsigned workers() const;

 private:
  struct Pool;
  Engine(ModelPaths models, unsigned workers, std::unique_ptr<Pool> pool);
  // recognize, emptying owned (the vector image lies in, if any) once the
  // image is handed over.
  base::Result<std::vector<Line>, Error> recognize_image(base::ByteSpan image, std::vector<std::uint8_t>* owned,
                                                         std::uint32_t width, std::uint32_t height,
                                                         const RecognizeOptions& options) const;

  ModelPaths models_;
  unsigned workers_;
  std::unique_ptr<Pool> pool_;
};

}  // namespace vl::ocr
