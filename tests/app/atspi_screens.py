#!/usr/bin/python3
"""What a screen reader hears: the app on a virtual display with its accessibility bridge on,
read through AT-SPI at the student home and the mission list of the screen tour.

Run inside a D-Bus session: dbus-run-session -- atspi_screens.py APP SERVER WORKDIR
"""
import json
import os
import subprocess
import sys
import time

import pyatspi

APP, SERVER, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
HELD = os.path.join(WORK, "held")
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


def tree(node, out, depth=0):
    """(role, name, showing) of every node under `node`, in reading order."""
    try:
        states = node.getState()
        out.append((node.getRoleName(), node.name or "", states.contains(pyatspi.STATE_SHOWING)))
        for i in range(node.childCount):
            tree(node.getChildAtIndex(i), out, depth + 1)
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


def wait_held(app, limit=150):
    for _ in range(limit * 10):
        if os.path.exists(HELD):
            return json.load(open(open(HELD).read()))
        if app.poll() is not None:
            sys.exit("the tour ended before the held stop")
        time.sleep(0.1)
    sys.exit("the tour did not reach the held stop")


def shown_texts(dump):
    return [t["text"] for t in dump["texts"] if not t.get("covered")]


def heard(nodes):
    return [n for r, n, s in nodes if s and n]


def check_every_text_heard(dump, nodes):
    names = heard(nodes)
    for text in shown_texts(dump):
        # Heard as it is, or inside the name of what holds it ("Details Tidy desk 詳情").
        words = text.split()
        check(any(all(w in n for w in words) for n in names),
              "%s: %r is not in the accessibility tree" % (dump["screen"], text))


def check_home(dump, nodes):
    check_every_text_heard(dump, nodes)
    name = [e["text"] for e in dump["elements"] if e["path"].endswith("/Name_Text") and e["shown"]]
    check(len(name) == 1, "one shown name on the home")
    texts = [(r, n) for r, n, s in nodes if s and r in ("static", "label", "text", "heading")]
    check(any(n == name[0] for r, n in texts), "the student's name %r is read as a text" % name[0])
    check(any(r == "heading" for r, n in texts), "the home has a heading")
    counts = [e["text"] for e in dump["elements"] if e["path"].endswith("/Gem_Count") and e["shown"]]
    kinds = ["Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"]
    check(len(counts) == 5, "five gem counts")
    for kind, count in zip(kinds, counts):
        check(any(n == "%s %s" % (kind, count) for r, n in texts), "a gem tile reads %r" % ("%s %s" % (kind, count)))
    # Reading order: the screen's heading, the name, the gems, then the buttons.
    order = [n for r, n, s in nodes if s and n]
    heading = [n for r, n in texts if r == "heading"]
    seq = [heading[0] if heading else "", name[0], "Responsibility " + (counts[0] if counts else ""), "Missions  任務"]
    check(all(n in order for n in seq) and [order.index(n) for n in seq] == sorted(order.index(n) for n in seq),
          "read in order: %r" % seq)


def check_list(dump, nodes):
    check_every_text_heard(dump, nodes)
    buttons = [n for r, n, s in nodes if s and r in ("push button", "button") and n.startswith("Details ")]
    titles = [t["text"] for t in dump["texts"] if t["path"].endswith("/Title") and "List/" in t["path"] and not t.get("covered")]
    check(len(buttons) >= 2 and titles, "the mission list shows rows with their buttons")
    check(len(set(buttons)) == len(buttons), "each row's button has its own name: %r" % buttons)
    for t in titles:
        check(any(t in b for b in buttons), "a button names the mission %r" % t)


def main():
    os.makedirs(WORK, exist_ok=True)
    xvfb, display = start_display()
    server, config = start_server()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1", QT_QUICK_BACKEND="software", SCHOOLGEMS_CREDENTIALS="file",
               SCHOOLGEMS_TOUR_HOLD="RA3_Main,RA5_Mission", SCHOOLGEMS_TOUR_HOLD_FILE=HELD)
    app = subprocess.Popen([APP, "--tour", os.path.join(WORK, "tour"), "--account", "student01", "--password",
                            "gems-demo", "--config", config, "--size", "540x960"], env=env,
                           stdout=open(os.path.join(WORK, "app.log"), "w"), stderr=subprocess.STDOUT)
    try:
        for check_stop in (check_home, check_list):
            dump = wait_held(app)
            node = None
            for _ in range(100):
                node = app_node(app.pid)
                if node is not None:
                    break
                time.sleep(0.1)
            if node is None:
                sys.exit("the app is not on the accessibility bus")
            time.sleep(0.3)  # the bridge's tree follows the screen
            nodes = tree(node, [])
            print(dump["screen"], "heard:", heard(nodes))
            check_stop(dump, nodes)
            os.remove(HELD)
    finally:
        app.kill()
        app.wait()
        server.terminate()
        server.wait()
        xvfb.terminate()
        xvfb.wait()
    if failures:
        sys.exit("%d failures" % len(failures))
    print("all heard")


main()
