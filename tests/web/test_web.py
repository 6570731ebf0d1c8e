#!/usr/bin/env python3
"""The browser build in Debian's headless Chromium, driven over the DevTools protocol with touch
emulation at phone sizes: the home screen, a tap into the offline table and its felt, the
offline autoplay's money and its profile across page loads, the online autoplay against the real
game server, the page's fit to the screen.

    BRIGHTSTAKE_WEB_DIR=build/web BRIGHTSTAKE_BINARY_DIR=build/debug python3 tests/web/test_web.py -v

BRIGHTSTAKE_WEB_DIR holds the page (tools/web.sh build); BRIGHTSTAKE_BINARY_DIR the desktop build
with the game server. Every wait is for a condition with a deadline.
"""
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import cdp  # noqa: E402
import png  # noqa: E402

WEB_DIR = os.environ.get("BRIGHTSTAKE_WEB_DIR", os.path.join(ROOT, "build", "web"))
BINARY_DIR = os.environ.get("BRIGHTSTAKE_BINARY_DIR", os.path.join(ROOT, "build", "debug"))
# Figures for the record (first frame, home screen, frame times), printed at the end.
FIGURES = {}


class PageServer:
    """The page's static files on a free loopback port."""

    def __init__(self, directory):
        self.process = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "web_serve.py"), "--dir", directory,
                                         "--port", "0"], stdout=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().strip()
        if not self.url.startswith("http://"):
            raise RuntimeError("the page server did not start")

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


class GameServer:
    """The real game server on a free port, with one public room with bots and quick rounds."""

    def __init__(self, directory):
        program = os.path.join(BINARY_DIR, "servers", "game", "brightstake-game")
        if not os.path.exists(program):
            raise unittest.SkipTest(f"no game server in {BINARY_DIR}")
        rooms = os.path.join(directory, "rooms.json")
        with open(rooms, "w") as f:
            json.dump({"rooms": [{"name": "Bot Table", "min_bet": 10, "max_bet": 5000, "chips": [10, 50, 100, 500],
                                  "bots": 2}]}, f)
        self.log = open(os.path.join(directory, "game.log"), "w+")
        # Clock ticks long enough that a chip the page puts down while two ticks are left (it
        # flies before it is sent) still reaches the server inside the window on a slow machine.
        self.process = subprocess.Popen([program, "--port", "0", "--config", rooms, "--betting-seconds", "4",
                                         "--clock-tick-seconds", "0.8", "--roll-seconds", "0.1", "--result-seconds", "0.3",
                                         "--io-threads", "2"], stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.process.stdout.readline()
        self.port = int(line.split()[-1].rsplit(":", 1)[-1]) if line.strip() else 0
        if not self.port:
            raise RuntimeError("the game server did not start: " + line)

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=20)
        self.process.stdout.close()
        self.log.close()


class SocialStandIn:
    """The social network's stand-in on a free port, approving its one test user's logins."""

    def __init__(self, directory):
        program = os.path.join(BINARY_DIR, "servers", "social", "brightstake-social")
        if not os.path.exists(program):
            raise unittest.SkipTest(f"no social stand-in in {BINARY_DIR}")
        config = os.path.join(directory, "social.json")
        with open(config, "w") as f:
            json.dump({"users": [{"id": "1001", "name": "Ann Lee", "email": "ann@example.com"}], "login_user": "1001"}, f)
        self.log = open(os.path.join(directory, "social.log"), "w+")
        self.process = subprocess.Popen([program, "--port", "0", "--config", config], stdout=subprocess.PIPE,
                                        stderr=self.log, text=True)
        line = self.process.stdout.readline()
        self.port = int(line.split()[-1].rsplit(":", 1)[-1]) if line.strip() else 0
        if not self.port:
            raise RuntimeError("the social stand-in did not start: " + line)

    def feed(self, user):
        """What the user has posted, as the stand-in's graph lists it to a token of the user's."""
        base = f"http://127.0.0.1:{self.port}"
        with urllib.request.urlopen(f"{base}/login?user={user}", timeout=10) as r:
            token = json.load(r)["access_token"]
        request = urllib.request.Request(f"{base}/me/feed", headers={"Authorization": "Bearer " + token})
        with urllib.request.urlopen(request, timeout=10) as r:
            return json.load(r)["data"]

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=20)
        self.process.stdout.close()
        self.log.close()


def tap(page, box):
    """A finger's tap at the middle of [left, top, width, height]."""
    x, y = box[0] + box[2] / 2, box[1] + box[3] / 2
    page.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    page.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def is_felt(r, g, b):
    return g > 90 and g > r + 40 and g > b + 25


class WebClientTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.path.join(WEB_DIR, "index.html")):
            raise unittest.SkipTest(f"no browser build in {WEB_DIR} (tools/web.sh build)")
        if not cdp.find_chromium():
            raise unittest.SkipTest("no chromium (apt-get install chromium)")
        cls.pages = PageServer(WEB_DIR)
        cls.browser = cdp.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.pages.close()

    def open(self, query="", width=844, height=390):
        page = self.browser.new_page(width=width, height=height, touch=True)
        self.addCleanup(self._close, page)
        page.navigate(self.pages.url + ("?" + query if query else ""))
        return page

    def _close(self, page):
        try:
            self.browser.call("Target.closeTarget", {"targetId": self.browser.call(
                "Target.getTargetInfo", {}, page.session_id).get("targetInfo", {}).get("targetId")})
        except (cdp.CdpError, TimeoutError):
            pass

    def summary(self, page, timeout):
        text = page.wait_for("window.bsPage && bsPage.summary", timeout, "the autoplay's summary")
        shown = page.evaluate("document.getElementById('summary').textContent")
        self.assertEqual(shown, text)
        self.assertIn(text, [t for _, t in page.console], "the summary is printed on the console too")
        return json.loads(text), page.evaluate("bsPage.exitCode")

    def test_home_screen_takes_taps_and_the_table_shows_its_felt(self):
        # The home screen waits for the game server's answer (or its own grace time): it gets one.
        directory = tempfile.TemporaryDirectory(prefix="brightstake-web-")
        self.addCleanup(directory.cleanup)
        server = GameServer(directory.name)
        self.addCleanup(server.close)
        started = time.monotonic()
        page = self.open(f"game=ws://127.0.0.1:{server.port}")
        page.wait_for("window.bsPage && bsPage.firstFrameMs !== null", 60, "the first frame")
        page.wait_for("document.body.dataset.home === '1'", 90, "the home screen")
        FIGURES["load to first frame (ms)"] = round(page.evaluate("bsPage.firstFrameMs"))
        FIGURES["load to home screen (ms)"] = round(page.evaluate("bsPage.homeMs"))
        FIGURES["test's own wait for the home screen (s)"] = round(time.monotonic() - started, 1)
        self.assertEqual(page.evaluate("bsPage.scene"), "HomeScene")

        # A tap is a click: single player, then the first table's card.
        tap(page, page.evaluate("bsPage.button('offlinemode')"))
        card = page.wait_for("bsPage.button('table0')", 30, "the single-player lobby")
        tap(page, card)
        page.wait_for("bsPage.scene === 'Craps_Offline3D_2' && bsPage.button('roll')", 90, "the offline table")
        # The frame that shows the roll button has been drawn (an unchanged one is not drawn again).
        shot = page.screenshot()
        with open(os.path.join(tempfile.gettempdir(), "brightstake-web-table.png"), "wb") as f:
            f.write(shot)
        felt = png.share_of(shot, is_felt)
        self.assertGreater(felt, 0.2, f"the felt covers only {felt:.0%} of the table's screenshot")

        # A roll draws every frame for a while: the frame time at the table.
        before = page.evaluate("bsPage.frameIntervals.length")
        tap(page, page.evaluate("bsPage.button('roll')"))
        page.wait_for(f"bsPage.frameIntervals.length >= {before} + 30", 60, "thirty frames at the table")
        intervals = page.evaluate(f"bsPage.frameIntervals.slice({before})")
        draws = page.evaluate(f"bsPage.drawTimes.slice(-{len(intervals)})")
        intervals.sort()
        FIGURES["frame interval at the table, median (ms)"] = round(intervals[len(intervals) // 2], 1)
        FIGURES["frame build and draw calls at the table, mean (ms)"] = round(sum(draws) / len(draws), 2)
        self.assertEqual(page.exceptions, [])

    def test_offline_autoplay_adds_up_and_the_next_load_starts_from_its_balance(self):
        page = self.open("autoplay=4&seed=3")
        first, code = self.summary(page, 300)
        self.assertEqual(code, 0, first)
        self.assertTrue(first["money_adds_up"], first)
        self.assertEqual(first["rounds"], 4)
        self.assertEqual(first["saved_balance"], first["final_balance"])
        self.assertEqual(first["final_balance"], first["start_balance"] - first["staked"] + first["returned"] + first["bonuses"])
        self.assertNotEqual(first["final_balance"], first["start_balance"], "pick a seed whose rounds move the balance")
        # The profile reaches IndexedDB before the page goes.
        page.wait_for("bsPage.pendingWrites() === 0", 30, "the profile's write")
        page.navigate(self.pages.url + "?autoplay=1&seed=4")
        page.wait_for("window.bsPage && bsPage.summary === null && Module.calledRun", 60, "the next load")
        second, code = self.summary(page, 300)
        self.assertEqual(code, 0, second)
        self.assertEqual(second["start_balance"], first["final_balance"])

    def test_online_autoplay_against_the_game_server_settles_as_the_server_does(self):
        with tempfile.TemporaryDirectory(prefix="brightstake-web-") as directory:
            server = GameServer(directory)
            try:
                page = self.open(f"autoplay=3&seed=11&online=1&game=ws://127.0.0.1:{server.port}")
                # At the table the page is hidden and shown again, as a player switching apps does:
                # the table asks where the game is and plays on.
                page.wait_for("bsPage.scene === 'Craps_Multiplayer3D2'", 120, "the online table")
                page.evaluate("(function () { var state = 'visible';"
                              " Object.defineProperty(document, 'visibilityState', {get: function () { return state; },"
                              " configurable: true});"
                              " state = 'hidden'; document.dispatchEvent(new Event('visibilitychange'));"
                              " state = 'visible'; document.dispatchEvent(new Event('visibilitychange')); })()")
                page.wait_for("true", 1)
                self.assertTrue(any("the table asks the server where the game is" in text for _, text in page.console),
                                "the table did not ask for its state on return")
                summary, code = self.summary(page, 300)
            finally:
                server.close()
            self.assertEqual(code, 0, summary)
            self.assertEqual(summary["room"], "Bot Table")
            self.assertEqual(summary["rounds"], 3)
            self.assertEqual(summary["sync_mismatches"], 0, summary)
            self.assertTrue(summary["money_adds_up"], summary)

    def test_the_page_fills_landscape_screens_and_asks_to_turn_an_upright_phone(self):
        for width, height in ((844, 390), (740, 360), (1280, 720)):
            with self.subTest(size=f"{width}x{height}"):
                page = self.open("", width, height)
                page.wait_for("window.bsPage && bsPage.firstFrameMs !== null", 60, "the first frame")
                size = page.evaluate("(function(c){return [c.width, c.height, c.clientWidth, c.clientHeight]})"
                                     "(document.getElementById('canvas'))")
                self.assertEqual(size, [width, height, width, height])
                self.assertEqual(page.evaluate("getComputedStyle(document.getElementById('turn')).display"), "none")
        page = self.open("", 390, 844)
        page.wait_for("window.bsPage && bsPage.firstFrameMs !== null", 60, "the first frame")
        turn = "getComputedStyle(document.getElementById('turn')).display"
        self.assertEqual(page.evaluate(turn), "flex")
        self.assertEqual(page.evaluate("document.getElementById('turn').innerText.trim()"), "turn your phone")
        # Turned: the game is there.
        page.send("Emulation.setDeviceMetricsOverride", {"width": 844, "height": 390, "deviceScaleFactor": 1, "mobile": True,
                                                         "screenOrientation": {"type": "landscapePrimary", "angle": 90}})
        page.wait_for(f"{turn} === 'none'", 10, "the game after turning")

    def logged_in_page(self):
        """A page logged in at a social stand-in of its own: the page and the stand-in."""
        directory = tempfile.TemporaryDirectory(prefix="brightstake-web-")
        self.addCleanup(directory.cleanup)
        social = SocialStandIn(directory.name)
        self.addCleanup(social.close)
        # A profile that kept an earlier login's token would skip the login: start from none.
        # (Deleted from a page of the same origin that runs no game.)
        plain = self.browser.new_page()
        plain.navigate(self.pages.url + "login.html")
        plain.wait_for("document.readyState === 'complete'", 30, "the plain page")
        plain.evaluate("new Promise(function (ok, fail) { var r = indexedDB.deleteDatabase('brightstake');"
                       " r.onsuccess = function () { ok(true); }; r.onerror = fail; r.onblocked = fail; })")
        self._close(plain)
        page = self.open(f"social=http://127.0.0.1:{social.port}")
        page.wait_for("document.body.dataset.home === '1'", 120, "the home screen")
        tap(page, page.wait_for("bsPage.button('loginfacebook')", 30, "the login button"))
        # The window opens on the stand-in, which approves at once and sends it back to login.html.
        page.wait_for("bsPage.socialLoggedIn === true", 60, "the login")
        return page, social

    def test_the_social_login_opens_a_window_and_comes_back_logged_in(self):
        self.logged_in_page()

    def test_a_share_from_the_page_posts_its_title_description_and_picture(self):
        page, social = self.logged_in_page()
        tap(page, page.wait_for("bsPage.button('settings')", 30, "the settings button"))
        tap(page, page.wait_for("bsPage.button('settingsshare')", 30, "the share button"))
        # The post reaches the stand-in's graph, whose feed lists it to the player's own token.
        posts = social.feed("1001")
        deadline = time.monotonic() + 30
        while not posts and time.monotonic() < deadline:
            page.browser.pump(0.2)
            posts = social.feed("1001")
        self.assertEqual(len(posts), 1, posts)
        post = posts[0]
        self.assertTrue(post.get("link", "").startswith("https://"), post)
        self.assertEqual(post.get("name"), "Check it out!")
        self.assertEqual(post.get("description"), "Good game!")
        self.assertTrue(post.get("picture", "").startswith("https://"), post)

    def test_an_unreadable_profile_is_kept_aside_and_a_new_one_started(self):
        # Written from a page of the same origin that runs no game (which could save over it).
        page = self.browser.new_page()
        self.addCleanup(self._close, page)
        page.navigate(self.pages.url + "login.html")
        page.wait_for("document.readyState === 'complete' && !!document.getElementById('note')", 30, "the plain page")
        idb = ("new Promise(function (ok, fail) { var r = indexedDB.open('brightstake', 1);"
               " r.onupgradeneeded = function () { r.result.createObjectStore('profile'); };"
               " r.onsuccess = function () { var db = r.result; %s }; r.onerror = fail; })")
        page.evaluate(idb % "var tx = db.transaction('profile', 'readwrite');"
                            " tx.objectStore('profile').put('{\"balance\": oops', 'prefs');"
                            " tx.oncomplete = function () { db.close(); ok(true); };")
        page.navigate(self.pages.url + "?autoplay=1&seed=5")
        summary, code = self.summary(page, 300)
        self.assertEqual(code, 0, summary)
        self.assertEqual(summary["start_balance"], 10000, "a new profile starts with the new player's chips")
        kept = page.evaluate(idb % "var req = db.transaction('profile').objectStore('profile').getAllKeys();"
                                   " req.onsuccess = function () { ok(req.result); };")
        damaged = [k for k in kept if k.startswith("prefs-damaged-")]
        self.assertEqual(len(damaged), 1, kept)
        value = page.evaluate(idb % ("var req = db.transaction('profile').objectStore('profile').get('%s');"
                                     " req.onsuccess = function () { ok(req.result); };") % damaged[0])
        self.assertEqual(value, '{"balance": oops')

    def test_a_text_field_raises_the_keyboard_and_takes_what_is_typed(self):
        page = self.open()
        page.wait_for("document.body.dataset.home === '1'", 120, "the home screen")
        tap(page, page.evaluate("bsPage.button('feedback')"))
        tap(page, page.wait_for("bsPage.button('feedbackText')", 30, "the feedback field"))
        page.wait_for("document.activeElement && document.activeElement.id === 'keyboard'", 10, "the keyboard")
        page.send("Input.insertText", {"text": "Hi dealer"})
        for key in ("Backspace", "Backspace"):
            page.send("Input.dispatchKeyEvent", {"type": "keyDown", "key": key, "code": key, "windowsVirtualKeyCode": 8})
            page.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": key, "windowsVirtualKeyCode": 8})
        try:
            page.wait_for("bsPage.fieldText('feedbackText') === 'Hi deal'", 10, "the typed text in the field")
        except TimeoutError:
            self.fail("the field holds %r" % page.evaluate("bsPage.fieldText('feedbackText')"))

    def test_a_query_option_that_is_not_an_address_is_reported(self):
        page = self.open("game=http://127.0.0.1:1")
        error = page.wait_for("window.bsPage && bsPage.error", 60, "the page's error")
        self.assertIn("is not a ws://HOST:PORT address", error)


def tearDownModule():
    if FIGURES:
        print("\nweb client figures:", file=sys.stderr)
        for name, value in FIGURES.items():
            print(f"  {name}: {value}", file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
