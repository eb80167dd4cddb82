// The official TypeScript SDK asking for progress: ocr_recognize_files
// over two copies of a corpus file, called with an onprogress handler (so
// the SDK sends a progress token), gets one notification per page, pages
// done growing one by one to the pages of both files; a call without the
// handler gets none. Notifications the SDK reports late count too, in the
// order they came (late_progress.mjs).
//   node sdk_progress_client.mjs PROGRAM PDF
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { ProgressNotificationSchema } from "@modelcontextprotocol/sdk/types.js";
import { catchLateProgress, settled } from "./late_progress.mjs";

const [program, pdf] = process.argv.slice(2);
if (!fs.existsSync(pdf)) {
  console.log(`no corpus at ${path.dirname(pdf)}`);
  process.exit(77);
}
const pages = JSON.parse(execFileSync(program, ["info", pdf], { encoding: "utf8" })).pages;
const work = fs.mkdtempSync(path.join(os.tmpdir(), "vellarin-mcp-"));
fs.copyFileSync(pdf, path.join(work, "a.pdf"));
fs.copyFileSync(pdf, path.join(work, "b.pdf"));

const transport = new StdioClientTransport({ command: program, args: ["mcp", "--root", work], stderr: "ignore" });
const client = new Client({ name: "vellarin-progress-test", version: "1.0.0" });
await client.connect(transport);

const args = { name: "ocr_recognize_files", arguments: { paths: ["a.pdf", "b.pdf"], folder: "out" } };
const seen = [];
catchLateProgress(client, () => seen);
const result = await client.callTool(args, undefined, { onprogress: (p) => seen.push(p) });
await settled();
assert.equal(result.isError, false, JSON.stringify(result.content));
assert.equal(result.structuredContent.files.length, 2);
assert.equal(seen.length, 2 * pages, JSON.stringify(seen));
seen.forEach((p, i) => {
  assert.equal(p.progress, i + 1);
  assert.equal(p.total, 2 * pages);
  const file = i < pages ? 1 : 2;
  assert.equal(p.message, `file ${file} of 2, page ${(i % pages) + 1} of ${pages}`);
});

// Every progress notification from here on, token or not.
let stray = 0;
client.setNotificationHandler(ProgressNotificationSchema, () => stray++);
const quiet = await client.callTool(args);
assert.equal(quiet.isError, false);
assert.equal(stray, 0);

await client.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(`sdk progress client: ${seen.length} notifications for ${2 * pages} pages`);
