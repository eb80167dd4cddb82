#!/usr/bin/env python3
"""Checks that every input_schema of the golden tool records is a valid JSON
Schema (draft-07, which MCP clients read, and 2020-12) and that every name
it requires is one of its properties, so that some call can satisfy it.

  check_tool_schemas.py tool_records.json

Exits 77 (skipped) when python3-jsonschema is not installed."""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed")
    sys.exit(77)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        records = json.load(f)
    failures = 0
    for record in records:
        schema = record["input_schema"]
        for validator in (jsonschema.Draft7Validator, jsonschema.Draft202012Validator):
            try:
                validator.check_schema(schema)
            except jsonschema.SchemaError as e:
                failures += 1
                print(f"{record['name']}: not a {validator.__name__} schema: {e.message}")
        undeclared = [name for name in schema.get("required", []) if name not in schema.get("properties", {})]
        if undeclared:
            failures += 1
            print(f"{record['name']}: requires undeclared {', '.join(undeclared)}")
    print(f"{len(records)} schemas checked, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
