#!/usr/bin/env bash
# Runs one MCP client test program from the folder setup_mcp_clients.sh
# filled; exits with 77 (skipped) when Node.js is not installed.
set -euo pipefail
dest=${1:?usage: mcp_client_test.sh CLIENT_FOLDER PROGRAM.mjs ARGS...}
program=${2:?usage: mcp_client_test.sh CLIENT_FOLDER PROGRAM.mjs ARGS...}
shift 2
if ! command -v node >/dev/null; then
  echo "node is not installed: the MCP client tests are skipped"
  exit 77
fi
exec node "$dest/$program" "$@"
