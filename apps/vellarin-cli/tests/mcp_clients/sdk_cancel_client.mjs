// The official TypeScript SDK on a long recognition: a 10-page scan made
// with the program's own tools (text pages drawn to pictures, a
// notification a page drawn, the pictures made into a PDF) is read with an
// onprogress handler, whose notifications
// rise page by page; a second run is cancelled through an AbortSignal
// after its fifth notification, and leaves no output and no temporary
// file behind, while the server answers the next call.
//   node sdk_cancel_client.mjs PROGRAM
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { catchLateProgress, settled } from "./late_progress.mjs";

const [program] = process.argv.slice(2);
const pages = 10;
const work = fs.mkdtempSync(path.join(os.tmpdir(), "vellarin-mcp-cancel-"));
const transport = new StdioClientTransport({ command: program, args: ["mcp", "--root", work], stderr: "ignore" });
const client = new Client({ name: "vellarin-cancel-test", version: "1.0.0" });
await client.connect(transport);

// Late notifications go to lateInto; after a cancelled call nowhere.
let lateInto = null;
catchLateProgress(client, () => lateInto);

async function tool(name, args) {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(result.isError, false, `${name}: ${JSON.stringify(result.content)}`);
  return result.structuredContent;
}

// The scan: a line of words a page (form feeds part the pages), drawn at
// 100 dpi, one picture a page.
const texts = [];
for (let page = 1; page <= pages; ++page) texts.push(`Scanned page number ${page}`);
const typed = await tool("doc_create", { from: "text", text: texts.join("\f") });
assert.equal(typed.pages, pages);
// Drawing the pages tells each one done.
const drawn = [];
lateInto = drawn;
const exported = await client.callTool(
  { name: "doc_export_images", arguments: { doc: typed.doc, folder: "pictures", format: "png", dpi: 100 } },
  undefined,
  { onprogress: (p) => drawn.push(p) },
);
await settled();
assert.equal(exported.isError, false, JSON.stringify(exported.content));
const eachPage = Array.from({ length: pages }, (_, i) => [i + 1, pages, `page ${i + 1}`]);
assert.deepEqual(
  drawn.map((p) => [p.progress, p.total, p.message]),
  eachPage,
);
const pictures = fs.readdirSync(path.join(work, "pictures")).sort((a, b) => a.localeCompare(b, "en", { numeric: true }));
assert.equal(pictures.length, pages);
const scan = await tool("doc_create", { from: "images", paths: pictures.map((p) => `pictures/${p}`) });
await tool("doc_save", { doc: scan.doc, path: "scan.pdf" });

const call = { name: "ocr_recognize_files", arguments: { paths: ["scan.pdf"], folder: "out" } };
// A whole run: one notification a page, rising to the total.
const seen = [];
lateInto = seen;
const whole = await client.callTool(call, undefined, { onprogress: (p) => seen.push(p), timeout: 600000 });
await settled();
lateInto = null;
assert.equal(whole.isError, false, JSON.stringify(whole.content));
assert.deepEqual(
  seen.map((p) => [p.progress, p.total]),
  eachPage.map(([done, total]) => [done, total]),
);
fs.rmSync(path.join(work, "out"), { recursive: true });

// The same run cancelled after five pages.
const abort = new AbortController();
const early = [];
const cancelled = client.callTool(call, undefined, {
  signal: abort.signal,
  timeout: 600000,
  onprogress: (p) => {
    early.push(p);
    if (early.length === 5) abort.abort("enough pages");
  },
});
await assert.rejects(cancelled);
assert.ok(early.length >= 5);
// Answered only once the cancelled call has stopped: nothing of it is left.
await tool("doc_list", {});
const left = fs.readdirSync(work, { recursive: true }).sort();
const expected = ["pictures", ...pictures.map((p) => path.join("pictures", p)), "scan.pdf"].sort();
assert.deepEqual(left, expected);

await client.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(`sdk cancel client: ${seen.length} notifications for ${pages} pages, cancelled after ${early.length}`);
