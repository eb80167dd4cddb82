#!/usr/bin/env python3
"""Regenerates encryption_vectors.tsv, the oracle data of the security handler
tests, with qpdf as the independent implementation.

Usage: make_encryption_vectors.py CORPUS_DIR > encryption_vectors.tsv

Sources: the encrypted files of the corpus (passwords from MANIFEST.tsv) and
files that qpdf encrypts here from a small plain corpus file with a range of
methods, passwords and permissions. For each file the /Encrypt values and the
first /ID string are read with `qpdf --show-object`, and each password tried
(user, owner, empty, a wrong one) is judged by `qpdf --json-key=encrypt
--show-encryption-key`: which password matched, the file key and the
capabilities. The /Encrypt values are written as the security handler's record,
with the defaults of absent entries applied.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

WRONG = "not-the-password"
PLAIN_INPUT = "pypdf__grayscale-image.pdf"

# (file name, qpdf --encrypt arguments, user password, owner password,
#  extra qpdf options). Passwords are given in the qpdf arguments as well.
GENERATED = [
    ("gen-r2-40", ["u40", "o40", "40", "--print=n", "--modify=n"], "u40", "o40", []),
    ("gen-r3-rc4-128", ["user", "owner", "128", "--use-aes=n", "--print=low",
                        "--extract=n", "--accessibility=n"], "user", "owner", []),
    ("gen-r3-rc4-128-empty-user", ["", "owner", "128", "--use-aes=n", "--modify=none"],
     "", "owner", []),
    ("gen-r3-rc4-128-long-password",
     ["0123456789abcdefghijklmnopqrstuvwxyzABCD", "owner-of-the-long-one", "128",
      "--use-aes=n"], "0123456789abcdefghijklmnopqrstuvwxyzABCD", "owner-of-the-long-one", []),
    ("gen-r4-aes-128", ["user", "owner", "128", "--use-aes=y", "--annotate=n", "--form=n",
                        "--assemble=n"], "user", "owner", []),
    ("gen-r4-aes-128-cleartext-metadata", ["user", "owner", "128", "--use-aes=y",
                                           "--cleartext-metadata"], "user", "owner", []),
    ("gen-r4-rc4-force-v4", ["user", "owner", "128", "--use-aes=n", "--force-V4"],
     "user", "owner", []),
    ("gen-r4-same-passwords", ["same", "same", "128", "--use-aes=y"], "same", "same", []),
    ("gen-r3-cyrillic-utf8-bytes", ["пароль", "владелец", "128", "--use-aes=n"],
     "пароль", "владелец", ["--password-mode=bytes"]),
    ("gen-r6-aes-256", ["user", "owner", "256", "--print=none", "--modify=annotate"],
     "user", "owner", []),
    ("gen-r6-aes-256-cleartext-metadata", ["user", "owner", "256", "--cleartext-metadata"],
     "user", "owner", []),
    ("gen-r6-aes-256-empty-user", ["", "owner", "256"], "", "owner", []),
    ("gen-r6-unicode", ["пароль", "所有者", "256"], "пароль", "所有者", []),
    ("gen-r5-aes-256", ["user", "owner", "256", "--force-R5"], "user", "owner", []),
]

TOKEN = re.compile(rb"\s*(<<|>>|\[|\]|/[^\s/\[\]<>()]*|<[0-9A-Fa-f\s]*>|\(|[^\s/\[\]<>()]+)")


def parse_literal(data, pos):
    """Reads a literal string whose '(' ends at pos; returns (bytes, next)."""
    out = bytearray()
    depth = 1
    escapes = {ord("n"): 10, ord("r"): 13, ord("t"): 9, ord("b"): 8, ord("f"): 12}
    while True:
        c = data[pos]
        pos += 1
        if c == ord("\\"):
            e = data[pos]
            pos += 1
            if e in escapes:
                out.append(escapes[e])
            elif 0x30 <= e <= 0x37:
                digits = bytes([e])
                while len(digits) < 3 and 0x30 <= data[pos] <= 0x37:
                    digits += bytes([data[pos]])
                    pos += 1
                out.append(int(digits, 8) & 0xFF)
            elif e in (10, 13):
                if e == 13 and data[pos] == 10:
                    pos += 1
            else:
                out.append(e)
        elif c == ord("("):
            depth += 1
            out.append(c)
        elif c == ord(")"):
            depth -= 1
            if depth == 0:
                return bytes(out), pos
            out.append(c)
        else:
            out.append(c)


class Ref:
    def __init__(self, num):
        self.num = num


class Name(str):
    pass


def parse_object(data, pos=0):
    m = TOKEN.match(data, pos)
    tok = m.group(1)
    pos = m.end()
    if tok == b"<<":
        d = {}
        while True:
            m = TOKEN.match(data, pos)
            if m.group(1) == b">>":
                return d, m.end()
            key, pos = parse_object(data, pos)
            value, pos = parse_object(data, pos)
            d[str(key)] = value
    if tok == b"[":
        items = []
        while True:
            m = TOKEN.match(data, pos)
            if m.group(1) == b"]":
                return items, m.end()
            item, pos = parse_object(data, pos)
            items.append(item)
    if tok.startswith(b"/"):
        return Name(tok[1:].decode("latin-1")), pos
    if tok.startswith(b"<"):
        return bytes.fromhex(re.sub(rb"\s", b"", tok[1:-1]).decode()), pos
    if tok == b"(":
        return parse_literal(data, pos)
    if re.fullmatch(rb"[+-]?\d+", tok):
        m2 = re.match(rb"\s+(\d+)\s+R\b", data[pos:])
        if m2:
            return Ref(int(tok)), pos + m2.end()
        return int(tok), pos
    if re.fullmatch(rb"[+-]?\d*\.\d*", tok):
        return float(tok), pos
    return {b"true": True, b"false": False, b"null": None}.get(tok, tok), pos


def qpdf(args):
    return subprocess.run(["qpdf"] + args, capture_output=True)


def show(path, password, what):
    r = qpdf([f"--password={password}", f"--show-object={what}", path])
    if not r.stdout.strip():
        return None
    return parse_object(r.stdout)[0]


def resolve(path, password, value):
    return show(path, password, str(value.num)) if isinstance(value, Ref) else value


def integer(value):
    if isinstance(value, bool):
        return None
    if isinstance(value, int):
        return value
    if isinstance(value, float) and value == int(value):
        return int(value)
    return None


def hexs(b):
    return b.hex() if isinstance(b, bytes) else ""


def record(path, password):
    """The /Encrypt record and the file id, or None when qpdf cannot read them."""
    trailer = show(path, password, "trailer")
    if not isinstance(trailer, dict) or "Encrypt" not in trailer:
        return None
    enc = resolve(path, password, trailer["Encrypt"])
    if not isinstance(enc, dict):
        return None
    ids = trailer.get("ID")
    file_id = ids[0] if isinstance(ids, list) and ids and isinstance(ids[0], bytes) else b""

    def num(key, default):
        v = integer(resolve(path, password, enc.get(key)))
        return default if v is None else v

    def string(key):
        v = resolve(path, password, enc.get(key))
        return v if isinstance(v, bytes) else b""

    def name(key, default):
        v = enc.get(key)
        return str(v) if isinstance(v, Name) else default

    cf = resolve(path, password, enc.get("CF"))
    filters = []
    methods = {"V2": "V2", "AESV2": "AesV2", "AESV3": "AesV3"}
    if isinstance(cf, dict):
        for key, value in cf.items():
            value = resolve(path, password, value)
            if isinstance(value, dict):
                cfm = value.get("CFM")
                filters.append(f"{key}:{methods.get(str(cfm), 'None') if isinstance(cfm, Name) else 'None'}")
    v = num("V", 0)
    if v >= 5:
        length = 256
    elif v == 4:
        std = resolve(path, password, cf.get("StdCF")) if isinstance(cf, dict) else None
        raw = integer(std.get("Length")) if isinstance(std, dict) else None
        length = 128 if raw is None else (raw * 8 if raw <= 32 else raw)
    else:
        length = num("Length", 40)
    p = num("P", -1) & 0xFFFFFFFF
    if p >= 0x80000000:
        p -= 1 << 32
    meta = enc.get("EncryptMetadata")
    return [name("Filter", ""), v, num("R", 0), length, hexs(string("O")), hexs(string("U")),
            hexs(string("OE")), hexs(string("UE")), hexs(string("Perms")), p,
            0 if meta is False else 1, name("StmF", "Identity"), name("StrF", "Identity"),
            name("EFF", ""), ",".join(filters), hexs(file_id)]


CAPS = ["printlow", "printhigh", "modifyother", "extract", "modifyannotations",
        "modifyforms", "accessibility", "modifyassembly"]


def judge(path, password, extra):
    r = qpdf(extra + [f"--password={password}", "--show-encryption-key", "--json=2",
                      "--json-key=encrypt", path])
    try:
        enc = json.loads(r.stdout)["encrypt"]
    except (ValueError, KeyError):
        return "incorrect", "", ""
    if enc.get("ownerpasswordmatched"):
        outcome = "owner"
    elif enc.get("userpasswordmatched"):
        outcome = "user"
    else:
        return "incorrect", "", ""
    caps = "".join("1" if enc["capabilities"].get(c) else "0" for c in CAPS)
    return outcome, enc["parameters"].get("key", ""), caps


def manifest_passwords(corpus):
    out = {}
    with open(os.path.join(corpus, "MANIFEST.tsv"), encoding="utf-8") as f:
        next(f)
        for line in f:
            cols = line.rstrip("\n").split("\t")
            kinds = cols[5].split(",")
            if not any(k.startswith("enc-R") for k in kinds):
                continue
            facts = dict(re.findall(r"(user|owner)-password=([^|]*?)\s*(?:\||$)", cols[6]))
            out[cols[0]] = [("" if facts[k] == "(empty)" else facts[k]) for k in
                            ("user", "owner") if k in facts]
    return out


def emit(label, path, passwords, extra):
    tried = []
    for pw in passwords + ["", WRONG]:
        if pw not in tried:
            tried.append(pw)
    rec = None
    for pw in tried:
        rec = record(path, pw)
        if rec:
            break
    if rec is None:
        return
    for pw in tried:
        outcome, key, caps = judge(path, pw, extra)
        print("\t".join(str(x) for x in [label] + rec + [pw.encode().hex(), outcome, key, caps]))


def main():
    corpus = sys.argv[1]
    version = qpdf(["--version"]).stdout.decode().splitlines()[0]
    print("# Made by make_encryption_vectors.py with " + version + "; do not edit by hand.")
    print("# Strings are hex; password_hex is the UTF-8 of the password tried; outcome is")
    print("# what qpdf made of it; caps are qpdf's capabilities, '1' allowed.")
    print("\t".join(["file", "filter", "v", "r", "length", "o", "u", "oe", "ue", "perms", "p",
                     "encrypt_metadata", "stream_filter", "string_filter",
                     "embedded_file_filter", "crypt_filters", "file_id", "password_hex",
                     "outcome", "file_key", "caps:" + ",".join(CAPS)]))
    for name, passwords in sorted(manifest_passwords(corpus).items()):
        emit(name, os.path.join(corpus, name), passwords, [])
    with tempfile.TemporaryDirectory() as tmp:
        for name, args, user, owner, extra in GENERATED:
            out = os.path.join(tmp, name + ".pdf")
            qpdf(["--allow-weak-crypto"] + extra + [os.path.join(corpus, PLAIN_INPUT), out,
                                                    "--encrypt"] + args + ["--"])
            emit(name, out, [user, owner], extra)


if __name__ == "__main__":
    main()
