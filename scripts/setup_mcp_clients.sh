#!/usr/bin/env bash
# Installs the MCP clients the command-line program's tests talk to (the
# official TypeScript SDK and the MCP Inspector) into a folder, at the
# versions the committed lock file pins, with the test programs that use
# them. Runs again only when the lock file
# changed. Without Node.js it says so and exits with 77, which the tests
# that need the clients report as skipped.
set -euo pipefail
dest=${1:?usage: setup_mcp_clients.sh DEST_FOLDER}
source_dir="$(cd "$(dirname "$0")/.." && pwd)/apps/vellarin-cli/tests/mcp_clients"

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "node and npm are not installed: the MCP client tests are skipped"
  exit 77
fi
mkdir -p "$dest"
# The client programs sit beside the packages they import.
cp "$source_dir"/*.mjs "$dest/"
if [ -d "$dest/node_modules" ] && cmp -s "$source_dir/package-lock.json" "$dest/package-lock.json"; then
  exit 0
fi
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$dest/"
cd "$dest"
npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
