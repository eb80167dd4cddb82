// A real MCP client, the official TypeScript SDK over stdio, driving
// vellarin-cli mcp through a document's life: connect, list the tools, open
// a file, read its information, render a page to PNG, extract its text and
// close it. Exits non-zero on the first thing that is not as expected.
//   node sdk_client.mjs PROGRAM PDF EXPECTED_TEXT
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [program, pdf, expectedText] = process.argv.slice(2);
if (!fs.existsSync(pdf)) {
  console.log(`no corpus at ${path.dirname(pdf)}`);
  process.exit(77);
}
const transport = new StdioClientTransport({
  command: program,
  args: ["mcp", "--root", path.dirname(pdf)],
  stderr: "ignore",
});
const client = new Client({ name: "vellarin-test", version: "1.0.0" });
await client.connect(transport);
assert.equal(client.getServerVersion().name, "vellarin");

const { tools } = await client.listTools();
const names = tools.map((tool) => tool.name);
for (const name of ["doc_open", "doc_info", "page_render", "text_extract", "doc_close"]) {
  assert.ok(names.includes(name), `tools/list lacks ${name}`);
}

const call = async (name, args) => {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(result.isError, false, `${name}: ${JSON.stringify(result.content)}`);
  return result;
};

const opened = await call("doc_open", { path: path.basename(pdf) });
const doc = opened.structuredContent.doc;
assert.ok(opened.structuredContent.pages >= 1);

const info = await call("doc_info", { doc });
assert.equal(info.structuredContent.document.doc, doc);
assert.equal(info.structuredContent.pages.length, opened.structuredContent.pages);

const rendered = await call("page_render", { doc, page: 1, dpi: 36 });
assert.equal(rendered.content[0].type, "image");
assert.equal(rendered.content[0].mimeType, "image/png");
const png = Buffer.from(rendered.content[0].data, "base64");
assert.equal(png.subarray(1, 4).toString("latin1"), "PNG");
const width = png.readUInt32BE(16);
const expectedWidth = Math.ceil((info.structuredContent.pages[0].width * 36) / 72 - 0.01);
assert.equal(width, expectedWidth);

const text = await call("text_extract", { doc, pages: [1] });
assert.ok(text.structuredContent.pages[0].text.includes(expectedText), text.structuredContent.pages[0].text);

const closed = await call("doc_close", { doc });
assert.deepEqual(closed.structuredContent, { closed: doc });
const gone = await client.callTool({ name: "doc_info", arguments: { doc } });
assert.equal(gone.isError, true);

await client.close();
console.log(`sdk client: ${names.length} tools, ${path.basename(pdf)} page 1 ${width} px wide, text and close checked`);
