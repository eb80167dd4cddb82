// The MCP Inspector's command-line mode lists vellarin-cli's tools: the
// names it prints are exactly those of `vellarin-cli tools`, in order.
//   node inspector_list.mjs PROGRAM
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const [program] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const inspector = path.join(here, "node_modules", "@modelcontextprotocol", "inspector", "cli", "build", "cli.js");
const listed = JSON.parse(
  execFileSync(process.execPath, [inspector, "--cli", program, "mcp", "--method", "tools/list"], {
    encoding: "utf8",
    stdio: ["ignore", "pipe", "ignore"],
    timeout: 60000,
  }),
);
const catalogue = JSON.parse(execFileSync(program, ["tools"], { encoding: "utf8" }));
assert.deepEqual(
  listed.tools.map((tool) => tool.name),
  catalogue.map((tool) => tool.name),
);
for (const tool of listed.tools) assert.equal(tool.annotations.openWorldHint, false, tool.name);
console.log(`inspector: ${listed.tools.length} tools listed`);
