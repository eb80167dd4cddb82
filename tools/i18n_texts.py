#!/usr/bin/env python3
"""The English interface texts of the desktop program, as catalog keys.

Reads the desktop sources (and the label tables of the libraries whose
labels the window translates) and prints one row per text the program
passes to the translation runtime: `context<TAB>English`, escaped as a
catalog column is (\\\\, \\n, \\t). The context is empty for a plain text,
"key" for a key name, "@plural" for a plural whose English column is
"one|other", or the context given to tr_ctx.

A text reaches the runtime either as a literal in the call (tr, tr_ctx,
tr_plural, tr_key) or through a table or helper that is translated later
(command labels, tool hub rows, button_row's labels, kKinds-like tables).
The second kind is found by shape: every other literal of those sources
that reads as interface text (a capital first letter or a space; not an
identifier, a path, a format or a log message). The edits' labels, which
undo and redo labels are made of, come from the engine's Edit::label().

Usage: tools/i18n_texts.py [--root DIR] [--output FILE]
"""

import argparse
import os
import re
import sys

# The desktop sources; the control channel speaks JSON, not to the user.
DESKTOP = "libs/desktop/src"
SKIPPED_DIRS = ("libs/desktop/src/control",)
# Sources whose texts are never shown in the window: PDF names, the
# catalog parser's messages, answers to the control channel and --set, and
# the start-up folders' log notes.
SKIPPED_FILES = (
    "libs/desktop/src/start/user_folders.cpp",
    "libs/desktop/src/core/i18n_catalog.cpp",
    "libs/desktop/src/core/enumerations.cpp",
    "libs/desktop/src/core/setting_override.cpp",
    "libs/desktop/src/views/document/document_view.cpp",
    "libs/desktop/src/docking/dock_request.cpp",
)
# Label tables of other libraries whose texts the window puts through tr.
LIBRARY_FILES = (
    "libs/command_table/src/command_table.cpp",
    "libs/command_table/src/tool_hub.cpp",
    "libs/command_table/src/availability.cpp",
    "libs/a11y/src/rules.cpp",
    "libs/compare/src/words.cpp",
    "libs/redact/src/patterns/kinds.cpp",
    "libs/redact/src/sanitize/categories.cpp",
    "libs/render/src/inspect/fields.cpp",
    "libs/annot/src/kind.cpp",
    "libs/forms/src/actions/triggers.cpp",
)

# The edits' own labels, which undo and redo labels are made of.
EDIT_LABELS = "libs/engine/src/edit.cpp"

# Calls whose literal arguments are ids, names or log text, never shown.
NOT_SHOWN_CALLS = {
    "VL_LOG", "VL_CHECK", "VL_TRY", "BeginChild", "BeginPopup", "BeginTable", "OpenPopup", "Begin",
    "PushID", "GetID", "BeginPopupModal", "IsPopupOpen", "BeginPopupContextItem", "BeginPopupContextWindow",
    "icon", "icon_button_id", "find", "rfind", "contains", "starts_with", "ends_with", "getenv", "get_env",
    "static_assert", "setting", "json", "at", "count", "value", "emplace", "insert_or_assign", "DockBuilderGetNode",
    "std::filesystem::path", "path", "extension", "has_extension", "id", "command", "run", "enabled",
    "find_command", "BeginTabBar", "BeginMenu", "BeginCombo", "InvisibleButton", "SetDragDropPayload",
    "AcceptDragDropPayload", "BeginDragDropSource", "ends_in", "field", "member", "key", "prefix",
}

LITERAL = re.compile(
    r'(?P<prefix>u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<raw>.*?)\)(?P=delim)"'
    r'|(?P<prefix2>u8|u|U|L)?"(?P<body>(?:[^"\\\n]|\\.)*)"'
    r"|'(?:[^'\\\n]|\\.)*'"
    r"|//[^\n]*|/\*.*?\*/",
    re.S,
)
ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "r": "\r", "0": "\0"}


def unescape_cpp(body):
    # \x escapes are bytes of the UTF-8 text, so the text is built as bytes.
    out, i = bytearray(), 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode()
            i += 1
            continue
        nxt = body[i + 1]
        if nxt in "uU":
            width = 4 if nxt == "u" else 8
            out += chr(int(body[i + 2:i + 2 + width], 16)).encode()
            i += 2 + width
        elif nxt == "x":
            digits = re.match(r"[0-9a-fA-F]+", body[i + 2:]).group(0)
            out.append(int(digits, 16) & 0xFF)
            i += 2 + len(digits)
        else:
            out += ESCAPES.get(nxt, nxt).encode()
            i += 2
    return out.decode("utf-8", "replace")


def scan(code):
    """The code with each string literal (adjacent ones joined) replaced by
    $N$, comments and character literals blanked, and the literal texts."""
    pieces, texts, last, pending, pieces_at = [], [], 0, None, 0
    for m in LITERAL.finditer(code):
        pieces.append(code[last:m.start()])
        last = m.end()
        token = m.group(0)
        if m.group("raw") is not None or m.group("body") is not None:
            text = m.group("raw") if m.group("raw") is not None else unescape_cpp(m.group("body"))
            between = "".join(pieces[pieces_at:]) if pending is not None else ""
            if pending is not None and between.strip() == "":
                texts[pending] += text
                del pieces[pieces_at:]
                continue
            pending = len(texts)
            texts.append(text)
            pieces.append("$%d$" % pending)
            pieces_at = len(pieces)
        elif token.startswith("/"):
            # A comment: kept as its line feeds so a literal run can span it.
            pieces.append("\n" * token.count("\n") or " ")
        else:
            pieces.append("' '")
            pending = None
    pieces.append(code[last:])
    return "".join(pieces), texts


def call_args(code, open_at):
    """The text between the parenthesis at open_at and its match."""
    depth = 0
    for i in range(open_at, len(code)):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return code[open_at + 1:i]
    return code[open_at + 1:]


def enclosing_calls(code):
    """For each $N$ marker: the name of the innermost call around it."""
    result, stack = {}, []
    for m in re.finditer(r"([A-Za-z_][\w:]*)?\s*\(|\)|\$(\d+)\$|[;{}]", code):
        token = m.group(0)
        if token.endswith("("):
            stack.append(m.group(1) or "")
        elif token == ")":
            if stack:
                stack.pop()
        elif token in ";{}":
            if token != "{":
                pass
        else:
            result[int(m.group(2))] = list(stack)
    return result


MARK = re.compile(r"\$(\d+)\$")


def looks_shown(text):
    if not re.search(r"[A-Za-z]", text) or text.startswith("##") or "%" in text and re.search(r"%[-+ 0-9.]*[sdfgxuc]", text):
        return False
    if re.fullmatch(r"\s*", text) or "\n" in text and "{" in text and '"' in text:
        return False
    if text.startswith("`") or re.search(r"[\r\0\x0b\x0c]", text):
        return False
    if " " not in text:
        if re.fullmatch(r"[A-Z][a-z]+[A-Z]\w*", text):
            return False  # a PDF name such as InitialView
        # One word: an interface word starts with a capital and reads as
        # a word (OK, Cancel, PDF/A), not as an id, path or key.
        # A field's label may end with a colon ("Printer:").
        if re.search(r"[_.:/\\=<>@#$\[\]()]", text) and not re.fullmatch(r"[A-Z][A-Za-z\-]*(/[A-Z][A-Za-z]*)?(…|:)?", text):
            return False
        return bool(re.fullmatch(r"[A-Z][\w'’\-]*(…|:)?", text)) and not re.fullmatch(r"[A-Z0-9_]+", text) or text in ("OK",)
    if re.fullmatch(r"[a-z0-9_.\-]+( [a-z0-9_.\-]+)*", text) and len(text.split()) == 1:
        return False
    return True


def rows_of(code, texts, library):
    rows, used = [], set()

    def take(context, n):
        used.add(n)
        rows.append((context, texts[n]))

    # The catalog table's rows: each language's own name is never translated.
    for m in re.finditer(r"\{\$(\d+)\$,\s*\$(\d+)\$,\s*(?:catalog_text\(|\$\d+\$,\s*PluralRule)", code):
        used.update((int(m.group(1)), int(m.group(2))))
    for m in re.finditer(r"\btr_ctx\s*\(\s*\$(\d+)\$\s*,\s*\$(\d+)\$", code):
        used.add(int(m.group(1)))
        take(texts[int(m.group(1))], int(m.group(2)))
    for m in re.finditer(r"\btr_ctx\s*\(\s*\$(\d+)\$\s*,", code):
        used.add(int(m.group(1)))
    for m in re.finditer(r"\btr_plural\s*\(", code):
        marks = [int(n) for n in MARK.findall(call_args(code, m.end() - 1))]
        if len(marks) >= 2:
            used.update(marks[-2:])
            rows.append(("@plural", texts[marks[-2]] + "|" + texts[marks[-1]]))
    for m in re.finditer(r"\b(tr_key|key)\s*\(\s*\$(\d+)\$", code):
        # key(...) is the shortcut list's shorthand for tr_key.
        if m.group(1) == "tr_key" or re.fullmatch(r"[A-Z][a-z]+", texts[int(m.group(2))]):
            take("key", int(m.group(2)))
    for m in re.finditer(r"(?<![\w.>])(?:i18n::)?tr\s*\(", code):
        for n in MARK.findall(call_args(code, m.end() - 1)):
            if int(n) not in used:
                take("", int(n))
    calls = enclosing_calls(code)
    for n, text in enumerate(texts):
        if n in used:
            continue
        around = calls.get(n, [])
        if around and around[-1].split("::")[-1] in NOT_SHOWN_CALLS or any(c in ("VL_LOG", "VL_CHECK") for c in around):
            continue
        if looks_shown(text):
            rows.append(("", text))
    return rows


def edit_labels(root):
    """The labels Edit::label() gives: its literals, with the plural that
    counted() makes and the two words add_or_update() puts before one."""
    with open(os.path.join(root, EDIT_LABELS), encoding="utf-8") as f:
        code, texts = scan(f.read())
    start = code.find("Edit::label() const")
    body = code[start:code.find("\n}\n", start)]
    rows = []
    for m in re.finditer(r"(counted|add_or_update|\w+)?\s*\(?[^$()]*\$(\d+)\$", body):
        text = texts[int(m.group(2))]
        if m.group(1) == "counted":
            rows += [text, text + "s"]
        elif m.group(1) == "add_or_update":
            rows += ["Add " + text, "Update " + text]
        elif looks_shown(text) and not text.endswith(" "):
            rows.append(text)
    for m in re.finditer(r'\breturn "(\w+)";', code):
        rows.append("Remove " + m.group(1))
    return [("", text) for text in rows]


def escape(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def sources(root):
    for folder, _, names in os.walk(os.path.join(root, DESKTOP)):
        rel = os.path.relpath(folder, root)
        if any(rel == d or rel.startswith(d + os.sep) for d in SKIPPED_DIRS):
            continue
        for name in sorted(names):
            if name.endswith((".cpp", ".hpp")) and os.path.join(rel, name) not in SKIPPED_FILES:
                yield os.path.join(folder, name), False
    for rel in LIBRARY_FILES:
        path = os.path.join(root, rel)
        if os.path.exists(path):
            yield path, True


def collect(root):
    seen, ordered = set(), []
    found = []
    for path, library in sorted(sources(root)):
        with open(path, encoding="utf-8") as f:
            code, texts = scan(f.read())
        found += rows_of(code, texts, library)
    for row in found + edit_labels(root):
        if row not in seen:
            seen.add(row)
            ordered.append(row)
    return ordered


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--output")
    args = parser.parse_args()
    lines = ["%s\t%s\n" % (escape(c), escape(t)) for c, t in collect(args.root)]
    if args.output:
        with open(args.output, "w", encoding="utf-8") as f:
            f.writelines(lines)
    else:
        sys.stdout.writelines(lines)


if __name__ == "__main__":
    main()
