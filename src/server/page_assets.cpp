// The style sheet and the script of the pages, served as /sida.css and /sida.js.
#include "server/pages.h"

namespace olbrax::server {

namespace {

// Rows are grids: on a phone the name and time share the first line and the club and the time
// behind the second; from 900 pixels each row is one line. Long texts wrap rather than being
// cut, and times never wrap.
constexpr char kStyle[] = R"css(:root { --linje: #d9dee3; --svag: #56626b; --mark: #0b5394; }
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; }
body { margin: 0; font: 16px/1.35 "DejaVu Sans", "Liberation Sans", Arial, sans-serif; color: #111; background: #fff; }
main { max-width: 60em; margin: 0 auto; padding: .5em .75em 2em; }
h1 { font-size: 1.4em; margin: .3em 0; overflow-wrap: anywhere; }
h2 { font-size: 1.1em; margin: 1em 0 .3em; }
a { color: var(--mark); }
.topp { margin: .2em 0; font-size: .9em; }
.om, .tal, .uppdaterad, .tom { color: var(--svag); font-size: .9em; }
.flikar { display: flex; flex-wrap: wrap; gap: .35em; margin: .6em 0; }
.flikar a { padding: .3em .6em; border: 1px solid var(--linje); border-radius: .3em; text-decoration: none; white-space: nowrap; }
.flikar a.vald { background: var(--mark); color: #fff; border-color: var(--mark); }
.lista { list-style: none; margin: 0; padding: 0; }
.rad { display: grid; column-gap: .6em; padding: .4em .2em; border-bottom: 1px solid var(--linje); align-items: baseline; }
.rad > * { min-width: 0; overflow-wrap: anywhere; }
.resultat .rad { grid-template-columns: 2em minmax(0, 1fr) auto; grid-template-areas: "plats namn tid" ". klubb efter"; }
.startlista .rad { grid-template-columns: 3em minmax(0, 1fr) auto; grid-template-areas: "nr namn start" ". klubb klubb"; }
.klasser .rad { grid-template-columns: minmax(0, 1fr) auto; grid-template-areas: "namn start" "tal tal"; }
.plats { grid-area: plats; font-weight: bold; }
.nr { grid-area: nr; color: var(--svag); }
.namn { grid-area: namn; font-weight: 600; }
.tid { grid-area: tid; }
.start { grid-area: start; }
.tid, .start, .efter { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.klubb { grid-area: klubb; color: var(--svag); font-size: .9em; }
.efter { grid-area: efter; color: var(--svag); font-size: .9em; }
.klasser .tal { grid-area: tal; }
body.ingen-kontakt main::before { content: "Ingen kontakt med resultatservern \2013  listan kan vara gammal"; display: block; background: #fde8e8; color: #8a1010; padding: .4em .6em; margin-bottom: .5em; }
@media (min-width: 900px) {
  body { font-size: 18px; }
  .resultat .rad { grid-template-columns: 3em minmax(0, 2fr) minmax(0, 2fr) minmax(6em, auto) minmax(5em, auto); grid-template-areas: "plats namn klubb tid efter"; }
  .startlista .rad { grid-template-columns: 4em minmax(0, 2fr) minmax(0, 2fr) minmax(6em, auto); grid-template-areas: "nr namn klubb start"; }
  .klubb, .efter { font-size: 1em; }
}
body.skarm { font-size: 30px; background: #0d1b2a; color: #f4f6f8; }
body.skarm main { max-width: none; padding: .3em 1em; }
.skarm h1 { font-size: .8em; color: #b8c4cf; margin: 0; }
.skarm section.klass { display: none; }
.skarm section.klass.visad { display: block; }
.skarm .rad.dold { display: none; }
.skarm section h2 { font-size: 1.4em; display: flex; flex-wrap: wrap; column-gap: 1em; align-items: baseline; margin: .2em 0; }
.skarm h2 .etapp, .skarm h2 .tal { font-size: .6em; font-weight: normal; }
.skarm .tal, .skarm .uppdaterad, .skarm .klubb, .skarm .efter, .skarm .etapp, .skarm .nr, .skarm .tom { color: #b8c4cf; }
.skarm .rad { border-color: #2a3a4c; }
.skarm a { color: #9fc5f8; }
)css";

// Asks for the page's content every two seconds with the version it shows (304 while it holds)
// and puts a new one in place; says so when the server cannot be reached. On the speaker's
// screen it shows one class at a time, a screenful of rows per turn.
constexpr char kScript[] = R"js("use strict";
(function () {
  const main = document.getElementById("innehall");
  if (!main) return;
  const screen = document.body.classList.contains("skarm");
  const url = location.pathname + "?del=innehall";
  let version = main.dataset.version || null;

  async function poll() {
    try {
      const headers = version ? { "If-None-Match": '"' + version + '"' } : {};
      const r = await fetch(url, { headers: headers, cache: "no-store" });
      if (r.status === 200) {
        const html = await r.text();
        version = (r.headers.get("ETag") || "").replace(/"/g, "") || null;
        main.innerHTML = html;
        if (screen) rebuild();
      }
      document.body.classList.toggle("ingen-kontakt", r.status !== 200 && r.status !== 304);
    } catch (e) {
      document.body.classList.add("ingen-kontakt");
    }
    setTimeout(poll, 2000);
  }
  setTimeout(poll, 2000);
  if (!screen) return;

  let pages = [], at = 0;
  function rows(section) { return Array.from(section.querySelectorAll(".rad")); }
  function show() {
    for (const s of main.querySelectorAll("section.klass")) s.classList.remove("visad");
    if (!pages.length) return;
    const p = pages[at % pages.length];
    p.section.classList.add("visad");
    rows(p.section).forEach(function (r, i) { r.classList.toggle("dold", i < p.from || i >= p.to); });
  }
  function name(section) { return section.querySelector("h2").firstChild.textContent; }
  // A page is one class, or as many of its rows as fit below its heading with what follows the
  // list still on the screen; classes without results are passed by.
  function rebuild() {
    const was = pages.length ? pages[at % pages.length] : null;
    pages = [];
    const sections = Array.from(main.querySelectorAll("section.klass"));
    for (const section of sections) {
      section.classList.add("visad");
      const list = rows(section);
      list.forEach(function (r) { r.classList.remove("dold"); });
      if (list.length) {
        const top = list[0].getBoundingClientRect().top + window.scrollY;
        const tail = main.getBoundingClientRect().bottom - list[list.length - 1].getBoundingClientRect().bottom;
        const room = window.innerHeight - top - tail - 4;
        let from = 0;
        list.forEach(function (r, i) {
          if (i > from && r.getBoundingClientRect().bottom - list[from].getBoundingClientRect().top > room) {
            pages.push({ section: section, from: from, to: i });
            from = i;
          }
        });
        pages.push({ section: section, from: from, to: list.length });
      }
      section.classList.remove("visad");
    }
    if (!pages.length && sections.length) pages.push({ section: sections[0], from: 0, to: 0 });
    at = 0;
    if (was) {
      const again = pages.findIndex(function (p) { return name(p.section) === name(was.section) && p.from >= was.from; });
      if (again >= 0) at = again;
    }
    show();
  }
  rebuild();
  window.addEventListener("resize", rebuild);
  setInterval(function () { at = (at + 1) % Math.max(pages.length, 1); show(); }, 8000);
})();
)js";

}  // namespace

// The size minus one leaves out the array's terminating zero, so the body holds only the style
// text. The grid area names in the style must match the class names the pages give a row's
// children. The ingen-kontakt banner appears only while the script has that class on the body.
QByteArray PageStyle() { return QByteArray(kStyle, sizeof kStyle - 1); }
// Served without the terminating zero, like the style. The screen rotation measures rows while
// each class is shown in turn. After new content or a window resize, it finds the page with the
// same class heading and a start row at or after the old one, and continues from there. Every 8
// seconds it moves on one page, wrapping at the end.
QByteArray PageScript() { return QByteArray(kScript, sizeof kScript - 1); }

}  // namespace olbrax::server
