#!/usr/bin/env python3
"""A second reader of XFA packets for the tests: Python's xml.etree.

Prints, one per line, the fields and draws of the template as
"field:NAME" / "draw:NAME" (walking the same containers the form model
keeps), the template's draw texts as "text:TEXT", and the data leaves of the
datasets packet as "data:NAME=VALUE". Usage: etree_names.py PACKETS.xml
"""

import sys
import xml.etree.ElementTree as ET


def local(tag):
    return tag.rsplit("}", 1)[-1] if isinstance(tag, str) else ""


def elements(e):
    return [c for c in e if isinstance(c.tag, str)]


def find_template(e):
    if local(e.tag) == "template" and ("xfa-template" in e.tag or any(local(c.tag) == "subform" for c in e)):
        return e
    for c in elements(e):
        found = find_template(c)
        if found is not None:
            return found
    return None


out = []
TEXT_KINDS = ("text", "date", "time", "dateTime", "integer", "decimal", "float", "boolean")
VALUE_KINDS = TEXT_KINDS + ("exData", "image", "line", "rectangle")


def text_of(e):
    return "".join(e.itertext())


def node(e):
    n = local(e.tag)
    if n in ("subform", "subformSet"):
        subform(e)
    elif n == "area":
        for c in elements(e):
            node(c)
    elif n == "field":
        out.append("field:" + e.get("name", ""))
    elif n == "draw":
        out.append("draw:" + e.get("name", ""))
        value = next((c for c in elements(e) if local(c.tag) == "value"), None)
        content = next((c for c in elements(value) if local(c.tag) in VALUE_KINDS), None) if value is not None else None
        if content is not None and local(content.tag) in TEXT_KINDS:
            out.append("text:" + text_of(content))
        elif content is not None and local(content.tag) == "exData":
            rich = "html" in content.get("contentType", "") or any(local(c.tag) == "body" for c in content)
            if not rich:
                out.append("text:" + text_of(content))
    elif n == "exclGroup":
        for c in elements(e):
            if local(c.tag) == "field":
                out.append("field:" + c.get("name", ""))


def page_set(e):
    for area in elements(e):
        if local(area.tag) == "pageArea":
            for c in elements(area):
                node(c)
    for nested in elements(e):
        if local(nested.tag) == "pageSet":
            page_set(nested)


def subform(e, template=None):
    sets = []
    for c in elements(e):
        if local(c.tag) == "pageSet":
            sets.append(c)
        else:
            node(c)
    if not sets and template is not None:
        sets = [c for c in elements(template) if local(c.tag) == "pageSet"][:1]
    if sets:
        page_set(sets[-1])


def data_leaves(e, depth):
    kids = elements(e) if depth < 64 else []
    if not kids:
        out.append("data:" + local(e.tag) + "=" + "".join([e.text or ""] + [c.tail or "" for c in e]))
    for c in kids:
        data_leaves(c, depth + 1)


root = ET.fromstring(open(sys.argv[1], encoding="utf-8").read())
template = find_template(root)
if template is not None:
    first = next((c for c in elements(template) if local(c.tag) == "subform"), None)
    if first is not None:
        subform(first, template)
datasets = next((e for e in root.iter() if local(e.tag) == "datasets"), None)
data = next((c for c in elements(datasets) if local(c.tag) == "data"), None) if datasets is not None else None
if data is not None:
    for c in elements(data):
        data_leaves(c, 1)
sys.stdout.write("".join(line.replace("\n", "\\n") + "\n" for line in out))
