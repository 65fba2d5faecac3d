// The code pane (index.html?edit) in headless Chromium: the three shaders as shipped, one tab
// each; an edit typed into post.frag is kept across a reload; its link opens the same text in a
// fresh browser profile, and asks before it replaces kept edits that differ (refused here: the
// edits stay); Revert brings the shipped text back and keeps nothing; Download saves the three
// files under their names; a link that cannot be read (as base64url, deflate or the texts it
// unpacks to) is said so; storage that refuses is said so and typing goes on.
//
// usage: node code_pane_test.js SITE
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { withPage, runTest } = require("./browser.js");

const [site] = process.argv.slice(2);
const kNames = ["fragment.frag", "post.frag", "gather.frag"];
const shipped = Object.fromEntries(kNames.map(name => [name, fs.readFileSync(path.join(site, "shaders", name), "utf8")]));

// Opens the page anew: an address that differs only in its fragment would not load it again.
async function openPane(page, address) {
  await page.goto("about:blank");
  await page.goto(address);
  await page.waitForFunction("window.kylaCodePane", { timeout: 60000, polling: 100 });
}

const text = (page, name) => page.evaluate(n => window.kylaCodePane.text(n), name);
const status = page => page.evaluate(() => document.querySelector("#pane .status").textContent);
const kept = (page, name) => page.evaluate(n => localStorage.getItem("kyla-shader:" + n), name);

// Types a comment at the end of a tab's text.
async function typeAtEnd(page, name, comment) {
  await page.click(`#pane .tab[data-name="${name}"]`);
  await page.click("#pane .cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  await page.keyboard.type(`\n// ${comment}`);
  await page.waitForFunction(
    (n, c) => window.kylaCodePane.text(n).trimEnd().endsWith("// " + c), { timeout: 10000 }, name, comment);
}

async function makeLink(page) {
  await page.click("#pane .link");
  await page.waitForFunction("!document.querySelector('#pane .link-out').hidden", { timeout: 10000 });
  return page.evaluate(() => document.querySelector("#pane .link-out").value);
}

runTest(async () => {
  let link;
  let tinted;
  await withPage(site, async (page, address) => {
    await openPane(page, address + "index.html?edit");
    assert.deepStrictEqual(await page.$$eval("#pane .tab", tabs => tabs.map(tab => tab.dataset.name)), kNames);
    for (const name of kNames) assert.strictEqual(await text(page, name), shipped[name], `${name} as shipped`);

    await typeAtEnd(page, "post.frag", "tinted");
    tinted = await text(page, "post.frag");
    assert.strictEqual(await kept(page, "post.frag"), tinted, "the edit is not kept");
    assert.strictEqual(await kept(page, "fragment.frag"), null, "an unedited tab is kept");

    await openPane(page, address + "index.html?edit");
    assert.strictEqual(await text(page, "post.frag"), tinted, "the edit is lost on reload");
    assert.ok(await page.$eval('#pane .tab[data-name="post.frag"]', tab => tab.classList.contains("edited")));

    link = await makeLink(page);
    assert.match(link, /index\.html\?edit#shaders=[A-Za-z0-9_-]+$/);

    // A link over kept edits that differ asks first; the test's browser answers no.
    await typeAtEnd(page, "post.frag", "and more");
    const more = await text(page, "post.frag");
    await openPane(page, link);
    assert.ok(page.dialogs.some(text => /Replace your kept edits of post\.frag/.test(text)), `dialogs: ${page.dialogs}`);
    assert.strictEqual(await text(page, "post.frag"), more, "the link replaced kept edits without asking");
    assert.match(await status(page), /Kept your edits/);
    assert.strictEqual(await page.evaluate("location.hash"), "", "the link's fragment stays in the address");

    // Download: the three files under their names, as the tabs hold them.
    await page.evaluate(() => {
      window.saved = [];
      HTMLAnchorElement.prototype.click = function () { window.saved.push({ name: this.download, url: this.href }); };
    });
    await page.click("#pane .download");
    const saved = await page.evaluate(() => Promise.all(window.saved.map(
      async ({ name, url }) => ({ name, text: await (await fetch(url)).text() }))));
    assert.deepStrictEqual(saved.map(file => file.name), kNames);
    assert.strictEqual(saved[1].text, more);
    assert.strictEqual(saved[0].text, shipped["fragment.frag"]);

    await page.click('#pane .tab[data-name="post.frag"]');
    await page.click("#pane .revert");
    assert.strictEqual(await text(page, "post.frag"), shipped["post.frag"], "Revert left the edit");
    assert.strictEqual(await kept(page, "post.frag"), null, "Revert left the edit kept");
  });

  await withPage(site, async (page, address) => {
    await openPane(page, link.replace(/^http:\/\/[^/]+\//, address));
    assert.strictEqual(await text(page, "post.frag"), tinted, "the link's text in a fresh profile");
    assert.strictEqual(await text(page, "gather.frag"), shipped["gather.frag"]);
    assert.match(await status(page), /Opened the shaders of the link/);
    assert.strictEqual(await kept(page, "post.frag"), tinted, "the link's text is not kept");

    // Unpacked, a text with a NUL byte is refused by the reader in the page's WebAssembly.
    const withNul = "shaders=" + zlib.deflateRawSync('{"post.frag":"a\\u0000b"}').toString("base64url");
    for (const fragment of ["shaders=%%%", "shaders=AAAA", "shaders=", withNul]) {
      await openPane(page, address + "index.html?edit#" + fragment);
      assert.match(await status(page), /The link's shaders could not be read \(its? .*\); showing the kept or shipped/,
                   fragment);
      assert.strictEqual(await text(page, "post.frag"), tinted, `${fragment}: the kept edit is not shown`);
    }
    assert.match(await status(page), /\(its 'post\.frag' holds a NUL byte\)/);
  });

  await withPage(site, async (page, address) => {
    await page.evaluateOnNewDocument(() => {
      Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); };
    });
    await openPane(page, address + "index.html?edit");
    await typeAtEnd(page, "gather.frag", "unkept");
    assert.match(await status(page), /Edits are not kept/);
    await typeAtEnd(page, "gather.frag", "still typing");
  });
});
