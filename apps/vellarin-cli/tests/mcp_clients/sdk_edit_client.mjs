// The official TypeScript SDK editing a copy of a corpus file through
// vellarin-cli mcp: tools/list against `vellarin-cli tools`, the saved
// revisions against the file's %%EOF markers, a bookmark, a label range and
// an incremental save, then a page deleted, password protection and a full
// save that opens only with the password, and undo bringing the page back.
//   node sdk_edit_client.mjs PROGRAM PDF
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [program, pdf] = process.argv.slice(2);
if (!fs.existsSync(pdf)) {
  console.log(`no corpus at ${path.dirname(pdf)}`);
  process.exit(77);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), "vellarin-mcp-"));
fs.copyFileSync(pdf, path.join(work, "in.pdf"));

// Where each saved revision ends: after each %%EOF and at most two line-end
// bytes that follow it.
const eofEnds = (file) => {
  const bytes = fs.readFileSync(file);
  const ends = [];
  for (let at = bytes.indexOf("%%EOF"); at >= 0; at = bytes.indexOf("%%EOF", at + 1)) {
    let end = at + 5;
    for (let n = 0; n < 2 && (bytes[end] === 0x0d || bytes[end] === 0x0a); n++) end++;
    ends.push(end);
  }
  return ends;
};

const transport = new StdioClientTransport({ command: program, args: ["mcp", "--root", work], stderr: "ignore" });
const client = new Client({ name: "vellarin-edit-test", version: "1.0.0" });
await client.connect(transport);

// The server lists exactly the catalogue: the tools that have handlers.
const { tools } = await client.listTools();
const catalogue = JSON.parse(execFileSync(program, ["tools"], { encoding: "utf8" }));
assert.deepEqual(tools.map((t) => t.name), catalogue.map((t) => t.name));
for (const tool of tools) assert.equal(tool.inputSchema.type, "object", tool.name);

const call = async (name, args) => {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(result.isError, false, `${name}: ${JSON.stringify(result.content)}`);
  return result.structuredContent;
};
const refusal = async (name, args) => {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(result.isError, true, `${name} should fail`);
  return result.content[0].text;
};

const opened = await call("doc_open", { path: "in.pdf" });
const doc = opened.doc;
const pages = opened.pages;
assert.ok(pages >= 2, "the file needs two pages");
const listed = (await call("doc_revisions", { doc })).revisions;
assert.deepEqual(listed.map((r) => r.end), eofEnds(path.join(work, "in.pdf")));

await call("bookmark_add", { doc, title: "Added by the test", page: 2, position: 1 });
const numbered = await call("page_number", { doc, from: 1, to: pages, style: "lower-roman", prefix: "p-" });
assert.deepEqual(numbered.labels.slice(0, 2), ["p-i", "p-ii"]);
const kept = await call("doc_save", { doc, path: "kept.pdf", full: false });
assert.equal(kept.incremental, true);
const revisions = (await call("doc_revisions", { doc })).revisions;
assert.equal(revisions.length, listed.length + 1);
assert.deepEqual(revisions.map((r) => r.end), eofEnds(path.join(work, "kept.pdf")));
assert.equal(revisions.at(-1).end, fs.statSync(path.join(work, "kept.pdf")).size);
const marks = await call("bookmark_list", { doc, limit: 1 });
assert.equal(marks.bookmarks[0].title, "Added by the test");
assert.equal(marks.bookmarks[0].page, 2);

const deleted = await call("page_delete", { doc, pages: [1] });
assert.equal(deleted.pages, pages - 1);
const secured = await call("doc_protect", { doc, open_password: "s3cret" });
assert.equal(secured.security.pending, true);
assert.ok(!JSON.stringify(secured).includes("s3cret"), "the password is echoed");
const saved = await call("doc_save", { doc, path: "locked.pdf" });
assert.equal(saved.incremental, false);

assert.match(await refusal("doc_open", { path: "locked.pdf" }), /password/i);
const reopened = await call("doc_open", { path: "locked.pdf", password: "s3cret" });
assert.equal(reopened.encrypted, true);
assert.equal(reopened.pages, pages - 1);

assert.equal((await call("edit_undo", { doc })).undone, "Protect with password");
const undone = await call("edit_undo", { doc });
assert.equal(undone.undone, "Delete page");
assert.equal(undone.document.pages, pages);

await client.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(`sdk edit client: ${tools.length} tools, ${revisions.length} revisions, protected save and undo checked`);
