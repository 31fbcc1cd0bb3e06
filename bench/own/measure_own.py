#!/usr/bin/env python3
"""The viewer opening 24-megapixel photos given on its command line, timed from outside on a
real X server beside its peers in the same run, as bench/screen/measure_screen.py times the
albums (same tools, same rules: each program alone, in turns, round after round, medians).

  E2E_Own/FirstPicture/{Cold/,}{Sharp/,}NAME
      exec of `NAME PHOTO` to the photo's patch on screen; Cold: the photo's file dropped from
      the page cache just before; Sharp: until its pixels match, not only its means
  E2E_Own/NextPicture/24MP/{First/,}{Sharp/,}NAME
      a key a second in a folder of photos to the next photo's patch; First: the first press
      of a process
  E2E_Own/PuzzleOpen/24MP/prohlizec
      click on the puzzle button to the board of the photo
  E2E_Own/Memory/NAME@max_rss_mb
      the highest resident size while stepping through a folder of all the photos (sampled
      every 10 ms, and the kernel's peak at the end)

Both sides of a comparison open the same files in a window of the same size (the viewer's) on
the same display, and fit the photo to it. Writes own.json for bench/goals.py.

Usage: measure_own.py BIN_DIR TOOLS_DIR OUT_DIR PHOTOS_DIR   (SCREEN_ROUNDS, default 5)
PHOTOS_DIR holds photo-01.jpg, photo-02.jpg, ... (tools/mkmedia photos).
"""
import glob
import os
import shutil
import sys
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "screen"))
import measure_screen as screen  # noqa: E402  (reads BIN_DIR TOOLS_DIR OUT_DIR from argv)
from measure_screen import PH, PW, Program, count, end, log, problems, record, rss_mb, watch  # noqa: E402

PHOTOS = sys.argv[4]
PHOTO_SIZE = (6000, 4000)
STEP_PHOTOS = 6  # the folder stepped through for the next-picture times
# A photo counts as on screen once its patch matches in the means of 8x8 squares: a peer that
# paints a quick rough scaling first and a smooth one later shows the photo with the first.
# The time to the sharp rendering is kept beside it (Sharp/).
COARSE = 8


def photo_program(*args, **kwargs):
    prog = Program(*args, **kwargs)
    prog.coarse = COARSE
    return prog


def folder_of(name, photos):
    """A folder of links to the given photos, named as they are."""
    folder = os.path.join(screen.WORK, name)
    os.makedirs(folder)
    for photo in photos:
        os.symlink(photo, os.path.join(folder, os.path.basename(photo)))
    return folder


def evict(path):
    """Drops the file's pages from the page cache (this file only; nobody else's run is
    touched), so the next start reads it from disk."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)  # dirty pages stay cached
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


# One start of a photo varies by a fifth from the next here (the decode alone does); the
# median of two a round is steadier than of one.
FIRST_STARTS_PER_ROUND = 2


def first_picture(prog, photo):
    """Cold starts (the photo not cached), each with a warm one right after it."""
    for _ in range(FIRST_STARTS_PER_ROUND):
        for kind in ("Cold/", ""):
            if kind:
                evict(photo)
            pid, ms, sharp = screen.start_showing(prog)
            record(f"E2E_Own/FirstPicture/{kind}{prog.name}", ms)
            record(f"E2E_Own/FirstPicture/{kind}Sharp/{prog.name}", sharp)
            end(pid)
            screen.reap_strays()


def walk(prog, photos):
    """One fresh process steps through the whole folder, each press once the photo before it
    showed; a sampler reads the resident size every 10 ms, and the kernel's peak (VmHWM) at the
    end, two seconds after the last photo, closes any gap between samples. A walk that did not
    reach the last photo gives no figure."""
    pid, ms, _ = screen.start_showing(prog)
    if ms is None:
        end(pid)
        return
    peak, stop = [0.0], threading.Event()

    def sample():
        while not stop.wait(0.01):
            value = rss_mb(pid)
            if value is not None:
                peak[0] = max(peak[0], value)

    sampler = threading.Thread(target=sample)
    sampler.start()
    shown = 1
    try:
        time.sleep(1.0)
        if prog.prepare:
            screen.press(*prog.prepare)
            time.sleep(0.7)
        x, y, _, _ = screen.window_of(pid, prog.find)
        rect = f"{x + prog.patch[0]},{y + prog.patch[1]},{PW},{PH}"
        for number in range(2, photos + 1):
            _, ms, rest = watch(["--key", prog.next_key, "--rect", rect, "--painted", "--stable", "200",
                                 "--timeout", "15000"])
            if ms is None:
                log(f"{prog.name}: photo {number} of the walk did not show {rest}")
                break
            shown = number
        time.sleep(2.0)
    finally:
        stop.set()
        sampler.join()
    at_end, kernel_peak = rss_mb(pid), rss_mb(pid, "VmHWM")
    end(pid)
    screen.reap_strays()
    if shown == photos and at_end is not None:
        name = f"E2E_Own/Memory/{prog.name}"
        count(name, "max_rss_mb", max(peak[0], kernel_peak or 0.0))
        count(name, "rss_end_mb", at_end)
        log(f"{prog.name}: walked {photos} photos, resident at most {max(peak[0], kernel_peak or 0):.0f} MB, "
            f"{at_end:.0f} MB at the end")


def main():
    photos = sorted(glob.glob(os.path.join(PHOTOS, "photo-*.jpg")))
    if len(photos) < STEP_PHOTOS:
        raise SystemExit(f"own: no photos in {PHOTOS}")
    exe = os.path.join(screen.BIN, "prohlizec")
    photo = photos[0]
    step_dir = folder_of("step", photos[:STEP_PHOTOS])
    walk_dir = folder_of("walk", photos)
    peer_env = screen.peers_home()

    # Without arguments the viewer shows its demo album: a viewer that ignores its arguments
    # would be timed on that, so its own photo's patch must differ from the demo's.
    # The tree has the keyboard at start; Enter on the folder's node hands it to the picture list.
    demo = Program("prohlizec", [exe])
    viewer_file = photo_program("prohlizec", [exe, photo])
    viewer_step = photo_program("prohlizec", [exe, step_dir], "Down", prepare=("Return",))
    viewer_walk = photo_program("prohlizec", [exe, walk_dir], "Down", prepare=("Return",))
    viewer_ok = True
    log(f"learning the photos' patches ({len(photos)} photos in {PHOTOS})")
    screen.learn(demo, 1, screen.view_centre)
    w, h = demo.size
    try:
        screen.learn(viewer_file, 1, screen.view_centre)
        screen.learn(viewer_step, STEP_PHOTOS, screen.view_centre)
        if screen.same(viewer_file.refs[1], demo.refs[1]) or screen.same(viewer_step.refs[1], demo.refs[1]):
            raise RuntimeError("prohlizec shows its demo album, not the photos it was given")
    except RuntimeError as e:
        problems.append(str(e))
        viewer_ok = False
    screen.reap_strays()

    # The peers in a window of the viewer's size, fitting the photo to it.
    peers = []
    if shutil.which("feh"):
        peers.append(photo_program("feh", ["feh", "--geometry", f"{w}x{h}", "--scale-down", "--image-bg", "black", photo],
                             env=peer_env, wm_class="feh"))
    else:
        problems.append("feh is not installed")
    qimgv_step = qimgv_walk = None
    if shutil.which("qimgv"):
        geometry = ["-geometry", f"{w}x{h}"]
        qimgv_step = photo_program("qimgv", ["qimgv", *geometry, os.path.join(step_dir, os.path.basename(photo))],
                             "Right", peer_env)
        qimgv_walk = photo_program("qimgv", ["qimgv", *geometry, os.path.join(walk_dir, os.path.basename(photo))],
                             "Right", peer_env)
        peers.append(qimgv_step)
    else:
        problems.append("qimgv is not installed")
    for peer in list(peers):
        try:
            screen.learn(peer, STEP_PHOTOS if peer is qimgv_step else 1)
            if peer.size != (w, h):
                log(f"{peer.name}: window {peer.size[0]}x{peer.size[1]}, not the viewer's {w}x{h}")
        except RuntimeError as e:
            problems.append(str(e))
            peers.remove(peer)
        screen.reap_strays()
    feh = next((p for p in peers if p.name == "feh"), None)
    if qimgv_step not in peers:
        qimgv_step = qimgv_walk = None
    # The walks start on the first photo, as the stepping does, and watch the same patch.
    for walker, stepper in ((viewer_walk, viewer_step), (qimgv_walk, qimgv_step)):
        if walker and stepper:
            walker.refs, walker.patch = {1: stepper.refs[1]}, stepper.patch

    board = None
    if viewer_ok:
        try:
            board = screen.learn_board(viewer_file, PHOTO_SIZE)
        except RuntimeError as e:
            problems.append(str(e))

    for r in range(screen.ROUNDS):
        log(f"round {r + 1}/{screen.ROUNDS}")
        for prog in ([viewer_file] if viewer_ok else []) + ([feh] if feh else []):
            first_picture(prog, photo)
        for prog in ([viewer_step] if viewer_ok else []) + ([qimgv_step] if qimgv_step else []):
            screen.next_pictures(
                prog, lambda n, kind="": f"E2E_Own/NextPicture/24MP/{'First/' if n == 2 else ''}{kind}{prog.name}",
                STEP_PHOTOS)
        if board:
            screen.puzzle_open(viewer_file, board, "E2E_Own/PuzzleOpen/24MP/prohlizec")
        for prog in ([viewer_walk] if viewer_ok else []) + ([qimgv_walk] if qimgv_walk else []):
            walk(prog, len(photos))
    screen.write("own.json")


if __name__ == "__main__":
    try:
        main()
    finally:
        for pid in list(screen.started):
            end(pid)
        shutil.rmtree(screen.WORK, ignore_errors=True)
