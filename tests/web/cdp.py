"""A small DevTools-protocol driver for Debian's headless Chromium, on the standard library.

    with Browser() as browser:
        page = browser.new_page(width=844, height=390, touch=True)
        page.navigate("http://127.0.0.1:8080/")
        page.wait_for("window.bsPage && bsPage.scene === 'HomeScene'", timeout=60)

Chromium is found on PATH (chromium, chromium-browser, google-chrome) or in $BRIGHTSTAKE_CHROMIUM.
Every wait polls a condition against a deadline; nothing sleeps a fixed time.
"""
import base64
import json
import os
import re
import select
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import urllib.parse


class CdpError(RuntimeError):
    pass


def find_chromium():
    configured = os.environ.get("BRIGHTSTAKE_CHROMIUM")
    if configured:
        return configured
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class WebSocketClient:
    """Text frames over one TCP connection (RFC 6455, client side)."""

    def __init__(self, url, timeout=30):
        parts = urllib.parse.urlparse(url)
        self.sock = socket.create_connection((parts.hostname, parts.port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        path = parts.path + (("?" + parts.query) if parts.query else "")
        request = (f"GET {path} HTTP/1.1\r\nHost: {parts.hostname}:{parts.port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise CdpError("the DevTools socket closed during the handshake")
            head += chunk
        status, _, rest = head.partition(b"\r\n\r\n")
        if b" 101 " not in status.split(b"\r\n")[0]:
            raise CdpError("the DevTools socket refused the upgrade: " + status.decode(errors="replace"))
        self.buffer = rest

    def send(self, text):
        payload = text.encode()
        header = bytearray([0x81])
        n = len(payload)
        if n < 126:
            header.append(0x80 | n)
        elif n < 65536:
            header.append(0x80 | 126)
            header += struct.pack(">H", n)
        else:
            header.append(0x80 | 127)
            header += struct.pack(">Q", n)
        mask = os.urandom(4)
        header += mask
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(bytes(header) + masked)

    def _read(self, n, deadline):
        while len(self.buffer) < n:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError("no DevTools message in time")
            ready, _, _ = select.select([self.sock], [], [], remaining)
            if not ready:
                continue
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise CdpError("the browser closed the DevTools socket")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def receive(self, timeout):
        """One whole text message, or None when none arrived within `timeout` seconds."""
        deadline = time.monotonic() + timeout
        message = b""
        try:
            while True:
                b0, b1 = self._read(2, deadline)
                opcode, n = b0 & 0x0F, b1 & 0x7F
                if n == 126:
                    n = struct.unpack(">H", self._read(2, deadline))[0]
                elif n == 127:
                    n = struct.unpack(">Q", self._read(8, deadline))[0]
                if b1 & 0x80:
                    self._read(4, deadline)
                payload = self._read(n, deadline)
                if opcode == 0x8:
                    raise CdpError("the browser closed the DevTools socket")
                if opcode == 0x9:
                    continue
                message += payload
                if b0 & 0x80 and opcode in (0x0, 0x1):
                    return message.decode()
        except TimeoutError:
            return None

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Page:
    def __init__(self, browser, session_id):
        self.browser = browser
        self.session_id = session_id
        self.console = []      # (type, text) of console calls, oldest first
        self.exceptions = []   # uncaught exceptions' texts

    def send(self, method, params=None, timeout=60):
        return self.browser.call(method, params or {}, self.session_id, timeout)

    def _event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.exceptions.append(details.get("exception", {}).get("description") or details.get("text", ""))

    def evaluate(self, expression, timeout=60):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise CdpError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result.get("result", {}).get("value")

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def reload(self):
        self.send("Page.reload", {"ignoreCache": True})

    def wait_for(self, expression, timeout, what=None, poll=0.1):
        """Polls the expression until it is truthy; its value. Fails with the page's last console lines."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except CdpError:
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                tail = "\n".join(f"  {t}: {x}" for t, x in self.console[-25:])
                raise TimeoutError(f"{what or expression} did not happen within {timeout} s; the console's last lines:\n{tail}"
                                   + ("\nexceptions: " + "; ".join(self.exceptions) if self.exceptions else ""))
            self.browser.pump(poll)

    def screenshot(self):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        return base64.b64decode(data)


class Browser:
    def __init__(self, chromium=None, extra_args=()):
        self.chromium = chromium or find_chromium()
        if not self.chromium:
            raise CdpError("no chromium on PATH (apt-get install chromium, or set BRIGHTSTAKE_CHROMIUM)")
        self.profile = tempfile.mkdtemp(prefix="brightstake-chromium-")
        args = [self.chromium, "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                # WebGL 2 on the CPU (SwiftShader) where the machine has no GPU.
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--remote-debugging-port=0", f"--user-data-dir={self.profile}", *extra_args, "about:blank"]
        # Chromium's sandbox refuses root; the project's users are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        url = self._devtools_url(timeout=60)
        self.ws = WebSocketClient(url)
        self.next_id = 0
        self.pages = {}
        self.pending = []

    def _devtools_url(self, timeout):
        deadline = time.monotonic() + timeout
        seen = b""
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stderr], [], [], 0.5)
            if ready:
                line = self.process.stderr.readline()
                if not line:
                    break
                seen += line
                match = re.search(rb"DevTools listening on (ws://\S+)", line)
                if match:
                    return match.group(1).decode()
            if self.process.poll() is not None:
                break
        raise CdpError("chromium did not start:\n" + seen.decode(errors="replace")[-2000:])

    def call(self, method, params, session_id=None, timeout=60):
        self.next_id += 1
        call_id = self.next_id
        message = {"id": call_id, "method": method, "params": params}
        if session_id:
            message["sessionId"] = session_id
        self.ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            raw = self.ws.receive(max(0.01, deadline - time.monotonic()))
            if raw is None:
                break
            reply = json.loads(raw)
            if reply.get("id") == call_id:
                if "error" in reply:
                    raise CdpError(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            self._dispatch(reply)
        raise TimeoutError(f"{method} got no answer within {timeout} s")

    def _dispatch(self, message):
        page = self.pages.get(message.get("sessionId"))
        if page:
            page._event(message)

    def pump(self, seconds):
        """Takes the browser's events for up to `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            raw = self.ws.receive(max(0.0, deadline - time.monotonic()))
            if raw is None:
                return
            self._dispatch(json.loads(raw))
            if time.monotonic() >= deadline:
                return

    def new_page(self, width=844, height=390, touch=True, scale=1):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session)
        self.pages[session] = page
        page.send("Runtime.enable")
        page.send("Page.enable")
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": touch,
                   "screenOrientation": {"type": "landscapePrimary" if width >= height else "portraitPrimary", "angle": 90 if width >= height else 0}})
        if touch:
            page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        return page

    def close(self):
        try:
            self.ws.close()
        finally:
            if self.process.poll() is None:
                self.process.terminate()
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
