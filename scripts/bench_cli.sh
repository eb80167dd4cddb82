#!/usr/bin/env bash
# vellarin-cli's render and text against the peer tools, every run a whole
# process as a user would start it, all timed in the same run:
#   render: vellarin-cli render, mutool draw and pdftoppm, one process per
#           page at 150 dpi to PNG;
#   raw:    the same to uncompressed pixels (our PAM, mutool's PAM,
#           pdftoppm's PPM) written to /dev/null through a link of that
#           name (mutool by -F pam -o /dev/null, since it replaces a link), so
#           that the raster core decides, not the PNG encoders'
#           settings nor the file system (our files are synced to disk);
#   text:   vellarin-cli text, mutool draw -F txt and pdftotext, one
#           process per file;
#   combine: vellarin-cli combine and mutool merge over the first 100 files
#           both can combine, and over those 100 ten times (1,000 inputs),
#           with CPU time (user and system), peak memory and output size.
# Prints the median time per page, the total and the files on which a tool
# hit the 60 s cap, and our ratios to each peer.
#   bash scripts/bench_cli.sh [folder of PDFs] [cases]
# (default: ../shared/corpus, and every case of render,text,combine; render
# includes the uncompressed pixels)
# With --pages, opening as the page count grows instead: generated files of
# each count (default 1000 10000 100000 pages), vellarin-cli render of the
# first and of the last page against mutool draw, vellarin-cli info against
# pdfinfo (also on a copy with its objects in object streams), text against
# mutool draw -F txt, and, up to 1000 pages, split into single pages
# against qpdf --split-pages; median time and peak memory of each, ours
# beside the peer's.
#   bash scripts/bench_cli.sh --pages [count...]
# VL_CLI=path runs another build of vellarin-cli (to compare two builds);
# VL_CLI_BEFORE=path also times that build's text in the same run,
# alternating with ours and the peers file by file ("before" in the table);
# VL_COMBINE_LIST=file keeps combine's inputs for the next run.
# VL_RENDER_PAGES=n renders only each file's first n pages (a quicker
# sample of the render medians).
# Expects build/release (scripts/bench.sh builds it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${VL_CLI:-$root/build/release/apps/vellarin-cli/vellarin-cli}"

if [ "${1:-}" = "--pages" ]; then
  shift
  writer="$root/build/release/libs/cos/write_pages_file"
  [ -x "$cli" ] && [ -x "$writer" ] || { echo "build vellarin-cli and write_pages_file first" >&2; exit 1; }
  counts=("$@")
  [ ${#counts[@]} -gt 0 ] || counts=(1000 10000 100000)
  runs=5
  dpi_pages=150
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  # Milliseconds and peak KiB of one run, output thrown away.
  measure() {
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000)) $(tail -n 1 "$work/peak")"
  }
  median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
  # One case: ours and the peer's command alternate, runs times each.
  compare() {
    local label=$1 ours=$2 peer=$3
    : >"$work/ours"
    : >"$work/peer"
    for ((r = 0; r < runs; r++)); do
      measure $ours >>"$work/ours"
      measure $peer >>"$work/peer"
    done
    local ot om pt pm
    ot=$(cut -d' ' -f1 "$work/ours" | median)
    om=$(cut -d' ' -f2 "$work/ours" | median)
    pt=$(cut -d' ' -f1 "$work/peer" | median)
    pm=$(cut -d' ' -f2 "$work/peer" | median)
    awk -v l="$label" -v ot="$ot" -v om="$om" -v pt="$pt" -v pm="$pm" 'BEGIN {
      printf "  %-32s %8.0f ms %8.1f MiB   %8.0f ms %8.1f MiB   %5.2f %5.2f\n", l, ot, om / 1024, pt, pm / 1024,
        (pt > 0 ? ot / pt : 0), (pm > 0 ? om / pm : 0) }'
  }
  echo "opening as the page count grows (medians of $runs runs; ratio = ours / peer)"
  printf '  %-32s %20s   %20s   %11s\n' case "vellarin time, peak" "peer time, peak" "time mem"
  for n in "${counts[@]}"; do
    pdf="$work/pages_$n.pdf"
    "$writer" "$pdf" "$n"
    for p in 1 "$n"; do
      compare "$n pages: render p$p" "$cli render $pdf --page $p --dpi $dpi_pages --out $work/v.png" \
        "mutool draw -q -r $dpi_pages -o $work/m.png $pdf $p"
    done
    compare "$n pages: info" "$cli info $pdf" "pdfinfo $pdf"
    packed="$work/packed_$n.pdf"
    qpdf --object-streams=generate "$pdf" "$packed"
    compare "$n pages: info, obj. streams" "$cli info $packed" "pdfinfo $packed"
    compare "$n pages: text" "$cli text $pdf" "mutool draw -q -F txt -o /dev/null $pdf"
    if [ "$n" -le 1000 ]; then
      mkdir -p "$work/split_v" "$work/split_q"
      compare "$n pages: split" "$cli split $pdf --every 1 --out-dir $work/split_v" \
        "qpdf --split-pages $pdf $work/split_q/p-%d.pdf"
    fi
    rm -rf "$packed" "$work/split_v" "$work/split_q"
  done
  exit 0
fi
corpus="${1:-$root/../shared/corpus}"
cases=",${2:-render,text,combine},"
wants() { [[ "$cases" == *",$1,"* ]]; }
cap=60
dpi=150
[ -x "$cli" ] || { echo "build vellarin-cli first (scripts/bench.sh)" >&2; exit 1; }
[ -d "$corpus" ] || { echo "no folder of PDFs at $corpus" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
times="$work/times.tsv"  # kind, tool, file, pages, milliseconds or "cap", page (or -)
ln -s /dev/null "$work/null.pam"
ln -s /dev/null "$work/null.ppm"
page=-

# Runs the command under the cap with its output thrown away; appends one
# line for it. A failing run still counts its time: peers and we alike
# give up on some files.
timed() {
  local kind=$1 tool=$2 file=$3 pages=$4
  shift 4
  local start end status=0
  start=$(date +%s%N)
  timeout -k 5 "$cap" "$@" >/dev/null 2>&1 || status=$?
  end=$(date +%s%N)
  if [ "$status" -eq 137 ] || [ "$status" -eq 124 ]; then
    printf '%s\t%s\t%s\t%s\tcap\t%s\n' "$kind" "$tool" "$file" "$pages" "$page" >>"$times"
  else
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$tool" "$file" "$pages" $(((end - start) / 1000000)) "$page" >>"$times"
  fi
}

# A tool that hit the cap on a file (in that kind) is not run on that
# file's later pages.
capped() { grep -q -P "^$1\t$2\t\Q$3\E\t.*\tcap$" "$times" 2>/dev/null; }

files=0
while IFS= read -r -d '' pdf; do
  # The page count as pdfinfo reads it; files it cannot count are skipped.
  pages=$(timeout 20 pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}') || pages=""
  [ -n "$pages" ] && [ "$pages" -gt 0 ] || continue
  files=$((files + 1))
  if wants render; then
    last=$pages
    [ -z "${VL_RENDER_PAGES:-}" ] || [ "$VL_RENDER_PAGES" -ge "$pages" ] || last=$VL_RENDER_PAGES
    for ((p = 1; p <= last; p++)); do
      page=$p
      capped render vellarin "$pdf" || timed render vellarin "$pdf" 1 "$cli" render "$pdf" --page "$p" --dpi "$dpi" --out "$work/v.png"
      capped render mutool "$pdf" || timed render mutool "$pdf" 1 mutool draw -q -r "$dpi" -o "$work/m.png" "$pdf" "$p"
      capped render pdftoppm "$pdf" || timed render pdftoppm "$pdf" 1 pdftoppm -png -r "$dpi" -f "$p" -l "$p" -singlefile "$pdf" "$work/p"
      capped raw vellarin "$pdf" || timed raw vellarin "$pdf" 1 "$cli" render "$pdf" --page "$p" --dpi "$dpi" --out "$work/null.pam"
      capped raw mutool "$pdf" || timed raw mutool "$pdf" 1 mutool draw -q -r "$dpi" -F pam -o /dev/null "$pdf" "$p"
      capped raw pdftoppm "$pdf" || timed raw pdftoppm "$pdf" 1 pdftoppm -r "$dpi" -f "$p" -l "$p" -singlefile "$pdf" "$work/null"
    done
  fi
  page=-
  wants text || continue
  timed text vellarin "$pdf" "$pages" "$cli" text "$pdf"
  timed text mutool "$pdf" "$pages" mutool draw -q -F txt -o /dev/null "$pdf"
  timed text pdftotext "$pdf" "$pages" pdftotext "$pdf" -
  [ -z "${VL_CLI_BEFORE:-}" ] || timed text before "$pdf" "$pages" "$VL_CLI_BEFORE" text "$pdf"
done < <(find "$corpus" -maxdepth 1 -type f -iname '*.pdf' -print0 | sort -z)

# Per tool: median milliseconds per page (text: a file's time over its
# pages), total seconds (a capped run counts as the cap), total seconds over
# the files no tool hit the cap on, capped files.
summary() {
  local kind=$1 tool=$2 median total uncapped count
  median=$(awk -F'\t' -v kind="$kind" -v tool="$tool" '$1 == kind && $2 == tool && $5 != "cap" {print $5 / $4}' "$times" |
    sort -g | awk '{v[NR] = $1} END {if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}')
  total=$(awk -F'\t' -v kind="$kind" -v tool="$tool" -v cap="$cap" '
    $1 == kind && $2 == tool {t += ($5 == "cap" ? cap * 1000 : $5)} END {print t / 1000}' "$times")
  uncapped=$(awk -F'\t' -v kind="$kind" -v tool="$tool" '
    $1 == kind && $5 == "cap" {capped[$3] = 1}
    $1 == kind && $2 == tool && $5 != "cap" {t[$3] += $5}
    END {for (f in t) if (!(f in capped)) sum += t[f]; print sum / 1000}' "$times")
  count=$(awk -F'\t' -v kind="$kind" -v tool="$tool" '$1 == kind && $2 == tool && $5 == "cap" {print $3}' "$times" | sort -u | wc -l)
  printf '%s\t%.1f\t%.1f\t%.1f\t%d\n' "$tool" "$median" "$total" "$uncapped" "$count"
}

# The median over pages (or files) of ours over the peer's time, where
# both finished.
page_ratio() {
  local kind=$1 peer=$2
  awk -F'\t' -v kind="$kind" -v peer="$peer" '
    $1 == kind && $5 != "cap" && $2 == "vellarin" {ours[$3 "\t" $6] = $5}
    $1 == kind && $5 != "cap" && $2 == peer {theirs[$3 "\t" $6] = $5}
    END {for (k in ours) if ((k in theirs) && theirs[k] > 0) print ours[k] / theirs[k]}' "$times" |
    sort -g | awk '{v[NR] = $1} END {if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

report() {
  local kind=$1 title=$2
  shift 2
  echo "$title"
  printf '  %-10s %14s %10s %16s %13s\n' tool "median/page" total "total uncapped" "capped files"
  local ours=""
  for tool in "$@"; do
    local line
    line=$(summary "$kind" "$tool")
    IFS=$'\t' read -r name median total uncapped count <<<"$line"
    printf '  %-10s %11s ms %8s s %14s s %13s\n' "$name" "$median" "$total" "$uncapped" "$count"
    if [ -z "$ours" ]; then
      ours="$median $total $uncapped"
    else
      awk -v o="$ours" -v m="$median" -v t="$total" -v u="$uncapped" -v n="$name" 'BEGIN {
        split(o, a, " ");
        printf "  vellarin / %s: median %.2f, total %.2f, total uncapped %.2f", n, (m > 0 ? a[1] / m : 0),
          (t > 0 ? a[2] / t : 0), (u > 0 ? a[3] / u : 0) }'
      printf ', median of per-page ratios %.2f\n' "$(page_ratio "$kind" "$name")"
    fi
  done
  for tool in "$@"; do
    awk -F'\t' -v kind="$kind" -v tool="$tool" '$1 == kind && $2 == tool && $5 == "cap" {print "  capped: " tool " " $3}' "$times" | sort -u
  done
}

echo "vellarin-cli against its peers on $files files of $corpus (cap ${cap} s per process)"
! wants render || report render "render, one process per page at $dpi dpi to PNG:" vellarin mutool pdftoppm
! wants render || report raw "render, one process per page at $dpi dpi to uncompressed pixels (PAM, PPM):" vellarin mutool pdftoppm
! wants text || report text "text, one process per file:" vellarin mutool pdftotext ${VL_CLI_BEFORE:+before}
wants combine || exit 0

# Combine: inputs that qpdf checks clean and mutool merges on its own, so
# that both tools do the same work. Each run is timed with its peak memory
# and CPU time, the tools alternating, the median of five runs kept.
combinable="$work/combinable"
# The checks run under time limits, so on a loaded machine two runs can pick
# different inputs: VL_COMBINE_LIST names a file that keeps the list of the
# first run for the next (to compare two builds on the same inputs).
if [ -n "${VL_COMBINE_LIST:-}" ] && [ -s "$VL_COMBINE_LIST" ]; then
  cp "$VL_COMBINE_LIST" "$combinable"
else
  : >"$combinable"
  while IFS= read -r -d '' pdf; do
    [ "$(wc -l <"$combinable")" -lt 100 ] || break
    (timeout 20 qpdf --check "$pdf" >/dev/null 2>&1) 2>/dev/null || continue
    # Read whole before the test: grep -q ending the pipe early would fail it
    # under pipefail and let an encrypted file through.
    timeout 20 qpdf --show-encryption "$pdf" 2>/dev/null | grep -c "R = " >/dev/null && continue
    timeout 20 mutool merge -o "$work/one.pdf" "$pdf" 2>&1 | grep -q "error" && continue
    printf '%s\n' "$pdf" >>"$combinable"
  done < <(find "$corpus" -maxdepth 1 -type f -iname '*.pdf' -print0 | sort -z)
  [ -z "${VL_COMBINE_LIST:-}" ] || cp "$combinable" "$VL_COMBINE_LIST"
fi
echo "combine inputs: $(wc -l <"$combinable") files, list $(md5sum <"$combinable" | cut -c1-12)"

# One combine run: "seconds KiB bytes-out cpu-seconds": the process's wall
# time, peak memory and CPU time (user and system, every thread) from the
# wait for it, to the microsecond (GNU time's hundredths are too coarse for
# 100 inputs), the interpreter's own start left out.
combine_run() {
  local out=$1
  shift
  python3 - timeout -k 5 "$cap" "$@" <<'EOF' >"$work/time" 2>/dev/null || true
import os, sys, time
start = time.perf_counter()
pid = os.fork()
if pid == 0:
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 1)
    os.dup2(null, 2)
    os.execvp(sys.argv[1], sys.argv[1:])
_, _, usage = os.wait4(pid, 0)
print(f"{time.perf_counter() - start:.4f} {usage.ru_maxrss} {usage.ru_utime + usage.ru_stime:.4f}")
EOF
  local seconds kib cpu
  read -r seconds kib cpu <"$work/time" || { seconds=0 kib=0 cpu=0; }
  printf '%s %s %s %s\n' "$seconds" "$kib" "$(stat -c %s "$out" 2>/dev/null || echo 0)" "$cpu"
}

# The median of the numbers on standard input.
median() { sort -g | awk '{v[NR] = $1} END {print (NR ? v[int((NR + 1) / 2)] : 0)}'; }

combine_case() {
  local copies=$1 inputs=() runs="$work/combine_runs"
  for ((c = 0; c < copies; c++)); do mapfile -t -O "${#inputs[@]}" inputs <"$combinable"; done
  : >"$runs"
  for ((run = 0; run < 5; run++)); do
    echo "vellarin $(combine_run "$work/v.pdf" "$cli" combine "${inputs[@]}" --out "$work/v.pdf")" >>"$runs"
    echo "mutool $(combine_run "$work/m.pdf" mutool merge -o "$work/m.pdf" "${inputs[@]}")" >>"$runs"
  done
  echo "combine, ${#inputs[@]} inputs (median of 5 runs):"
  local tool seconds kib out cpu
  local -A took used worked
  for tool in vellarin mutool; do
    seconds=$(awk -v t="$tool" '$1 == t {print $2}' "$runs" | median)
    kib=$(awk -v t="$tool" '$1 == t {print $3}' "$runs" | median)
    out=$(awk -v t="$tool" '$1 == t {o = $4} END {print o}' "$runs")
    cpu=$(awk -v t="$tool" '$1 == t {print $5}' "$runs" | median)
    printf '  %-10s %8.3f s (CPU %.3f s) %10.1f MiB %12d bytes out\n' "$tool" "$seconds" "$cpu" \
      "$(awk -v k="$kib" 'BEGIN {print k / 1024}')" "$out"
    took[$tool]=$seconds
    used[$tool]=$kib
    worked[$tool]=$cpu
  done
  awk -v vs="${took[vellarin]}" -v ms="${took[mutool]}" -v vk="${used[vellarin]}" -v mk="${used[mutool]}" \
    -v vc="${worked[vellarin]}" -v mc="${worked[mutool]}" 'BEGIN {
    printf "  vellarin / mutool: time %.2f (CPU %.2f), memory %.2f\n", (ms > 0 ? vs / ms : 0), (mc > 0 ? vc / mc : 0),
      (mk > 0 ? vk / mk : 0) }'
}
combine_case 1
combine_case 10
