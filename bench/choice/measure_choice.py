#!/usr/bin/env python3
"""The choice of puzzle, timed from outside on a real X server with bench/pixelwatch, as
bench/screen/measure_screen.py times the rest (same tools, same rules: each run alone, rounds,
medians):

  E2E_Choice/Board/48, E2E_Choice/Board/900
      the click on a size in the choice's menu to the new board on screen: 8 along the longer
      side of a 4:3 picture (8 x 6, the game's own board) and 30 along a square one (30 x 30),
      both from the board of 4 along the longer side, style 1
  E2E_Choice/Deal/48, E2E_Choice/Deal/900
      then the click on "Zamíchat" to the dealt board on screen

The board is on screen when the patch at its centre has changed from what it showed before the
click and holds still (the pieces are cut at random each time, so no one reference matches
them all). The menu's entries are found once in an untimed run in which the program reports
them (PROHLIZEC_E2E=1); the timed runs do without. Writes choice.json for bench/goals.py.

Usage: measure_choice.py BIN_DIR TOOLS_DIR OUT_DIR   (SCREEN_ROUNDS, default 5)
"""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "screen"))
import measure_screen as screen  # noqa: E402  (reads BIN_DIR TOOLS_DIR OUT_DIR from argv)
from measure_screen import PH, PW, end, log, problems, record, watch  # noqa: E402

# The game layout on the 1280x800 screen, and where the choice is opened: left of the board, on
# the bare backdrop.
LAYOUT = ((1280 - 800) // 2, (800 - 600) // 2)
MENU_SPOT = (LAYOUT[0] + 95, LAYOUT[1] + 235)
DEAL = (LAYOUT[0] + 52 + 67, LAYOUT[1] + 111 + 25)  # the middle of "Zamíchat"
BOARD_CENTRE = (LAYOUT[0] + 190 + 590 // 2, LAYOUT[1] + 13 + 577 // 2)
PATCH = (BOARD_CENTRE[0] - PW // 2, BOARD_CENTRE[1] - PH // 2, PW, PH)

# name, picture (an album picture of that shape, given on the command line), the entry the
# board is built from first, and the entry timed.
KINDS = [
    ("48", "Blondyny/Blondyna01.jpm", "12 dílků (4 × 3)", "48 dílků (8 × 6)"),
    ("900", "Blondyny/Blondyna06.jpm", "16 dílků (4 × 4)", "900 dílků (30 × 30)"),
]


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def click(x, y, button=1):
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.3)
    xdotool("click", str(button))


def settle():
    """Waits until the board's patch holds still for half a second."""
    watch(["--rect", ",".join(map(str, PATCH)), "--painted", "--stable", "500", "--timeout", "3000"])


class Viewer:
    """One run of the viewer on a picture given on its command line, in the game."""

    def __init__(self, picture, report=None):
        env = screen.env_for(screen.Program("prohlizec", []))
        if report:
            env["PROHLIZEC_E2E"] = "1"
        self.log = report
        argv = [os.path.join(screen.BIN, "prohlizec"), picture]
        out = open(report, "w") if report else subprocess.DEVNULL
        self.proc = subprocess.Popen(argv, env=env, stdout=out, stderr=subprocess.DEVNULL, start_new_session=True)
        screen.started.add(self.proc.pid)
        x, y, _, _ = screen.window_of(self.proc.pid)
        time.sleep(1.5)  # the picture shown and the puzzle prepared, as a user rests first
        # The puzzle button, 35x32 at (172, 1) on the title panel, inside the sizing frame.
        click(x + 4 + 172 + 17, y + 4 + 1 + 16)
        settle()

    def lines(self, prefix):
        with open(self.log) as f:
            return [line.rstrip("\n") for line in f if line.startswith(prefix)]

    def open_menu(self):
        click(*MENU_SPOT, button=3)
        time.sleep(0.5)

    def close(self):
        end(self.proc.pid)
        screen.reap_strays()


def entry_centre(viewer, text):
    """The centre of the last reported menu entry with that text."""
    for line in reversed(viewer.lines("entry ")):
        parts = line.split(" ", 5)
        if parts[5] == text:
            x, y, w, h = map(int, parts[1:5])
            return x + w // 2, y + h // 2
    raise RuntimeError(f"no menu entry \"{text}\"")


def learn(picture, start, target):
    """Where "Počet dílků" and the two entries lie, from the program's report."""
    viewer = Viewer(picture, os.path.join(screen.WORK, "choice-learn.log"))
    try:
        viewer.open_menu()
        title = entry_centre(viewer, "Počet dílků")
        xdotool("mousemove", *map(str, title))
        time.sleep(0.8)
        entries = entry_centre(viewer, start), entry_centre(viewer, target)
        xdotool("key", "Escape")
        xdotool("key", "Escape")
        return title, entries
    finally:
        viewer.close()


def pick(title, entry, timed):
    """Opens the menu and its submenu, then clicks the entry: timed until the board's patch has
    changed and holds still, or untimed until it settles."""
    click(*MENU_SPOT, button=3)
    time.sleep(0.5)
    xdotool("mousemove", *map(str, title))
    time.sleep(0.8)  # the submenu opens under the resting pointer
    if not timed:
        click(*entry)
        settle()
        return None
    return timed_click(entry, "the board")


def deal():
    """Lights "Zamíchat" (the pointer rests in it), then clicks it: timed to the dealt board."""
    xdotool("mousemove", str(DEAL[0] - 20), str(DEAL[1]))
    time.sleep(0.5)
    return timed_click(DEAL, "the deal")


def timed_click(at, what):
    """A click at `at` until the board's patch has changed and holds still; None on a timeout."""
    _, ms, rest = watch(["--click", f"{at[0]},{at[1]}", "--rect", ",".join(map(str, PATCH)), "--painted",
                         "--stable", "300", "--timeout", "10000"])
    if ms is None:
        log(f"{what} did not show {rest}")
    return ms


def main():
    learned = {}
    for name, picture, start, target in KINDS:
        path = os.path.join(screen.BIN, picture)
        try:
            learned[name] = (path, *learn(path, start, target))
        except RuntimeError as e:
            problems.append(f"{name}: {e}")
    for r in range(screen.ROUNDS):
        log(f"round {r + 1}/{screen.ROUNDS}")
        for name, (path, title, (start, target)) in learned.items():
            viewer = Viewer(path)
            try:
                pick(title, start, timed=False)
                record(f"E2E_Choice/Board/{name}", pick(title, target, timed=True))
                settle()
                record(f"E2E_Choice/Deal/{name}", deal())
            finally:
                viewer.close()
    screen.write("choice.json")


if __name__ == "__main__":
    screen.run(main)
