#!/usr/bin/env python3
"""The results server in a real browser.

olbrax-cli serve runs on the demo competition with a watched folder; headless Chromium, driven
by Selenium, opens a class page on a phone-wide screen, a result file is dropped into the folder,
and the new result must appear on the open page within 5 seconds, without a reload. The phone
and speaker-screen views are checked for text that overlaps or is cut, a club named <script> must
show as text, the pages must work behind a proxy under a path of its own, and the IOF lists must
pass the schema. With OLBRAX_SCREENSHOT_DIR set, the phone and screen views are saved there.

usage: browser_test.py OLBRAX-CLI DEMO-FOLDER IOF-SCHEMA   (exit 77: skipped, the browser is missing)
"""
import http.server
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

SKIP = 77


def skip(why):
    print(f"server_browser: skipped: {why}")
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
except ImportError:
    # Debian's python3 has the package; another python3 first on the PATH may not.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    skip("python3-selenium is not installed (apt-get install python3-selenium)")

CLI, DEMO, SCHEMA = sys.argv[1:4]
CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
if not CHROMIUM or not os.path.exists(DRIVER):
    skip("chromium and chromium-driver are not installed (apt-get install chromium chromium-driver)")

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"server_browser: FAIL: {what}")


home = tempfile.mkdtemp(prefix="olbrax-browser-")
env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="offscreen")
for name in ("XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_DATA_HOME"):
    env.pop(name, None)
env["OLBRAX_PDF_DIR"] = os.path.join(home, "pdf")


def cli(*args):
    r = subprocess.run([CLI, *args], env=env, capture_output=True, timeout=120)
    if r.returncode != 0:
        print(r.stderr.decode(errors="replace")[-2000:])
        sys.exit(f"server_browser: olbrax-cli {' '.join(args)} failed")
    return r


# The demo, and three more entrants: a club named <script>, and the longest names the records
# hold, which must wrap rather than run into their neighbours.
cli("new-archive", "--yes")
demo = sorted(os.path.join(DEMO, f) for f in os.listdir(DEMO) if f.endswith(".txt"))
cli("import", *demo)
extra = os.path.join(home, "extra.txt")
with open(extra, "wb") as f:
    f.write("*Namn\r\n<script>alert(1)</script>,H21,TEST ESCAPE,,,,,,901\r\n"
            "IDROTTSFÖRENINGEN KOMPASSEN OL,H21,KARL-JOHAN SCHMIDT-ÅKERSTRÖMSSON,,,,,,902\r\n"
            "IDROTTSFÖRENINGEN KOMPASSEN OL,H21,ANNA-KARIN LINDQVIST-WESTERBERG,,,,,,903\r\n"
            "*Emitresultat\r\n902 118 59\r\n".encode("cp1252"))
cli("import", extra)

watch = os.path.join(home, "inkommande")
os.mkdir(watch)
serve = subprocess.Popen([CLI, "serve", "--port", "0", "--bind", "127.0.0.1", "--watch", watch], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
try:
    said = ""
    m = None
    while not m:
        line = serve.stdout.readline().decode(errors="replace")
        if not line:
            sys.exit(f"server_browser: olbrax-cli serve did not start: {said}")
        said += line
        m = re.search(r"Resultatservern .* http://[^:]+:(\d+)/", line)
    base = f"http://127.0.0.1:{m.group(1)}"
    # What the server says from now on is kept, so that its pipe never fills.
    said_lines = []
    threading.Thread(target=lambda: said_lines.extend(iter(serve.stdout.readline, b"")), daemon=True).start()

    # The IOF lists of the running server pass the schema.
    for name in ("results.xml", "startlist.xml"):
        xml = os.path.join(home, name)
        with urllib.request.urlopen(f"{base}/iof/{name}", timeout=10) as r, open(xml, "wb") as out:
            out.write(r.read())
        if os.path.exists(SCHEMA):
            ok = subprocess.run(["xmllint", "--noout", "--schema", SCHEMA, xml], capture_output=True).returncode == 0
            check(ok, f"/iof/{name} does not validate against {SCHEMA}")
        else:
            print(f"server_browser: no IOF schema at {SCHEMA}: /iof/{name} not validated")

    opts = Options()
    opts.binary_location = CHROMIUM
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--hide-scrollbars"):
        opts.add_argument(a)
    browser = webdriver.Chrome(service=Service(DRIVER), options=opts)
    browser.set_page_load_timeout(30)

    def viewport(width, height, mobile):
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})

    # Overlapping or cut text: the page never scrolls sideways; in every row the parts lie
    # within the row and apart from each other; no text is wider than its box.
    LAYOUT = """
      const faults = [];
      const W = window.innerWidth;
      if (document.documentElement.scrollWidth > W + 1) faults.push('page wider than the screen: ' + document.documentElement.scrollWidth);
      const shown = e => e.offsetParent !== null && e.getClientRects().length > 0;
      for (const row of document.querySelectorAll('.rad')) {
        if (!shown(row)) continue;
        const box = row.getBoundingClientRect();
        const parts = Array.from(row.children).filter(e => shown(e) && e.textContent.trim() !== '');
        for (const p of parts) {
          const r = p.getBoundingClientRect();
          if (r.left < box.left - 1 || r.right > box.right + 1) faults.push('outside its row: ' + p.textContent);
          if (p.scrollWidth > p.clientWidth + 1) faults.push('cut: ' + p.textContent);
        }
        for (let i = 0; i < parts.length; ++i)
          for (let j = i + 1; j < parts.length; ++j) {
            const a = parts[i].getBoundingClientRect(), b = parts[j].getBoundingClientRect();
            if (a.left < b.right - 1 && b.left < a.right - 1 && a.top < b.bottom - 1 && b.top < a.bottom - 1)
              faults.push('overlap: ' + parts[i].textContent + ' / ' + parts[j].textContent);
          }
      }
      for (const e of document.querySelectorAll('h1, h2, p, .flikar a'))
        if (shown(e) && e.scrollWidth > e.clientWidth + 1) faults.push('cut: ' + e.textContent);
      return faults;
    """

    def layout(where):
        for fault in browser.execute_script(LAYOUT)[:10]:
            check(False, f"{where}: {fault}")

    shots = os.environ.get("OLBRAX_SCREENSHOT_DIR")

    # Texts are read in one go: the page may put new content in place at any moment.
    def texts(selector):
        return browser.execute_script(
            "return Array.from(document.querySelectorAll(arguments[0])).map(e => e.textContent)", selector)

    # The phone: every kind of page.
    viewport(360, 740, True)
    for path in ("/", "/resultat/H21/1", "/resultat/H21/totalt", "/startlista/H21/1"):
        browser.get(base + path)
        layout(f"360 px {path}")

    # The <script> club is shown as text, and nothing ran.
    browser.get(base + "/resultat/H21/1")
    clubs = texts(".klubb")
    check("<SCRIPT>ALERT(1)</SCRIPT>" in [c.upper() for c in clubs], "the club <script> is not shown as text")
    check(len(texts("script")) == 1, "a script element came from the data")
    try:
        browser.switch_to.alert
        check(False, "an alert opened")
    except NoAlertPresentException:
        pass

    # A result dropped into the watched folder appears on the open page by itself.
    def results_names():
        return texts(".resultat .namn")

    check("TEST ESCAPE" not in " ".join(results_names()).upper(), "901 has a result before the drop")
    browser.execute_script("window.sammaSida = true")
    with open(os.path.join(watch, ".r.tmp"), "wb") as f:
        f.write(b"*Etapp=1\r\n*Emitresultat\r\n901 19 59\r\n")
    os.rename(os.path.join(watch, ".r.tmp"), os.path.join(watch, "resultat-901.txt"))
    dropped = time.monotonic()
    seen_after = None
    while time.monotonic() - dropped < 10:
        if any("TEST ESCAPE" in n.upper() for n in results_names()):
            seen_after = time.monotonic() - dropped
            break
        time.sleep(0.1)
    check(seen_after is not None and seen_after <= 5.0, f"the dropped result appeared after {seen_after} s (at most 5)")
    check(browser.execute_script("return window.sammaSida === true"), "the page was reloaded")
    print(f"server_browser: the dropped result appeared after {seen_after:.2f} s" if seen_after else
          "server_browser: the dropped result did not appear")
    check(os.path.exists(os.path.join(watch, "importerade", "resultat-901.txt")), "the dropped file was not moved")
    layout("360 px /resultat/H21/1 after the update")
    if shots:
        browser.execute_script("window.scrollTo(0, 0)")
        browser.save_screenshot(os.path.join(shots, "resultat-telefon.png"))

    # Behind another web server, under a path of its own: a small proxy, as a club's server is.
    prefix = "/resultat-live/"

    class Proxy(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if not self.path.startswith(prefix):
                self.send_error(404)
                return
            try:
                with urllib.request.urlopen(base + "/" + self.path[len(prefix):], timeout=10) as r:
                    status, headers, body = r.status, r.getheaders(), r.read()
            except urllib.error.HTTPError as e:
                status, headers, body = e.code, e.headers.items(), e.read()
            self.send_response(status)
            for name, value in headers:
                if name.lower() not in ("connection", "transfer-encoding"):
                    self.send_header(name, value)
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    proxy = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Proxy)
    threading.Thread(target=proxy.serve_forever, daemon=True).start()
    browser.get(f"http://127.0.0.1:{proxy.server_address[1]}{prefix}resultat/H21/1")
    styled = browser.execute_script("return getComputedStyle(document.querySelector('.rad')).display")
    check(styled == "grid", f"behind a proxy under {prefix} the style sheet is not found ({styled})")
    total = browser.execute_script("return Array.from(document.querySelectorAll('.flikar a')).map(a => a.href)")
    check(all(prefix in h for h in total), f"a link leaves {prefix}: {total}")
    proxy.shutdown()

    # The speaker's screen: one class at a time, turning by itself.
    viewport(1920, 1080, False)
    for path in ("/", "/resultat/H21/1"):
        browser.get(base + path)
        layout(f"1920 px {path}")
    browser.get(base + "/skarm")
    layout("1920 px /skarm")
    # What the screen shows: the class and its first row shown.
    heading = lambda: browser.execute_script(
        "const s = document.querySelector('section.klass.visad'); if (!s) return '';"
        "const r = s.querySelector('.rad:not(.dold)'); return s.querySelector('h2').textContent + (r ? r.textContent : '')")
    first_class = heading()
    check(first_class != "", "the screen shows no class")
    if shots:
        browser.save_screenshot(os.path.join(shots, "resultat-skarm.png"))
    turned = False
    start = time.monotonic()
    while time.monotonic() - start < 12 and not turned:
        time.sleep(0.5)
        turned = heading() != first_class
    check(turned, "the screen does not turn to the next class")
    layout("1920 px /skarm after turning")
    browser.quit()
finally:
    serve.send_signal(signal.SIGINT)
    try:
        serve.wait(timeout=20)
    except subprocess.TimeoutExpired:
        serve.kill()
        serve.wait()
    time.sleep(0.2)
    check(serve.returncode == 0, f"olbrax-cli serve ended with {serve.returncode}")
    check(any(b"Resultatservern har stannat." in l for l in said_lines), "olbrax-cli serve did not say that it stopped")
    shutil.rmtree(home, ignore_errors=True)

if failures:
    sys.exit(f"server_browser: {len(failures)} faults")
print("server_browser: ok")
