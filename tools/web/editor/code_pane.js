// The page's code pane: the demo's shaders, one tab each, in CodeMirror with C-family
// highlighting. Bundled at build time (esbuild) into the page's folder as code-pane.js, which
// defines window.KylaCodePane; the page needs no network to run it.
//
// The shipped texts are the page's shaders/ folder, listed in shaders/shaders.json in the demo's
// table order. An edit is kept in the browser's localStorage under "kyla-shader:NAME" as it is
// typed; a text equal to the shipped one is not kept. Revert puts the shipped text back in the
// shown tab; Download saves the three files under their names; Link makes an address whose
// fragment carries the edited files, compressed (#shaders=BASE64URL of deflate-raw of JSON
// {name: text}). Opening such an address shows its texts, and asks before it replaces kept edits
// that differ; a fragment that cannot be read is said so and the kept or shipped texts are shown.
// The browser decompresses it; the texts are read from the bytes by the demo's own reader
// (shader-link.js, a WebAssembly module), which the native fuzz target drives too.
// Storage that is full or refused is said so in the pane, which goes on working unkept.
//
// For the editor beside it, the pane calls hooks.onEdit(name, text) once typing in a tab pauses
// (kPauseMilliseconds) and hooks.onEdit at once on Ctrl+S, and shows a build's messages at their
// lines with setErrors(name, [{line, message}]): a mark in the gutter, the line underlined, the
// message on hover.
import { EditorView, basicSetup } from "codemirror";
import { EditorState, Prec } from "@codemirror/state";
import { keymap } from "@codemirror/view";
import { cpp } from "@codemirror/lang-cpp";
import { lintGutter, setDiagnostics } from "@codemirror/lint";

const kKeyPrefix = "kyla-shader:";
const kFragmentKey = "shaders=";
// The largest shader text taken, as the desktop's reload takes (the demo's largest is 11 KB).
const kMaxText = 1 << 20;
// Typing that pauses this long is an edit to build.
const kPauseMilliseconds = 300;

function keptText(name) {
  try {
    return localStorage.getItem(kKeyPrefix + name);
  } catch (error) {
    return null;
  }
}

// True when the text is kept (or needs no keeping, being the shipped one).
function keep(name, text, shipped) {
  try {
    if (text === shipped)
      localStorage.removeItem(kKeyPrefix + name);
    else
      localStorage.setItem(kKeyPrefix + name, text);
    return true;
  } catch (error) {
    return false;
  }
}

function toBase64Url(bytes) {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  return Uint8Array.from(binary, c => c.charCodeAt(0));
}

async function encodeFiles(files) {
  const stream = new Blob([JSON.stringify(files)]).stream().pipeThrough(new CompressionStream("deflate-raw"));
  return toBase64Url(new Uint8Array(await new Response(stream).arrayBuffer()));
}

// The reader of a link's texts (shader-link.js beside the page, a WebAssembly module), loaded the
// first time an address carries shaders.
let linkReader = null;
function loadLinkReader(base) {
  linkReader ??= new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = base + "shader-link.js";
    script.onload = () => createShaderLink().then(resolve, reject);
    script.onerror = () => reject(new Error("the page's reader of links did not load"));
    document.head.append(script);
  });
  return linkReader;
}

// The files of a link's fragment text; throws an Error that says what is wrong with it. The
// decompressed size is bounded as it is read, so that a small link cannot fill the memory; the
// bound leaves room for every text at the limit written in JSON's longest escapes. The bytes are
// then read by the module: JSON of named texts, each UTF-8, without NUL bytes, within the limit.
async function decodeFiles(encoded, names, base) {
  let bytes;
  try {
    bytes = fromBase64Url(encoded);
  } catch (error) {
    throw new Error("it is not base64url text");
  }
  const limit = names.length * kMaxText * 6 + 4096;
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw")).getReader();
  const chunks = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) throw new Error("it unpacks to more than the shaders may hold");
      chunks.push(value);
    }
  } catch (error) {
    throw error.message.startsWith("it ") ? error : new Error("it does not decompress");
  }
  const unpacked = new Uint8Array(await new Blob(chunks).arrayBuffer());
  const module = await loadLinkReader(base);
  const at = module._malloc(Math.max(1, unpacked.length));
  let count;
  try {
    module.HEAPU8.set(unpacked, at);
    count = module.ccall("kylaReadShaderLink", "number", ["string", "number", "number"],
                         [names.join("\n"), at, unpacked.length]);
  } finally {
    module._free(at);
  }
  if (count < 0) throw new Error(module.UTF8ToString(module.ccall("kylaShaderLinkProblem", "number", [], [])));
  const files = {};
  for (let index = 0; index < count; ++index) {
    const name = module.UTF8ToString(module.ccall("kylaLinkedShaderName", "number", ["number"], [index]));
    files[name] = module.UTF8ToString(module.ccall("kylaLinkedShaderText", "number", ["number"], [index]));
  }
  return files;
}

function element(tag, attributes = {}, text = "") {
  const made = document.createElement(tag);
  Object.assign(made, attributes);
  if (text) made.textContent = text;
  return made;
}

// A build's messages as the tab's diagnostics: each on its whole line (lines past the end on the
// last one).
function diagnosticsOf(doc, errors) {
  return errors.map(({ line, message }) => {
    const at = doc.line(Math.min(Math.max(1, line), doc.lines));
    return { from: at.from, to: at.to, severity: "error", message };
  });
}

// Builds the pane inside `container` and resolves when its texts are shown. base is the address
// of the page's folder (where shaders/ is).
async function openCodePane(container, base = "", hooks = {}) {
  const names = await (await fetch(base + "shaders/shaders.json")).json();
  const shipped = {};
  await Promise.all(names.map(async name => {
    shipped[name] = await (await fetch(base + "shaders/" + name)).text();
  }));

  const tabs = element("div", { className: "tabs", role: "tablist" });
  const revert = element("button", { className: "revert", title: "Put the shipped text back in this tab" }, "Revert");
  const download = element("button", { className: "download", title: "Save the three files" }, "Download");
  const link = element("button", { className: "link", title: "An address that carries the edited files" }, "Link");
  const linkOut = element("input", { className: "link-out", readOnly: true, hidden: true });
  const code = element("div", { className: "code" });
  const status = element("p", { className: "status", role: "status" });
  const tools = element("div", { className: "tools" });
  tools.append(revert, download, link);
  container.replaceChildren(tabs, tools, linkOut, code, status);

  const notices = { storage: "", link: "" };
  const say = (kind, text) => {
    notices[kind] = text;
    status.textContent = [notices.link, notices.storage].filter(Boolean).join(" ");
  };
  const keepOrSay = (name, text) =>
    say("storage", keep(name, text, shipped[name]) ? "" : "Edits are not kept: this browser's storage is full or refused.");

  // What the pane opens with: the kept edits, or what a link carries.
  const texts = {};
  for (const name of names) texts[name] = keptText(name) ?? shipped[name];
  const fragment = location.hash.slice(1);
  if (fragment.startsWith(kFragmentKey)) {
    try {
      const linked = await decodeFiles(fragment.slice(kFragmentKey.length), names, base);
      const replaced = Object.keys(linked).filter(name => keptText(name) !== null && keptText(name) !== linked[name]);
      const take = replaced.length === 0 ||
                   confirm(`This link carries edited shaders. Replace your kept edits of ${replaced.join(", ")}?`);
      if (take) {
        for (const [name, text] of Object.entries(linked)) {
          texts[name] = text;
          keepOrSay(name, text);
        }
        say("link", "Opened the shaders of the link.");
      } else {
        say("link", "Kept your edits; the link's shaders were not opened.");
      }
    } catch (error) {
      say("link", `The link's shaders could not be read (${error.message}); showing the kept or shipped shaders.`);
    }
    history.replaceState(null, "", location.pathname + location.search);
  }
  // A link pasted over the open page changes only its fragment: it is opened as a page anew.
  window.addEventListener("hashchange", () => {
    if (location.hash.startsWith("#" + kFragmentKey)) location.reload();
  });

  let shown = names[0];
  const buttons = {};
  const states = {};
  const markEdited = name => buttons[name].classList.toggle("edited", states[name].doc.toString() !== shipped[name]);
  const keepShown = () => {
    keepOrSay(shown, states[shown].doc.toString());
    markEdited(shown);
  };
  let pause = 0;
  let pending = null;  // the tab whose typing has not yet paused
  const edited = name => {
    clearTimeout(pause);
    pending = null;
    if (hooks.onEdit) hooks.onEdit(name, (name === shown ? view.state : states[name]).doc.toString());
  };
  const extensions = [
    basicSetup, cpp(), lintGutter(),
    Prec.highest(keymap.of([{ key: "Mod-s", preventDefault: true, run: () => { edited(shown); return true; } }])),
    EditorView.updateListener.of(update => {
      if (!update.docChanged) return;
      states[shown] = update.state;
      keepShown();
      pending = shown;
      clearTimeout(pause);
      pause = setTimeout(() => edited(pending), kPauseMilliseconds);
    }),
  ];
  for (const name of names) states[name] = EditorState.create({ doc: texts[name], extensions });
  const view = new EditorView({ state: states[shown], parent: code });

  const showTab = name => {
    if (pending) edited(pending);  // a tab left while typing is built at once
    states[shown] = view.state;
    shown = name;
    view.setState(states[name]);
    for (const other of names) buttons[other].setAttribute("aria-selected", String(other === name));
  };
  for (const name of names) {
    buttons[name] = element("button", { className: "tab", role: "tab", title: name }, name);
    buttons[name].dataset.name = name;
    buttons[name].onclick = () => showTab(name);
    tabs.append(buttons[name]);
  }
  showTab(shown);
  for (const name of names) markEdited(name);

  revert.onclick = () => {
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: shipped[shown] } });
  };
  download.onclick = () => {
    states[shown] = view.state;
    for (const name of names) {
      const url = URL.createObjectURL(new Blob([states[name].doc.toString()], { type: "text/plain" }));
      element("a", { href: url, download: name }).click();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    }
  };
  link.onclick = async () => {
    states[shown] = view.state;
    const edited = {};
    for (const name of names)
      if (states[name].doc.toString() !== shipped[name]) edited[name] = states[name].doc.toString();
    const address = location.origin + location.pathname + location.search + "#" + kFragmentKey +
                    await encodeFiles(edited);
    linkOut.value = address;
    linkOut.hidden = false;
    linkOut.select();
    if (navigator.clipboard) navigator.clipboard.writeText(address).catch(() => {});
  };

  return {
    names,
    // The text a tab holds now.
    text: name => (name === shown ? view.state : states[name]).doc.toString(),
    shipped: name => shipped[name],
    showTab,
    view,
    // A build's messages for a tab ([] when it built).
    setErrors: (name, errors) => {
      if (name === shown) {
        view.dispatch(setDiagnostics(view.state, diagnosticsOf(view.state.doc, errors)));
      } else {
        states[name] = states[name].update(setDiagnostics(states[name], diagnosticsOf(states[name].doc, errors))).state;
      }
    },
  };
}

window.KylaCodePane = { openCodePane };
