#!/usr/bin/python3
"""What a screen reader hears: the app on a virtual display with its accessibility bridge on, read
through AT-SPI at every stop of the screen tour of a student and of a teacher (one tour process per
role, held at each stop in turn), each compared with the stop's dump.

Run inside a D-Bus session: dbus-run-session -- atspi_screens.py APP SERVER WORKDIR
"""
import json
import os
import re
import subprocess
import sys
import time

import pyatspi

APP, SERVER, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
ROLES = {"student": "student01", "staff": "teacher01"}
FIELD_ROLES = ("text", "entry", "password text", "spin button", "combo box")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def start_display():
    # Xvfb writes the number and its newline in two writes and dies if the pipe is closed between
    # them, so the pipe is read to the newline. A display that still fails to start is started again.
    for _ in range(5):
        r, w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                pass_fds=[w])
        os.close(w)
        got = b""
        while not got.endswith(b"\n"):
            part = os.read(r, 16)
            if not part:
                break
            got += part
        os.close(r)
        number = got.decode().strip()
        if got.endswith(b"\n") and number and xvfb.poll() is None:
            return xvfb, ":" + number
        xvfb.wait()
        time.sleep(0.5)
    sys.exit("no virtual display could be started")


def start_server():
    data = os.path.join(WORK, "data")
    os.makedirs(data, exist_ok=True)
    out = open(os.path.join(WORK, "server.out"), "w+")
    server = subprocess.Popen([SERVER, "--data", data, "--seed", "demo", "--https-port", "0"], stdout=out,
                              stderr=open(os.path.join(WORK, "server.log"), "w"))
    for _ in range(300):
        out.seek(0)
        for line in out.read().splitlines():
            if line.startswith("CLIENT_CONFIG="):
                return server, line.split("=", 1)[1]
        time.sleep(0.1)
    sys.exit("the server did not start")


class Node:
    def __init__(self, acc, depth):
        self.role = acc.getRoleName()
        self.name = acc.name or ""
        states = acc.getState()
        self.showing = states.contains(pyatspi.STATE_SHOWING)
        self.visible = states.contains(pyatspi.STATE_VISIBLE)
        self.focused = states.contains(pyatspi.STATE_FOCUSED)
        self.depth = depth
        # What a field holds is read with its name.
        self.value = ""
        if self.role in FIELD_ROLES:
            try:
                self.value = acc.queryText().getText(0, -1)
            except NotImplementedError:
                pass
        try:
            e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.box = (e.x, e.y, e.width, e.height)
        except NotImplementedError:
            self.box = None


def tree(acc, out, depth=0, layer=0, parent="", dialog=False):
    """Every node under `acc`, in reading order; `layer` counts the dialogs it is inside."""
    try:
        node = Node(acc, depth)
        if node.role in ("dialog", "alert", "popup menu", "menu") or parent == "combo box":
            layer = len(out)
        node.layer = layer
        node.in_dialog = dialog = dialog or node.role == "dialog"
        out.append(node)
        for i in range(acc.childCount):
            tree(acc.getChildAtIndex(i), out, depth + 1, layer, node.role, dialog)
    except Exception as e:  # a node that went away while read
        print("skipped a node:", e)
    return out


def app_node(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        try:
            if a is not None and a.get_process_id() == pid:
                return a
        except Exception:
            pass
    return None


def heard(nodes):
    return [n for n in nodes if n.showing and n.name]


def check_stop(stop, dump, nodes):
    window = [n for n in nodes if n.role in ("frame", "window") and n.box]
    check(window, "%s: a window" % stop)
    if not window:
        return
    wx, wy, ww, wh = window[0].box
    shown = heard(nodes)
    names = [n.name for n in shown] + [n.value for n in nodes if n.showing and n.value]

    # Every text drawn and not covered is heard: as it is, inside the name of what holds it
    # ("Details Tidy desk 詳情"), or as the name a control gives its sign ("−" as "Fewer Health").
    controls = {e["path"]: e["accessible_name"] for e in dump["elements"] if e.get("accessible_name")}
    for t in dump["texts"]:
        if t.get("covered"):
            continue
        words = t["text"].split()
        path = t["path"].split("/")
        named = [controls.get("/".join(path[:i])) for i in range(len(path), 0, -1)]
        check(any(all(w in n for w in words) for n in names) or any(n in names for n in named if n),
              "%s: %r is not heard" % (stop, t["text"]))

    # No markup in what is heard.
    for n in shown:
        check(not re.search(r"<[a-zA-Z/][^>]*>|&[a-z]+;", n.name), "%s: markup in %r" % (stop, n.name))

    # What is hidden (the other orientation's copy of a layout, a closed panel) is not reached.
    # Every name in the tree is one the stop shows (a scrolled-away row's too), none only hidden.
    known = {t["text"] for t in dump["texts"]}
    for e in dump["elements"]:
        if e["shown"]:
            known.update(x for x in (e.get("text"), e.get("accessible_name")) if x)
    # A styled text is heard as its words.
    known |= {re.sub(r"<[^>]*>", "", k).replace("&nbsp;", " ") for k in known}
    for n in nodes:
        if n.name and n.role not in ("application", "frame", "window"):
            check(n.name in known, "%s: %s %r is not shown" % (stop, n.role, n.name))

    # An open dialog holds the focus.
    if any(n.showing and n.role == "dialog" for n in nodes):
        check(any(n.focused and n.in_dialog for n in nodes), "%s: the focus is outside the open dialog %r" %
              (stop, [n.name for n in nodes if n.focused]))

    # A text showing is one drawn in view: rows scrolled or cut out of view are not showing.
    drawn = {t["text"] for t in dump["texts"]}
    drawn |= {re.sub(r"<[^>]*>", "", k).replace("&nbsp;", " ") for k in drawn}
    # Or the name of a shown element inside the design canvas (1080 units wide) as laid out, a
    # gem tile's "Health 66" say.
    tall = 1080.0 * wh / ww
    drawn |= {e["accessible_name"] for e in dump["elements"] if e["shown"] and e.get("accessible_name") and
              e["rect"][1] >= 0 and e["rect"][1] + e["rect"][3] <= tall + 1}
    for n in shown:
        if n.role in ("label", "static", "heading"):
            check(n.name in drawn, "%s: %s %r is showing but not drawn in view" % (stop, n.role, n.name))

    # What is showing is drawn inside the window; nothing scrolled or clipped away shows.
    for n in nodes:
        if not n.showing or not n.box or n.role in ("frame", "window", "application"):
            continue
        x, y, w, h = n.box
        check(x >= wx - 1 and y >= wy - 1 and x + w <= wx + ww + 1 and y + h <= wy + wh + 1 and w > 0 and h > 0,
              "%s: %s %r at %r is outside the window %r" % (stop, n.role, n.name, n.box, window[0].box))

    # One name per field: no text outside a field repeats a field's name.
    for f in [n for n in shown if n.role in FIELD_ROLES]:
        repeats = [n for n in shown if n is not f and n.name == f.name and n.role not in FIELD_ROLES]
        check(not repeats, "%s: the field %r is named again by %r" % (stop, f.name, [n.role for n in repeats]))

    # Reading order: no text is read before one drawn wholly above it, or before one on its line
    # drawn wholly left of it (a node is compared with those it does not hold). An open dialog
    # or drop-down is read in order on its own; what it covers is not compared.
    uncovered = {t["text"] for t in dump["texts"] if not t.get("covered")}
    hidden = {t["text"] for t in dump["texts"] if t.get("covered")} - uncovered
    texts = [n for n in shown if n.box and n.role != "frame" and n.name not in hidden]
    pairs = wrong = 0
    first_wrong = None
    for i, a in enumerate(texts):
        for b in texts[i + 1:]:
            if a.layer != b.layer:
                continue
            ax, ay, aw, ah = a.box
            bx, by, bw, bh = b.box
            if ax <= bx and ay <= by and ax + aw >= bx + bw and ay + ah >= by + bh:
                continue  # a holds b
            if bx <= ax and by <= ay and bx + bw >= ax + aw and by + bh >= ay + ah:
                continue
            pairs += 1
            above = by + bh <= ay + 1
            # On one line when they share most of the lower one's height.
            line = min(ay + ah, by + bh) - max(ay, by) > 0.5 * min(ah, bh)
            left = bx + bw <= ax + 1 and line
            if above or left:
                wrong += 1
                first_wrong = first_wrong or (a.name, a.box, b.name, b.box)
    check(wrong == 0, "%s: %d of %d pairs read out of order, first %r %r before %r %r" %
          ((stop, wrong, pairs) + (first_wrong or ("", "", "", ""))))


class Tour:
    def __init__(self, role, env, config):
        self.role = role
        self.held = os.path.join(WORK, role + ".held")
        env = dict(env, SCHOOLGEMS_TOUR_HOLD="*", SCHOOLGEMS_TOUR_HOLD_FILE=self.held)
        self.proc = subprocess.Popen([APP, "--tour", os.path.join(WORK, role), "--account", ROLES[role],
                                      "--password", "gems-demo", "--config", config, "--size", "540x960"], env=env,
                                     stdout=open(os.path.join(WORK, role + ".log"), "w"), stderr=subprocess.STDOUT)
        self.stops = 0

    def read(self):
        """The stop's name and dump when it is held, else None."""
        if not os.path.exists(self.held):
            return None
        dump = json.load(open(open(self.held).read()))
        return dump["screen"] + ("-" + dump["stop"] if dump["stop"] else ""), dump


def main():
    os.makedirs(WORK, exist_ok=True)
    for f in os.listdir(WORK):
        if f.endswith(".held"):
            os.remove(os.path.join(WORK, f))
    started = time.time()
    xvfb, display = start_display()
    server, config = start_server()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1", QT_QUICK_BACKEND="software", SCHOOLGEMS_CREDENTIALS="file")
    tours = [Tour(role, env, config) for role in ROLES]
    try:
        running = list(tours)
        while running:
            for t in list(running):
                held = t.read()
                if held is None:
                    if t.proc.poll() is not None:
                        check(t.proc.returncode == 0, "%s: the tour failed (%s)" % (t.role, t.proc.returncode))
                        running.remove(t)
                    continue
                stop, dump = held
                node = None
                for _ in range(100):
                    node = app_node(t.proc.pid)
                    if node is not None:
                        break
                    time.sleep(0.1)
                if node is None:
                    sys.exit("the app is not on the accessibility bus")
                time.sleep(0.1)  # the bridge's tree follows the screen
                nodes = tree(node, [])
                print("%s %s heard: %r" % (t.role, stop, [n.name for n in heard(nodes)]))
                check_stop("%s %s" % (t.role, stop), dump, nodes)
                t.stops += 1
                os.remove(t.held)
            time.sleep(0.05)
    finally:
        for t in tours:
            t.proc.kill()
            t.proc.wait()
        server.terminate()
        server.wait()
        xvfb.terminate()
        xvfb.wait()
    for t in tours:
        check(t.stops >= 20, "%s: only %d stops read" % (t.role, t.stops))
    print("%d stops read in %.1f s" % (sum(t.stops for t in tours), time.time() - started))
    if failures:
        sys.exit("%d failures" % len(failures))
    print("all heard")


main()
