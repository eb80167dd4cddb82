#!/usr/bin/env bash
# The Debian package made from this build tree, as a user gets it. cpack
# builds it twice (the same file list both times); the list holds both
# programs, the script host module, the desktop entry, the AppStream
# metadata, the icons, the man pages and the completions; its Depends come
# from dpkg-shlibdeps and name what the programs open on first use. The
# unpacked tree names no build folder, its desktop entry and metadata
# validate, its man pages render without warnings and list every command
# --help lists, and its vellarin-cli draws a corpus page as the build
# tree's does and finds the script host beside it. Last, the build
# installs into a prefix with spaces and runs from there. Nothing is
# installed on the machine itself.
#   package_test.sh BUILD_DIR BUILT_CLI CORPUS_PDF
set -euo pipefail
# The build folder as named and as it is on disk, either may be compiled in.
build=$(cd "$1" && pwd -P)
build_named=$(cd "$1" && pwd)
built_cli=$2
corpus_pdf=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vellarin-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "package_test: $*" >&2
  exit 1
}

# Each package is made in its own folder; cpack's staging copy goes as soon
# as the package is listed, so that little disk is held at once.
for round in 1 2; do
  if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out$round" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack failed"
  fi
  rm -rf "$scratch/out$round/_CPack_Packages"
  debs=("$scratch/out$round"/*.deb)
  [ ${#debs[@]} = 1 ] || fail "cpack made ${#debs[@]} packages"
  dpkg-deb -c "${debs[0]}" | awk '{print $6}' | sort >"$scratch/files$round"
done
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "vellarin_${version}_amd64.deb" ] || fail "package named $(basename "$deb")"
diff -u "$scratch/files1" "$scratch/files2" >&2 || fail "two builds of the package hold different files"

required=(
  ./usr/bin/vellarin ./usr/bin/vellarin-cli ./usr/lib/vellarin/libvellarin-js-host.so
  ./usr/share/doc/vellarin/copyright ./usr/share/doc/vellarin/changelog.gz ./usr/share/doc/vellarin/README.md.gz
  ./usr/share/doc/vellarin/cli.md.gz ./usr/share/doc/vellarin/batch.md.gz
  ./usr/share/applications/vellarin.desktop ./usr/share/metainfo/io.github.vellarin.Vellarin.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/vellarin.svg
  ./usr/share/man/man1/vellarin.1.gz ./usr/share/man/man1/vellarin-cli.1.gz
  ./usr/share/bash-completion/completions/vellarin ./usr/share/bash-completion/completions/vellarin-cli
  ./usr/share/zsh/vendor-completions/_vellarin ./usr/share/zsh/vendor-completions/_vellarin-cli
  ./usr/share/fish/vendor_completions.d/vellarin.fish ./usr/share/fish/vendor_completions.d/vellarin-cli.fish
)
for size in 16 22 24 32 48 64 128 256 512; do
  required+=("./usr/share/icons/hicolor/${size}x${size}/apps/vellarin.png")
done
for file in "${required[@]}"; do
  grep -qxF "$file" "$scratch/files1" || fail "the package lacks $file"
done

# Linked libraries come from dpkg-shlibdeps (libc6 is always among them),
# those opened on demand and the data packages from the build's list.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libglfw3 libcairo2 libtesseract5 fonts-urw-base35 tesseract-ocr-eng; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

# One version everywhere: the package's sorts before the release it
# previews, the programs print the same one.
cli_version=$("$built_cli" --version)
[ "$version" = "$(sed -E 's/^Vellarin CLI //; s/-/~/' <<<"$cli_version")" ] ||
  fail "package version $version, but vellarin-cli prints $cli_version"
dpkg --compare-versions "$version" lt "${version%%~*}" || fail "$version does not sort before ${version%%~*}"
# Each package named once; what the window calls out to recommended.
names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *//; s/[ (].*//' | sort)
[ -z "$(uniq -d <<<"$names")" ] || fail "Depends names $(uniq -d <<<"$names" | tr '\n' ' ')more than once: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in xclip zenity; do
  [[ ", $recommends," == *", $package,"* ]] || fail "Recommends lacks $package: $recommends"
done
[[ "$(dpkg-deb -f "$deb" Maintainer)" == *" <"*@*">" ]] || fail "the maintainer has no address"
[[ "$(dpkg-deb -f "$deb" Homepage)" == https://* ]] || fail "the package has no Homepage"
# No maintainer scripts: nothing is left behind in dpkg's "rc" state.
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm|conffiles' &&
  fail "the package has maintainer scripts or conffiles"

# Every package named exists and can be had (apt resolves them from what is
# installed and from its lists, and changes nothing).
apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log" >&2; fail "apt cannot install the package's dependencies"; }

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
if leaks=$(grep -rlF -e "$build" -e "$build_named" "$root"); then
  fail "installed files name the build folder $build: $leaks"
fi

# Linked as Debian's hardening asks: every symbol bound at start and the
# relocated table read-only after it (full RELRO).
for program in "$root"/usr/bin/* "$root"/usr/lib/vellarin/*.so; do
  readelf -d "$program" | grep -qE '\(FLAGS_1\) +Flags:.* NOW' || fail "$program does not bind its symbols at start"
  readelf -lW "$program" | grep -q GNU_RELRO || fail "$program has no read-only relocations"
done

desktop-file-validate "$root/usr/share/applications/vellarin.desktop" || fail "desktop-file-validate failed"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.vellarin.Vellarin.metainfo.xml" >"$scratch/as.log" 2>&1 ||
  { cat "$scratch/as.log" >&2; fail "appstreamcli validate failed"; }
# The metadata with the desktop entry and icons it names, as installed.
appstreamcli validate-tree --no-net "$root" >"$scratch/as.log" 2>&1 ||
  { cat "$scratch/as.log" >&2; fail "appstreamcli validate-tree failed"; }

commands=$("$built_cli" --help | awk '$1 == "vellarin-cli" {print $2}' | sort -u)
for page in vellarin vellarin-cli; do
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >"$scratch/$page.txt")
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
for command in $commands; do
  grep -qE -- "vellarin-cli +$command( |\$)" "$scratch/vellarin-cli.txt" || fail "vellarin-cli(1) lacks the command $command"
done
grep -qF -- "--new-window" "$scratch/vellarin.txt" || fail "vellarin(1) lacks its options"
for page in vellarin vellarin-cli; do
  for section in "EXIT STATUS" EXAMPLES; do
    grep -A3 -x "$section" "$scratch/$page.txt" | grep -q "[a-z]" || fail "$page(1) lacks $section"
  done
done
grep -qE '^ +doc_open ' "$scratch/vellarin-cli.txt" || fail "vellarin-cli(1) lacks the tool list"

# The licence as Debian reads it, and the metadata's.
python3 - "$root/usr/share/doc/vellarin/copyright" <<'PY' || fail "the copyright file is not DEP-5"
import sys
paragraphs = [p for p in open(sys.argv[1]).read().split("\n\n") if p.strip()]
fields = [dict(line.split(":", 1) for line in p.splitlines() if line[:1] not in (" ", "")) for p in paragraphs]
assert fields[0]["Format"].strip() == "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
assert any(f.get("Files", "").strip() == "*" and f["License"].strip() == "Apache-2.0" for f in fields[1:])
assert any(set(f) == {"License"} and f["License"].strip() == "Apache-2.0" for f in fields[1:])
assert any(f.get("License", "").strip() == "BSD-3-Clause" and "cid_unicode" in f.get("Files", "") for f in fields[1:])
assert any(set(f) == {"License"} and f["License"].strip() == "BSD-3-Clause" for f in fields[1:])
PY
grep -qF "<project_license>Apache-2.0</project_license>" "$root/usr/share/metainfo/io.github.vellarin.Vellarin.metainfo.xml" ||
  fail "the metadata names no licence"
zcat "$root/usr/share/doc/vellarin/changelog.gz" | head -1 | grep -qF "vellarin ($version)" ||
  fail "the changelog does not begin with $version"

# Run from the unpacked tree with nothing pointing back at the build: a
# page drawn as the build tree's program draws it, and a script run by the
# host module, which the program finds only beside itself.
unpacked_cli="$root/usr/bin/vellarin-cli"
if [ ! -f "$corpus_pdf" ]; then
  echo "package_test: $corpus_pdf is missing; the runs of the unpacked programs are left out"
  exit 0
fi
"$built_cli" render "$corpus_pdf" --page 1 --dpi 72 --out "$scratch/built.png" >/dev/null
env -u LD_LIBRARY_PATH "$unpacked_cli" render "$corpus_pdf" --page 1 --dpi 72 --out "$scratch/unpacked.png" >/dev/null
cmp "$scratch/built.png" "$scratch/unpacked.png" || fail "the unpacked vellarin-cli draws the page differently"

python3 - "$corpus_pdf" >"$scratch/steps.json" <<'PY'
import json, sys
print(json.dumps([{"tool": "doc_open", "args": {"path": sys.argv[1]}},
                  {"tool": "js_run", "args": {"doc": 1, "script": "console.println(6 * 7)"}}]))
PY
# runs_script PROGRAM: the script's console line comes back.
runs_script() {
  env -u LD_LIBRARY_PATH "$1" run --script "$scratch/steps.json" >"$scratch/script.out" 2>&1 || true
  grep -q '"42"' "$scratch/script.out" || fail "$1 did not run the script: $(head -c 600 "$scratch/script.out")"
}
runs_script "$unpacked_cli"

# Installed under a prefix with spaces, both programs start and the script
# host is found there too.
prefix="$scratch/a prefix/usr"
cmake --install "$build" --prefix "$prefix" --strip >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "cmake --install into '$prefix' failed"; }
"$prefix/bin/vellarin-cli" --version >/dev/null || fail "vellarin-cli under '$prefix' does not start"
"$prefix/bin/vellarin" --version >/dev/null || fail "vellarin under '$prefix' does not start"
runs_script "$prefix/bin/vellarin-cli"
echo "package_test: $(basename "$deb"), $(wc -l <"$scratch/files1") entries, checked"
