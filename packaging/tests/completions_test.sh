#!/usr/bin/env bash
# The completions written for both programs, sourced into the shells they
# are for and asked as the shell asks them: vellarin-cli's commands are
# those --help lists, run's tools those the catalogue holds (all of them,
# those that start with what was typed, each tool's own argument names),
# options and file names where the usage puts them, and a command or tool
# that doesn't exist completes nothing and prints nothing. zsh's completion
# functions stand in as stubs that print what they were given; fish answers
# for itself (complete -C).
#   completions_test.sh TEXTS_DIR CLI
set -euo pipefail
texts=$(cd "$1" && pwd)
cli=$(realpath "$2")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vellarin-completions.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "completions_test: $*" >&2
  failures=$((failures + 1))
}

# Oracles: the usage text and the catalogue, as the program prints them.
"$cli" --help | awk '$1 == "vellarin-cli" {print $2}' | sort -u >"$scratch/commands"
"$cli" tools >"$scratch/tools.json"
python3 - "$scratch" <<'PY'
import json, sys
folder = sys.argv[1]
tools = json.load(open(folder + "/tools.json"))
with open(folder + "/tools", "w") as f:
    f.write("".join(t["name"] + "\n" for t in sorted(tools, key=lambda t: t["name"])))
# The tool with the most arguments, and its argument names with "=".
widest = max(tools, key=lambda t: len(t["input_schema"].get("properties", {})))
with open(folder + "/widest", "w") as f:
    f.write(widest["name"] + "\n")
with open(folder + "/widest_arguments", "w") as f:
    f.write("".join(a + "=\n" for a in sorted(widest["input_schema"].get("properties", {}))))
PY
widest=$(cat "$scratch/widest")
first_tool=$(head -1 "$scratch/tools")
prefix=${first_tool:0:4}
grep "^$prefix" "$scratch/tools" >"$scratch/prefixed"

# bash: words as COMP_WORDS, the last one being completed; the replies one
# a line, sorted, and anything the function printed on stderr.
bash_complete() {
  (cd "$scratch/files" && bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1));
    "$FUNCTION"; printf "%s\n" "${COMPREPLY[@]}"' _ "$SCRIPT" "$@") 2>"$scratch/stderr" | sed '/^$/d' | sort
  if [ -s "$scratch/stderr" ]; then fail "bash completion of '$*' printed: $(cat "$scratch/stderr")"; fi
}

# zsh: the script run as the completion system runs it, with words,
# CURRENT and PREFIX set and the functions it calls printing their matches;
# its status (1 when nothing matched) is not the test's.
zsh_complete() {
  (cd "$scratch/files" && zsh -f -c '
    compadd() {
      local -a items; local item
      while (( $# )); do
        case $1 in
          -a) items+=("${(@P)2}"); shift 2 ;;
          -S) shift 2 ;;
          --) shift; items+=("$@"); break ;;
          *) items+=("$1"); shift ;;
        esac
      done
      for item in $items; do [[ $item == ${PREFIX}* ]] && print -r -- $item; done
    }
    _describe() { local -a items=("${(@P)${@[-1]}}"); compadd -- ${items%%:*}; }
    _files() { print -r -- "(files $*)"; }
    compset() { PREFIX=${PREFIX#*=}; }
    script=$1; shift; words=("$@"); CURRENT=$#; PREFIX=${words[CURRENT]}
    source $script' _ "$SCRIPT" "$@" || true) 2>"$scratch/stderr" | sort
  if [ -s "$scratch/stderr" ]; then fail "zsh completion of '$*' printed: $(cat "$scratch/stderr")"; fi
}

# fish: the words joined into a command line, as fish's own completion
# lists them (without their descriptions).
fish_complete() {
  local line
  line=$(printf '%s ' "$@")
  line=${line% }
  (cd "$scratch/files" && fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$SCRIPT" "$line") \
    2>"$scratch/stderr" | cut -f1 | sort
  if [ -s "$scratch/stderr" ]; then fail "fish completion of '$*' printed: $(cat "$scratch/stderr")"; fi
}

mkdir -p "$scratch/files/a folder"
touch "$scratch/files/a b.pdf"

# expect NAME ACTUAL-FILE EXPECTED-FILE
expect() {
  if ! diff -u "$3" "$2" >"$scratch/diff"; then fail "$1: $(head -20 "$scratch/diff")"; fi
}
empty="$scratch/empty"
: >"$empty"

for shell in bash zsh fish; do
  case $shell in
    bash) SCRIPT="$texts/bash/vellarin-cli" FUNCTION=_vellarin_cli complete=bash_complete ;;
    zsh) SCRIPT="$texts/zsh/_vellarin-cli" FUNCTION= complete=zsh_complete ;;
    fish) SCRIPT="$texts/fish/vellarin-cli.fish" FUNCTION= complete=fish_complete ;;
  esac
  export SCRIPT FUNCTION
  $complete vellarin-cli "" >"$scratch/got"
  expect "$shell: commands" "$scratch/got" "$scratch/commands"
  $complete vellarin-cli run "" >"$scratch/got"
  expect "$shell: every tool" "$scratch/got" "$scratch/tools"
  $complete vellarin-cli run "$prefix" >"$scratch/got"
  expect "$shell: tools that start with $prefix" "$scratch/got" "$scratch/prefixed"
  $complete vellarin-cli run no_such_tool >"$scratch/got"
  expect "$shell: a tool that doesn't exist" "$scratch/got" "$empty"
  $complete vellarin-cli run no_such_tool "" >"$scratch/got"
  expect "$shell: arguments of a tool that doesn't exist" "$scratch/got" "$empty"
  $complete vellarin-cli no_such_command "" >"$scratch/got"
  expect "$shell: a command that doesn't exist" "$scratch/got" "$empty"
  $complete vellarin-cli render --page "" >"$scratch/got"
  expect "$shell: the value of --page" "$scratch/got" "$empty"
  $complete vellarin-cli render --d >"$scratch/got"
  printf -- '--dpi\n' >"$scratch/want"
  expect "$shell: render's options" "$scratch/got" "$scratch/want"
  $complete vellarin-cli run "$widest" "" >"$scratch/got"
  if [ $shell != zsh ]; then
    expect "$shell: $widest's arguments" "$scratch/got" "$scratch/widest_arguments"
  else
    sed 's/=$//' "$scratch/widest_arguments" >"$scratch/want"
    expect "$shell: $widest's arguments" "$scratch/got" "$scratch/want"
  fi
done

# File names where the usage puts them, spaces kept; fish shows a folder
# with its slash.
for shell in bash fish; do
  case $shell in
    bash) SCRIPT="$texts/bash/vellarin-cli" FUNCTION=_vellarin_cli complete=bash_complete slash= ;;
    fish) SCRIPT="$texts/fish/vellarin-cli.fish" FUNCTION= complete=fish_complete slash=/ ;;
  esac
  $complete vellarin-cli info "a" >"$scratch/got"
  printf '%s\n' "a b.pdf" "a folder$slash" >"$scratch/want"
  expect "$shell: a document" "$scratch/got" "$scratch/want"
  $complete vellarin-cli split x.pdf --out-dir "a" >"$scratch/got"
  printf '%s\n' "a folder$slash" >"$scratch/want"
  expect "$shell: a folder for --out-dir" "$scratch/got" "$scratch/want"
done

# The desktop program: its options, and files.
SCRIPT="$texts/bash/vellarin" FUNCTION=_vellarin
bash_complete vellarin --new >"$scratch/got"
printf -- '--new-window\n' >"$scratch/want"
expect "bash: vellarin's options" "$scratch/got" "$scratch/want"
SCRIPT="$texts/zsh/_vellarin"
zsh_complete vellarin --two >"$scratch/got"
printf -- '--two-paged\n' >"$scratch/want"
expect "zsh: vellarin's options" "$scratch/got" "$scratch/want"
SCRIPT="$texts/fish/vellarin.fish"
fish_complete vellarin --two >"$scratch/got"
expect "fish: vellarin's options" "$scratch/got" "$scratch/want"

if ((failures)); then
  echo "completions_test: $failures failed" >&2
  exit 1
fi
echo "completions_test: all cases passed"
