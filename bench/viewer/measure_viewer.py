#!/usr/bin/env python3
"""The viewer's own keys and its zoom, timed from outside on a real X server beside qimgv in
the same run, with the tools and rules of bench/screen/measure_screen.py (each program alone,
in turns, round after round, medians):

  E2E_NextPicture/Right/{First,800,1600}/NAME
      the album of measure_screen.py stepped with Right instead of Down (the viewer: Enter on
      the tree hands the picture list the keyboard, as there)
  E2E_Own/NextPicture/24MP/Right/{First/,}{Sharp/,}NAME
      the six 24-megapixel photos of measure_own.py stepped with Right
  E2E_Zoom/{Step,PastDecoded}/24MP/{Sharp/,}NAME
      `NAME PHOTO`, the photo fitted, at rest: one zoom-in key (Ctrl and the keypad's + for
      the viewer, the keypad's + for qimgv) to the zoomed photo on screen in the means of 8x8
      squares, i.e. from the picture in hand scaled; Sharp: until its pixels match too. Step:
      the first press from the fit; PastDecoded: the third, the first two untimed and settled,
      which takes the viewer past the size it decoded the photo at for the fit

Writes viewer.json for bench/goals.py.
Usage: measure_viewer.py BIN_DIR TOOLS_DIR OUT_DIR PHOTOS_DIR   (SCREEN_ROUNDS, default 5)
"""
import glob
import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(here, "..", "screen"), os.path.join(here, "..", "own")]
import measure_screen as screen  # noqa: E402  (reads BIN_DIR TOOLS_DIR OUT_DIR from argv)
import measure_own as own  # noqa: E402  (reads PHOTOS_DIR from argv)
from measure_screen import PH, PW, Program, end, log, problems, record, watch  # noqa: E402

ZOOM_KEYS = {"prohlizec": "ctrl+KP_Add", "qimgv": "KP_Add"}
# Presses from the fit before the one timed past the decoded size: the viewer decodes a 6000x4000
# photo fitted to its view (954 across) at a quarter, 1500x1000; two steps of 1.25 come to 1491
# across, which that covers, the third to 1863, which it does not.
PAST_DECODED_AFTER = 2


def home_of(scenario):
    """The peers' settings for one scenario, kept from round to round: qimgv keeps its window's
    size and place from one start to the next, so scenarios that give it different sizes must
    not share them."""
    base = os.path.join(screen.WORK, "home")
    return {key: value.replace(base, f"{base}-{scenario}") for key, value in screen.peers_home().items()}


def rect_of(prog, pid):
    x, y, _, _ = screen.window_of(pid, prog.find)
    return (x + prog.patch[0], y + prog.patch[1], PW, PH)


def learn_zoom(prog, presses_before):
    """The patch of the photo zoomed in by presses_before + 1 presses from the fit, settled, as
    reference 2; the fitted one (reference 1) must tell itself apart from it."""
    pid, ms, _ = screen.start_showing(prog)
    try:
        if ms is None:
            raise RuntimeError(f"{prog.name}: the photo did not show")
        time.sleep(1.0)
        rect = rect_of(prog, pid)
        for _ in range(presses_before + 1):
            screen.press(ZOOM_KEYS[prog.name])
        ref = screen.settled(prog.name, rect, f"{prog.tag}-zoom")
        if screen.same(ref, prog.refs[1], coarse=prog.coarse):
            raise RuntimeError(f"{prog.name}: the zoomed photo looks like the fitted one")
        prog.refs[2] = ref
    finally:
        end(pid)


def zoom_step(prog, name, presses_before):
    pid, ms, _ = screen.start_showing(prog)
    if ms is not None:
        time.sleep(1.0)
        rect = rect_of(prog, pid)
        for _ in range(presses_before):
            screen.press(ZOOM_KEYS[prog.name])
        if presses_before:
            screen.settled(prog.name, rect, f"{prog.tag}-before")
        _, ms, rest = watch(["--key", ZOOM_KEYS[prog.name], "--rect", ",".join(map(str, rect)),
                             *screen.match_args(prog, 2), "--timeout", "10000"])
        if ms is None:
            log(f"{prog.name}: the zoomed photo did not show {rest}")
        record(f"E2E_Zoom/{name}/24MP/{prog.name}", ms)
        record(f"E2E_Zoom/{name}/24MP/Sharp/{prog.name}", screen.sharp_ms(rest))
    end(pid)
    screen.reap_strays()


def main():
    names = ("prohlizec", "qimgv")
    album_steps = screen.chosen("E2E_NextPicture/Right", *(f"{k}/{p}" for k in ("First", "800", "1600") for p in names))
    photo_steps = screen.chosen("E2E_Own/NextPicture/24MP/Right", *names, *(f"First/{p}" for p in names),
                                *(f"Sharp/{p}" for p in names))
    zooms = [kind for kind, before in (("Step", 0), ("PastDecoded", PAST_DECODED_AFTER))
             if screen.chosen(f"E2E_Zoom/{kind}/24MP", *names, *(f"Sharp/{p}" for p in names))]
    if not (album_steps or photo_steps or zooms):
        screen.write("viewer.json")
        return
    if not shutil.which("qimgv"):
        problems.append("qimgv is not installed")
    qimgv = shutil.which("qimgv")
    photos = sorted(glob.glob(os.path.join(own.PHOTOS, "photo-*.jpg")))
    if len(photos) < own.STEP_PHOTOS:
        raise SystemExit(f"viewer: no photos in {own.PHOTOS}")
    exe = os.path.join(screen.BIN, "prohlizec")

    album = []
    if album_steps:
        viewer_exe, album_dir, sizes = screen.make_album()
        album = [Program("prohlizec", [viewer_exe], "Right", prepare=("Return",))]
        if qimgv:
            album.append(Program("qimgv", ["qimgv", os.path.join(album_dir, "01.jpg")], "Right", home_of("album")))
    stepping = []
    if photo_steps:
        step_dir = own.folder_of("step", photos[:own.STEP_PHOTOS])
        stepping = [own.photo_program("prohlizec", [exe, step_dir], "Right")]  # the list has the keyboard
        if qimgv:
            stepping.append(own.photo_program("qimgv", ["qimgv", "-geometry", "1152x720",
                                                        os.path.join(step_dir, os.path.basename(photos[0]))],
                                              "Right", home_of("photos")))
    zooming = {}
    for kind in zooms:
        progs = [own.photo_program("prohlizec", [exe, photos[0]])]
        if qimgv:
            progs.append(own.photo_program("qimgv", ["qimgv", "-geometry", "1152x720", photos[0]], env=home_of("photos")))
        zooming[kind] = progs

    log("learning the patches")
    for group, count in ((album, 9), (stepping, own.STEP_PHOTOS)):
        for prog in list(group):
            try:
                screen.learn(prog, count, screen.view_centre if prog.name == "prohlizec" else None)
            except RuntimeError as e:
                problems.append(str(e))
                group.remove(prog)
            screen.reap_strays()
    for kind, progs in zooming.items():
        for prog in list(progs):
            try:
                screen.learn(prog, 1, screen.view_centre if prog.name == "prohlizec" else None)
                learn_zoom(prog, PAST_DECODED_AFTER if kind == "PastDecoded" else 0)
            except RuntimeError as e:
                problems.append(str(e))
                progs.remove(prog)
            screen.reap_strays()

    for r in range(screen.ROUNDS):
        log(f"round {r + 1}/{screen.ROUNDS}")
        for prog in album:
            screen.next_pictures(prog, lambda n, kind="", p=prog: (
                f"E2E_NextPicture/Right/{'First' if n == 2 else sizes[n].split('x')[0]}/{p.name}"), 9)
        for prog in stepping:
            screen.next_pictures(prog, lambda n, kind="", p=prog: (
                f"E2E_Own/NextPicture/24MP/Right/{'First/' if n == 2 else ''}{kind}{p.name}"), own.STEP_PHOTOS)
        for kind, progs in zooming.items():
            for prog in progs:
                zoom_step(prog, kind, PAST_DECODED_AFTER if kind == "PastDecoded" else 0)
    screen.write("viewer.json")


if __name__ == "__main__":
    screen.run(main)
