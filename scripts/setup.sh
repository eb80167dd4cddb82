#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Idempotent and non-interactive; run as root (or with sudo available).
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config ccache clang-14 libclang-rt-14-dev git
  # checks run before the build: layer order and formatting
  python3 clang-format-14
  # libraries
  zlib1g-dev libdeflate-dev libssl-dev openssl libicu-dev
  libfreetype-dev libharfbuzz-dev libfontconfig-dev libbrotli-dev
  libcairo2-dev liblcms2-dev libpng-dev libjpeg62-turbo-dev libturbojpeg0-dev
  libopenjp2-7-dev libtiff-dev libgif-dev libjbig2dec0-dev libxml2-dev
  nlohmann-json3-dev
  # document JavaScript: SpiderMonkey, linked into the script host library only
  libmozjs-102-dev
  # text recognition: Tesseract, opened by the ocr library when a page is
  # first recognised, with its orientation model and the models of the
  # languages it reads (English, French, German, Polish)
  libtesseract-dev libleptonica-dev tesseract-ocr-osd tesseract-ocr-eng tesseract-ocr-fra tesseract-ocr-deu
  tesseract-ocr-pol
  # the desktop program's window: GLFW, Dear ImGui, OpenGL, zenity for its
  # file dialogs and xclip for pictures on the clipboard (GLFW reads text
  # only); its window tests run on a virtual X server with Mesa's software
  # renderer; Vulkan draws it where a graphics device is seen (the loader,
  # glslang to compile the painter's shaders, and Mesa's lavapipe, the
  # software Vulkan device the window tests draw on)
  libglfw3-dev libimgui-dev libgl-dev libgl1-mesa-dri xvfb xauth zenity xclip
  libvulkan-dev glslang-tools mesa-vulkan-drivers
  libgtest-dev libgmock-dev libbenchmark-dev
  # benchmarks only: libqpdf, to compare the file layer with it in process
  libqpdf-dev
  # fonts
  fonts-urw-base35 fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  fonts-dancingscript fonts-morisawa-bizud-gothic fonts-morisawa-bizud-mincho
  # the desktop program's interface faces, read at start-up (DejaVu Sans
  # from fonts-dejavu-core draws the Arabic they lack)
  fonts-inter fonts-jetbrains-mono
  # the icons of its buttons, merged into those faces
  fonts-material-design-icons-iconfont
  # Adobe's CID-to-UCS-2 CMaps of the CJK collections, packed into the fonts library
  poppler-data
  # peer tools used as test oracles and in benchmarks
  qpdf poppler-utils mupdf-tools libharfbuzz-bin libopenjp2-tools tesseract-ocr pdftk-java libjpeg-turbo-progs ghostscript pngcheck libtiff-tools hyperfine libxml2-utils unzip libfribidi-bin
  # office export read back: LibreOffice opens and prints what we write, and
  # Debian's python3 readers check the tables cell by cell; the tools' JSON
  # Schemas checked by python3-jsonschema
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui python3-docx python3-openpyxl
  python3-jsonschema
  # the text recognition benchmark's peer, on the same recognition engine
  ocrmypdf
  # certutil: the NSS database through which pdfsig trusts a test signer
  libnss3-tools
  # installing: cpack's Debian package with its dependencies from
  # dpkg-shlibdeps (dpkg-dev, file), the icons drawn from their SVG, and the
  # package's checks of its desktop entry, AppStream data, man pages and zsh
  # and fish completions
  dpkg-dev file librsvg2-bin desktop-file-utils appstream man-db zsh fish
  # xdg-open handing a PDF to the installed desktop entry (a window test)
  xdg-utils
  # printing end to end: the print tests run a private cupsd whose cups-pdf
  # queue turns what lp hands over into a PDF file they count
  cups cups-client printer-driver-cups-pdf
  # the documentation's screenshots, made small by scripts/screenshots.sh
  pngquant
  # batches split over a machine's cores (docs/batch.md, the check shards test)
  parallel
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    missing+=("$p")
  fi
done

# The MCP client tests drive the server with the official TypeScript SDK and
# the MCP Inspector on Node.js (scripts/setup_mcp_clients.sh fetches them);
# a machine without Node.js and npm gets Debian's. One that has them, from
# any source, keeps them.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  # A lock another apt holds (unattended upgrades on a fresh machine) is
  # waited for, up to ten minutes, instead of failing at once. apt waits for
  # the dpkg lock itself; the package lists' and the archives' locks it
  # refuses at once, so those are tried again here while they are held.
  apt_get() {
    local waited=0 err
    while ! err=$($SUDO apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1 1>&3); do
      if ! grep -q 'Could not get lock' <<<"$err" || ((waited >= 600)); then
        printf '%s\n' "$err" >&2
        return 1
      fi
      if ((waited == 0)); then
        echo "setup: waiting for another package manager to release $(sed -n 's/.*Could not get lock \([^ ]*\)\..*/\1/p' <<<"$err" | head -1)" >&2
      fi
      sleep 5
      waited=$((waited + 5))
    done
    if [ -n "$err" ]; then printf '%s\n' "$err" >&2; fi
  }
  exec 3>&1
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
