// The emulator's page: the printers' status and the labels, newest first,
// kept current by the server's events. Everything shown that came from a
// printer's stream is set as text, never as markup.
"use strict";

const gallery = document.getElementById("gallery");
const printersBody = document.querySelector("#printers tbody");
const link = document.getElementById("link");
const MOST_SHOWN = 500;   // labels on the page: the newest
const shown = new Set();  // the ids of the labels on the page
let lastId = 0;

function element(tag, attributes, ...children) {
  const e = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes || {})) {
    if (key === "text") e.textContent = value;
    else e.setAttribute(key, value);
  }
  for (const child of children) if (child) e.append(child);
  return e;
}

function plural(n, one, many) { return n + " " + (n === 1 ? one : many); }

function updateCount() {
  document.getElementById("count").textContent = shown.size ? "(" + shown.size + ")" : "";
  document.getElementById("empty").hidden = shown.size > 0;
}

function labelCard(label) {
  const title = "Label " + label.id + " \u2014 printer " + label.printer + " label " + label.number +
      ": " + label.width + "\u00d7" + label.height + " dots, " + plural(label.copies, "copy", "copies") +
      ", " + plural(label.warnings.length, "warning", "warnings");
  const card = element("article", {class: "label", "data-label-id": label.id},
                       element("h3", {text: title}));
  const picture = element("div", {class: "picture"});
  if (label.picture) {
    const img = element("img", {src: label.picture, alt: "label " + label.id});
    img.addEventListener("load", () => img.style.setProperty("--w", img.naturalWidth));
    picture.append(img);
  } else {
    picture.append(element("p", {class: "muted", text: "(the picture could not be written)"}));
  }
  card.append(picture);
  if (label.warnings.length) {
    const list = element("ul", {class: "warnings"});
    for (const w of label.warnings) list.append(element("li", {text: "line " + w.line + ": " + w.text}));
    card.append(list);
  }
  const lines = label.commands.split("\n").filter((l) => l.length).length;
  const cut = label.commandsCut;
  const summary = "commands (" + (cut ? "the first " : "") + plural(lines, "line", "lines") +
      (cut ? " of " + label.commandsBytes + " bytes" : "") + ")";
  card.append(element("details", {class: "commands"}, element("summary", {text: summary}),
                      element("pre", {text: label.commands})));
  return card;
}

function addLabel(label) {
  if (shown.has(label.id)) return;
  shown.add(label.id);
  lastId = Math.max(lastId, label.id);
  const card = labelCard(label);
  // Newest first: before the first card with a smaller id.
  const after = [...gallery.children].find((c) => Number(c.dataset.labelId) < label.id);
  gallery.insertBefore(card, after || null);
  while (gallery.children.length > MOST_SHOWN) {
    shown.delete(Number(gallery.lastElementChild.dataset.labelId));
    gallery.lastElementChild.remove();
  }
  updateCount();
}

function post(path) {
  return fetch(path, {method: "POST"}).then((r) => {
    if (!r.ok) throw new Error(path + ": " + r.status);
  });
}

function showPrinters(printers) {
  printersBody.replaceChildren(...printers.map((p) => {
    const button = element("button", {type: "button", "data-action": p.paused ? "resume" : "pause",
                                      text: p.paused ? "Resume" : "Pause"});
    button.addEventListener("click", () => post("/api/printers/" + p.number + "/" + button.dataset.action));
    return element("tr", {"data-printer": p.number, "data-paused": p.paused},
                   element("td", {text: p.number}), element("td", {text: p.kind}),
                   element("td", {class: "address", text: p.address}),
                   element("td", {class: "number bytes", text: p.bytes}),
                   element("td", {class: "number", text: p.connections}),
                   element("td", {class: "number labels", text: p.labels}),
                   element("td", {text: p.connected ? "connected" : "idle"}),
                   element("td", {class: "fault", "data-active": p.faultState !== "",
                                  text: [p.faults, p.faultState].filter((t) => t).join(": ")}),
                   element("td", {class: "reading", text: p.paused ? "paused" : "reading"}),
                   element("td", {}, button));
  }));
}

async function readMissed() {
  const response = await fetch("/api/labels?limit=" + MOST_SHOWN + "&after=" + lastId);
  for (const label of await response.json()) addLabel(label);
}

function setLink(state, text) {
  link.dataset.state = state;
  link.textContent = text;
}

const zoom = document.getElementById("zoom");
zoom.value = localStorage.getItem("zvxlab-zoom") || "1";
function applyZoom() {
  document.documentElement.style.setProperty("--zoom", zoom.value);
  localStorage.setItem("zvxlab-zoom", zoom.value);
}
zoom.addEventListener("change", applyZoom);
applyZoom();

document.getElementById("clear").addEventListener("click", () => post("/api/clear"));

const events = new EventSource("/api/events");
// On every (re)connection: what arrived while not connected.
events.addEventListener("open", () => {
  setLink("live", "live");
  readMissed().catch(() => setLink("lost", "cannot read the labels"));
});
events.addEventListener("error", () => {
  setLink("lost", events.readyState === EventSource.CLOSED ? "stopped" : "reconnecting");
});
events.addEventListener("label", (e) => addLabel(JSON.parse(e.data)));
events.addEventListener("printers", (e) => showPrinters(JSON.parse(e.data)));
events.addEventListener("cleared", () => {
  gallery.replaceChildren();
  shown.clear();
  updateCount();
});
