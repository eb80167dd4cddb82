#!/usr/bin/env bash
# Signing as a user would run it, whole processes timed in the same run:
# `vellarin-cli run` opening the file and running sign_document (a new
# signature field, visible on page 1 or invisible, saved to a new file)
# against `openssl cms -sign` over the same file's bytes with the same key
# and certificate (detached, DER, SHA-256). openssl makes the signature
# alone, so the ratio is what opening, preparing the field and the
# incremental write add to it. openssl is handed the key unlocked, so each
# signature is also timed against `openssl pkcs12` unlocking the same .p12
# followed by that `openssl cms -sign` (the two processes' times summed,
# their larger peak). The invisible signature is also timed against
# `pdfsig -add-signature` (poppler), which signs the PDF as we do (a new
# field, the signed file written) with the same ID imported into an NSS
# database. The runs alternate; prints the medians of wall time, CPU time
# (user + system) and peak memory, their ratios, and the load average,
# then checks the signed copies with pdfsig and qpdf.
#   taskset -c 0-3 bash scripts/bench_sign.sh [FILE.pdf] [runs]
# (default: ../shared/corpus/pdfjs__freeculture.pdf, 9 runs).
# VL_CLI=path runs another build of vellarin-cli; VL_CLI_BEFORE=path also
# times that build in the same runs, taking turns with ours and openssl
# ("before" in the table).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${VL_CLI:-$root/build/release/apps/vellarin-cli/vellarin-cli}"
before="${VL_CLI_BEFORE:-}"
pdf="$(realpath "${1:-$root/../shared/corpus/pdfjs__freeculture.pdf}")"
runs=${2:-9}
[ -x "$cli" ] || { echo "build vellarin-cli first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
password=bench-pw-1
name="Bench Signer"

cp "$pdf" "$work/doc.pdf"
"$cli" run sign_id_create name="$name" password="$password" path=id.p12 --root "$work" >/dev/null
openssl pkcs12 -in "$work/id.p12" -nodes -passin "pass:$password" -out "$work/id.pem" 2>/dev/null
# pdfsig reads its signing ID from an NSS database without a password.
mkdir "$work/nss"
certutil -N -d "sql:$work/nss" --empty-password
pk12util -i "$work/id.p12" -d "sql:$work/nss" -W "$password" >/dev/null
pdfsig_sign=(pdfsig -nssdir "sql:$work/nss" -add-signature -nick "$name" "$work/doc.pdf" "$work/pdfsig.pdf")
openssl_sign=(openssl cms -sign -binary -in "$work/doc.pdf" -md sha256 -outform DER -out "$work/peer.p7s")
openssl_unlock=(openssl pkcs12 -in "$work/id.p12" -nodes -passin "pass:$password" -out "$work/unlocked.pem")

# A script that opens the file and signs it; rect empty for an invisible
# signature.
script() {
  local out=$1 rect=$2
  local place=""
  [ -n "$rect" ] && place=", \"page\": 1, \"rect\": $rect"
  cat >"$work/$out.json" <<EOF
[{"tool": "doc_open", "args": {"path": "doc.pdf"}},
 {"tool": "sign_document", "args": {"doc": 1, "id": "id.p12", "password": "$password"$place,
   "out": "$out.pdf", "overwrite": true}}]
EOF
}
script visible "[100, 500, 300, 560]"
script invisible ""

# Milliseconds of wall time and of CPU time (user + system, to the
# microsecond) of one run, its output thrown away.
measure() {
  python3 -c '
import os, sys, time
quiet = [(os.POSIX_SPAWN_OPEN, fd, os.devnull, os.O_WRONLY, 0) for fd in (1, 2)]
start = time.perf_counter()
pid = os.posix_spawnp(sys.argv[1], sys.argv[1:], os.environ, file_actions=quiet)
_, status, usage = os.wait4(pid, 0)
wall = time.perf_counter() - start
if status != 0:
    sys.exit(f"{sys.argv[1]} failed")
print(f"{wall * 1000:.2f} {(usage.ru_utime + usage.ru_stime) * 1000:.2f}")
' "$@"
}
# Peak KiB of one more run: the peak of a timed run would count the
# memory of the process that started it, until the exec.
peak() {
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1
  tail -n 1 "$work/peak"
}
# The unlocking and the signature from its key, one run: times summed.
unlock_and_sign() {
  rm -f "$work/unlocked.pem" "$work/peer.p7s"
  local unlock signature
  unlock=$(measure "${openssl_unlock[@]}")
  signature=$(measure "${openssl_sign[@]}" -signer "$work/unlocked.pem")
  echo "$unlock $signature" | awk '{printf "%.2f %.2f\n", $1 + $3, $2 + $4}'
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column() { cut -d' ' -f"$1" "$2" | median; }
# A line of the table: label, our runs' file and peak, a peer's.
row() {
  awk -v l="$1" -v ow="$(column 1 "$2")" -v oc="$(column 2 "$2")" -v om="$3" \
    -v pw="$(column 1 "$4")" -v pc="$(column 2 "$4")" -v pm="$5" 'BEGIN {
      printf "  %-32s %8.1f ms %6.1f ms %6.1f MiB   %8.1f ms %6.1f ms %6.1f MiB   %5.2f %5.2f\n",
        l, ow, oc, om / 1024, pw, pc, pm / 1024, ow / pw, (pc > 0 ? oc / pc : 0) }'
}

echo "signing $(basename "$pdf") ($(stat -c %s "$pdf") bytes), medians of $runs alternating runs," \
  "cores $(taskset -pc $$ | sed 's/.*: //'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '  %-32s %28s   %28s   %s\n' "signature, peer" "vellarin wall, cpu, peak" "peer wall, cpu, peak" "ratio wall cpu"
for case in visible invisible; do
  : >"$work/ours"
  : >"$work/peer"
  : >"$work/before"
  : >"$work/poppler"
  : >"$work/unlocked"
  # Each run writes a new file, as signing a document does: the last run's
  # copy is deleted first, outside the timing.
  for ((r = 0; r < runs; r++)); do
    rm -f "$work/$case.pdf"
    measure "$cli" run --script "$work/$case.json" --root "$work" >>"$work/ours"
    if [ -n "$before" ]; then
      rm -f "$work/$case.pdf"
      measure "$before" run --script "$work/$case.json" --root "$work" >>"$work/before"
    fi
    rm -f "$work/peer.p7s"
    measure "${openssl_sign[@]}" -signer "$work/id.pem" >>"$work/peer"
    unlock_and_sign >>"$work/unlocked"
    if [ "$case" = invisible ]; then
      rm -f "$work/pdfsig.pdf"
      measure "${pdfsig_sign[@]}" >>"$work/poppler"
    fi
  done
  # The last run's signature is the one made from the unlocked key.
  openssl cms -verify -binary -inform DER -in "$work/peer.p7s" -content "$work/doc.pdf" -noverify -out /dev/null \
    2>/dev/null || { echo "openssl: the signature made from the unlocked key does not verify" >&2; exit 1; }
  om=$(peak "$cli" run --script "$work/$case.json" --root "$work")
  pm=$(peak "${openssl_sign[@]}" -signer "$work/id.pem")
  row "$case, openssl cms -sign" "$work/ours" "$om" "$work/peer" "$pm"
  if [ -n "$before" ]; then
    awk -v l="  before" -v bw="$(column 1 "$work/before")" -v bc="$(column 2 "$work/before")" \
      -v pw="$(column 1 "$work/peer")" -v pc="$(column 2 "$work/peer")" 'BEGIN {
        printf "  %-32s %8.1f ms %6.1f ms %8s   %28s   %5.2f %5.2f\n", l, bw, bc, "", "", bw / pw, (pc > 0 ? bc / pc : 0) }'
  fi
  um=$(peak "${openssl_unlock[@]}")
  row "$case, openssl pkcs12 + cms" "$work/ours" "$om" "$work/unlocked" "$((um > pm ? um : pm))"
  if [ "$case" = invisible ]; then
    ppm=$(peak "${pdfsig_sign[@]}")
    row "invisible, pdfsig" "$work/ours" "$om" "$work/poppler" "$ppm"
    pdfsig -nssdir "sql:$work/nss" "$work/pdfsig.pdf" 2>/dev/null | grep -q "Signature is Valid." ||
      { echo "pdfsig: no valid signature in its own copy" >&2; exit 1; }
  fi
  pdfsig "$work/$case.pdf" | grep -q "Signature is Valid." || { echo "pdfsig: no valid signature in the $case copy" >&2; exit 1; }
  qpdf --check "$work/$case.pdf" >/dev/null || { echo "qpdf --check fails on the $case copy" >&2; exit 1; }
done
