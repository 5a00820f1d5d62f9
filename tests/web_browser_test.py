"""The designer's page driven in a headless browser, as a user drives it.

Run by ctest as: web_browser_test.py BUILD_DIR EXAMPLES_DIR [SCREENSHOT_DIR]

It starts firdesign-web on a free loopback port, enters the bundled lowpass
filter through the form, and checks what the page shows and saves against
the programs' own files: the deviations of firdesign's listing and the C
header firexport writes from firdesign's coefficient file. Exit status 77
(skipped) only when no chromium is installed; anything else missing fails.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BUILD_DIR = ""
EXAMPLES_DIR = ""
SCREENSHOT_DIR = ""

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"

# Every wait is bounded; these are generous so that a loaded machine only
# makes the test slower.
WAIT_SECONDS = 120


def run_program(name, args, cwd, stdin=None):
    with open(stdin, "rb") if stdin else open(os.devnull, "rb") as source:
        return subprocess.run([os.path.join(BUILD_DIR, name)] + args, cwd=cwd, stdin=source,
                              capture_output=True, timeout=WAIT_SECONDS, check=True)


class Server:
    """firdesign-web on a free loopback port, ended with SIGTERM."""

    def __init__(self):
        self.process = subprocess.Popen([os.path.join(BUILD_DIR, "firdesign-web"), "--listen", "127.0.0.1:0"],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        match = re.search(r"http://127\.0\.0\.1:\d+/", line)
        if not match:
            self.process.kill()
            raise RuntimeError("firdesign-web printed no address: " + line)
        self.url = match.group(0)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=WAIT_SECONDS)
        return self.process.returncode


def listing_deviations(listing):
    """The DEVIATION and DEVIATION IN DB rows of a firdesign listing, as text."""
    rows = {}
    for line in listing.splitlines():
        match = re.match(r"\s*(DEVIATION IN DB|DEVIATION)\s+(.*)$", line)
        if match:
            rows[match.group(1)] = match.group(2).split()
    return rows["DEVIATION"], rows["DEVIATION IN DB"]


def listing_text(value):
    """A 32-bit value as the listing's F14.7 field shows it: its 8 significant
    digits, then 7 decimals, without a leading zero."""
    text = "%.7f" % float("%.7e" % value)
    return text.replace("0.", ".", 1) if text.startswith(("0.", "-0.")) else text


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        cls.scratch = tempfile.mkdtemp(prefix="firdesign-web-browser-")
        cls.downloads = os.path.join(cls.scratch, "downloads")
        os.mkdir(cls.downloads)
        # The programs' own files for the bundled lowpass filter.
        run_program("firdesign", [], cls.scratch, os.path.join(EXAMPLES_DIR, "lowpass.txt"))
        with open(os.path.join(cls.scratch, "lowpass.lst"), encoding="ascii") as listing:
            cls.deviations, cls.deviations_db = listing_deviations(listing.read())
        # firexport names its source in the header's comment; the page's
        # downloads name theirs "firdesign-web".
        shutil.copy(os.path.join(cls.scratch, "lowpass.cof"), os.path.join(cls.scratch, "firdesign-web"))
        cls.header = run_program("firexport", ["firdesign-web", "--format", "c"], cls.scratch).stdout

        cls.server = Server()
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", "--window-size=1100,1400",
                     "--user-data-dir=" + os.path.join(cls.scratch, "profile")]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.add_experimental_option("prefs", {"download.default_directory": cls.downloads,
                                                  "download.prompt_for_download": False})
        cls.driver = webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)
        cls.driver.set_page_load_timeout(WAIT_SECONDS)
        cls.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": cls.downloads})

    @classmethod
    def tearDownClass(cls):
        try:
            cls.driver.quit()
        finally:
            code = cls.server.stop()
            shutil.rmtree(cls.scratch, ignore_errors=True)
        assert code == 0, "firdesign-web ended with %d after SIGTERM" % code

    # ----- helpers -----

    def wait_for(self, condition, what):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        self.fail("timed out waiting for " + what)

    def state(self):
        return self.driver.execute_script("return document.body.dataset.designState || ''")

    def design_count(self):
        return int(self.driver.execute_script("return document.body.dataset.designCount || '0'"))

    def wait_for_design(self, before):
        self.wait_for(lambda: self.design_count() > before and self.state() == "done", "a design")

    def element(self, selector):
        from selenium.webdriver.common.by import By
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def elements(self, selector):
        from selenium.webdriver.common.by import By
        return self.driver.find_elements(By.CSS_SELECTOR, selector)

    def type_into(self, element, text):
        """Selects the field's text and types over it. The page designs 400 ms
        after the last edit, and on a loaded machine the keys may come
        slower than that: each wait after typing is for the design of the
        whole text, not for the first design that follows a key."""
        from selenium.webdriver.common.keys import Keys
        element.send_keys(Keys.CONTROL, "a")
        element.send_keys(text if text else Keys.DELETE)

    def screenshot(self, name, top="body"):
        """The window, scrolled to `top`, into SCREENSHOT_DIR."""
        if SCREENSHOT_DIR:
            self.driver.execute_script("document.querySelector(arguments[0]).scrollIntoView()", top)
            self.driver.save_screenshot(os.path.join(SCREENSHOT_DIR, name))
            self.driver.execute_script("window.scrollTo(0, 0)")

    def open_page(self, url):
        self.driver.get("about:blank")
        self.driver.get(url)
        self.wait_for(lambda: self.state() in ("done", "error"), "the page's first design")

    def enter_lowpass(self):
        """The bundled lowpass: 32 taps, 0-1000 Hz and 1500-4000 Hz at 8000 Hz, weights 1 and 10."""
        self.element("#auto").click()  # off: the Design button makes the design
        self.element("#path-exact").click()
        self.element("#length-fixed").click()
        self.type_into(self.element("#numtaps"), "32")
        self.type_into(self.element("#fs"), "8000")
        while len(self.elements("#band-rows tr")) > 2:
            self.elements(".remove-band")[-1].click()
        while len(self.elements("#band-rows tr")) < 2:
            self.element("#add-band").click()
        for row, values in zip(self.elements("#band-rows tr"), [("0", "1000", "1", "1"), ("1500", "4000", "0", "10")]):
            for name, value in zip(["lower", "upper", "desired", "weight"], values):
                self.type_into(row.find_element("css selector", ".band-" + name), value)
            self.type_into(row.find_element("css selector", ".band-ripple"), "")
        before = self.design_count()
        self.element("#design").click()
        self.wait_for_design(before)
        self.element("#auto").click()  # on again

    def shown(self, selector, what):
        """The data-value (or the text) of every cell that `selector` finds, read at once."""
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll(arguments[0]), (c) => arguments[1] === 'text' ? "
            "c.textContent : c.dataset.value)", selector, what)

    def shown_deviations(self):
        return [float(v) for v in self.shown("td.band-deviation", "value")]

    def shown_taps(self):
        return self.shown("#tap-rows td:nth-child(2)", "text")

    # ----- the test: one user's session, in order -----

    def test_lowpass_session(self):
        from selenium.webdriver.common.keys import Keys

        self.open_page(self.server.url)
        self.assertIn("FIR filter designer", self.driver.title + self.element("h1").text)
        # The page opens with a design on the extended path, and its
        # certificate.
        self.assertEqual(self.state(), "done")
        self.assertIn("extended path", self.element("#outcome").text)
        self.assertIn("gap", self.element("#certificate").text)
        self.enter_lowpass()
        self.assertEqual(len(self.shown_taps()), 32)
        self.assertFalse(self.element("#error").is_displayed())

        # The plot draws the response and both bands' masks; count the
        # pixels of each colour to see that they are really painted.
        canvas = self.element("#response-plot")
        self.screenshot("firdesign-web.png")
        self.assertEqual(canvas.get_attribute("data-masks"), "2")
        self.assertEqual(canvas.get_attribute("data-edges"), "4")
        painted = self.driver.execute_script("""
            const canvas = document.getElementById('response-plot');
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let curve = 0, mask = 0;
            for (let i = 0; i < data.length; i += 4) {
              const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
              if (b > 150 && r < 90 && g < 130) curve += 1;
              if (g > r + 25 && g > b + 20) mask += 1;
            }
            return [curve, mask];""")
        self.assertGreater(painted[0], 500, "the response curve is not drawn")
        self.assertGreater(painted[1], 2000, "the band masks are not drawn")
        self.assertIn("; band 2 (1500 to 4000 Hz", self.element("#response-text").text)

        # The deviations shown are the library's, as firdesign's listing
        # prints them.
        self.assertEqual([listing_text(v) for v in self.shown_deviations()], self.deviations)
        self.assertEqual([listing_text(float(v)) for v in self.shown("td.band-deviation-db", "value")],
                         self.deviations_db)

        # The passband zoom and the linear scale redraw without a design.
        self.element("#zoom").click()
        self.assertEqual(canvas.get_attribute("data-masks"), "1")
        self.screenshot("firdesign-web-zoom.png", "#result")
        self.element("#zoom").click()
        self.element("#scale-linear").click()
        self.assertEqual(canvas.get_attribute("data-masks"), "2")
        self.element("#scale-db").click()

        # The C header downloaded is firexport's, byte for byte.
        self.element("#export-c").click()
        saved = os.path.join(self.downloads, "taps.h")
        self.wait_for(lambda: os.path.exists(saved) and not any(
            name.endswith(".crdownload") for name in os.listdir(self.downloads)), "the C header")
        with open(saved, "rb") as header:
            self.assertEqual(header.read(), self.header)

        # The shared link reloads the same design.
        link = self.element("#share-link").get_attribute("href")
        taps, deviations = self.shown_taps(), self.shown_deviations()
        self.open_page(link)
        self.wait_for(lambda: self.state() == "done", "the shared design")
        self.assertEqual(self.shown_taps(), taps)
        self.assertEqual(self.shown_deviations(), deviations)
        self.assertEqual(self.element("#numtaps").get_attribute("value"), "32")
        self.assertTrue(self.element("#path-exact").is_selected())

        # Enter in a field designs at once, from the keyboard alone.
        before = self.design_count()
        self.element("#numtaps").send_keys(Keys.ENTER)
        self.wait_for_design(before)

        # An iteration limit too small: the design stops there, and the page
        # says so in words.
        before = self.design_count()
        self.type_into(self.element("#maxiter"), "2")
        self.wait_for(lambda: self.design_count() > before and self.state() == "done"
                      and "iteration limit" in self.element("#outcome").text, "the design stopped at 2 iterations")
        warning = self.element("#warnings li.warning-iteration_limit")
        self.assertIn("iteration limit of 2", warning.text)
        before = self.design_count()
        self.type_into(self.element("#maxiter"), "")
        self.wait_for(lambda: self.design_count() > before and self.state() == "done"
                      and not self.elements("#warnings li"), "the design without an iteration limit")

        # The shortest length that meets the ripples: the library's 45 taps.
        # (Typing the ripples designs too; the wait is for the shortest.)
        rows = self.elements("#band-rows tr")
        for row, ripple in zip(rows, ["0.01", "0.001"]):
            self.type_into(row.find_element("css selector", ".band-ripple"), ripple)
        self.element("#length-shortest").click()
        self.wait_for(lambda: self.state() == "done" and "Shortest length" in self.element("#outcome").text,
                      "the shortest design")
        self.assertIn("Shortest length: 45 taps", self.element("#outcome").text)
        self.assertEqual(len(self.shown_taps()), 45)
        measured = [float(v) for v in self.shown("td.measured-deviation", "value")]
        self.assertTrue(all(m <= limit for m, limit in zip(measured, [0.01, 0.001])), measured)
        self.element("#length-fixed").click()
        self.wait_for(lambda: self.state() == "done" and "Shortest length" not in self.element("#outcome").text,
                      "the design of 32 taps again")
        self.assertEqual(len(self.shown_taps()), 32)

        # A band edge beyond fs/2: the design fails and the page says why.
        upper = self.elements("#band-rows tr")[1].find_element("css selector", ".band-upper")
        self.type_into(upper, "5000")
        self.wait_for(lambda: self.state() == "error" and "OUT OF BOUNDS" in self.element("#error").text,
                      "the failed design")
        error = self.element("#error")
        self.assertTrue(error.is_displayed())
        self.assertIn("OUT OF BOUNDS", error.text)
        # The refused edge, and only it, is marked.
        self.assertEqual(upper.get_attribute("aria-invalid"), "true")
        self.assertEqual(len(self.elements('[aria-invalid="true"]')), 1)
        self.screenshot("firdesign-web-error.png", "#bands")


def main():
    global BUILD_DIR, EXAMPLES_DIR, SCREENSHOT_DIR
    if len(sys.argv) < 3:
        print("usage: web_browser_test.py BUILD_DIR EXAMPLES_DIR [SCREENSHOT_DIR]", file=sys.stderr)
        return 2
    BUILD_DIR, EXAMPLES_DIR = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    SCREENSHOT_DIR = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else ""
    if CHROMIUM is None:
        print("chromium is not installed: the browser test is skipped")
        return 77
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(BrowserTest)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
