#!/usr/bin/env python3
"""The viewer opening 24-megapixel photos given on its command line, timed from outside on a
real X server beside its peers in the same run, as bench/screen/measure_screen.py times the
albums (same tools, same rules: each program alone, in turns, round after round, medians).

  E2E_Own/FirstPicture/{Cold/,}{Sharp/,}NAME
      exec of `NAME PHOTO` to the photo's patch on screen; Cold: every cache of the kernel
      dropped just before (the program, its libraries and the photo read from disk; needs root,
      else unmeasured); Sharp: until its pixels match, not only its means
  E2E_Own/NextPicture/24MP/{First/,}{Sharp/,}NAME
      a key a second in a folder of photos to the next photo's patch; First: the first press
      of a process
  E2E_Own/KeyHeld/24MP/NAME
      the key held in a folder of photos, a press every 40 ms: for each of presses 5-40, from
      the press until the screen shows its photo or one further on
  E2E_Own/FolderFirstPicture/24MP/NAME
      exec of `NAME FOLDER` (20 photos) to the first photo's patch on screen
  E2E_Own/FolderFirstPicture/{20,10000}/prohlizec
      the same for folders of 20 and of 10,000 small pictures
  E2E_Own/PuzzleOpen/24MP/prohlizec
      click on the puzzle button to the board of the photo
  E2E_Own/Memory/NAME@max_rss_mb
      the highest resident size while stepping through a folder of all the photos (sampled
      every 10 ms, and the kernel's peak at the end)

Both sides of a comparison open the same files in a window of the same size (the viewer's) on
the same display, and fit the photo to it. Writes own.json for bench/goals.py.

Usage: measure_own.py BIN_DIR TOOLS_DIR OUT_DIR PHOTOS_DIR   (SCREEN_ROUNDS, default 5)
PHOTOS_DIR holds photo-01.jpg, photo-02.jpg, ... (tools/mkmedia photos). BENCH_FILTER chooses
scenarios as in measure_screen.py.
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


def drop_caches():
    """Every cache of the kernel dropped (after writing out what is dirty), so the next start
    reads the program, its libraries and the photo from disk. Only root may; False elsewhere."""
    os.sync()
    try:
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
        return True
    except OSError:
        return False


# One start of a photo varies by a fifth from the next here (the decode alone does); the
# median of two a round is steadier than of one.
STARTS_PER_ROUND = 2


def first_picture(prog, cold):
    """Warm starts, each after a cold one when cold: every cache dropped just before."""
    for _ in range(STARTS_PER_ROUND):
        for kind in ("Cold/", "") if cold else ("",):
            if kind:
                drop_caches()
            pid, ms, sharp = screen.start_showing(prog)
            record(f"E2E_Own/FirstPicture/{kind}{prog.name}", ms)
            record(f"E2E_Own/FirstPicture/{kind}Sharp/{prog.name}", sharp)
            end(pid)
            screen.reap_strays()


def folder_first_picture(prog, name):
    """Warm starts: the first of a round untimed, since the cold starts before it dropped the
    caches (the program's libraries, the folder's files)."""
    for timed in [False] + [True] * STARTS_PER_ROUND:
        pid, ms, _ = screen.start_showing(prog)
        if timed:
            record(name, ms)
        end(pid)
        screen.reap_strays()


# A key held as a user's repeats: a press every 40 ms, 40 of them; the first four, while the
# repetition sets in, are left out.
HELD_PRESSES, HELD_EVERY_MS, HELD_FROM = 40, 40, 5
HELD_TIMEOUT_MS = 5000


def held_latencies(presses, shown):
    """For each press k (from 1), the time from it until the screen showed the photo it brings
    or one further on: {k: ms}. shown: {j: ms}, when the photo press j brings first showed.
    A press the screen never caught up with gets the time until the watch gave up, a floor."""
    last = max(presses.values())
    latencies = {}
    for k, at in presses.items():
        later = [t for j, t in shown.items() if j >= k]
        latencies[k] = (min(later) if later else last + HELD_TIMEOUT_MS) - at
    return latencies


def key_held(prog):
    """One fresh process on the first photo rests, then the key is held: see held_latencies."""
    pid, ms, _ = screen.start_showing(prog)
    if ms is None:
        end(pid)
        return
    time.sleep(1.0)
    if prog.prepare:
        screen.press(*prog.prepare)
        time.sleep(0.7)
    x, y, _, _ = screen.window_of(pid, prog.find)
    refs = ",".join(prog.refs[n] for n in range(1, HELD_PRESSES + 2))
    _, _, rest = watch(["--key", prog.next_key, "--presses", str(HELD_PRESSES), "--every", str(HELD_EVERY_MS),
                        "--rect", f"{x + prog.patch[0]},{y + prog.patch[1]},{PW},{PH}", "--sequence", refs,
                        "--coarse", str(prog.coarse), "--outliers", str(screen.COARSE_OUTLIERS),
                        "--timeout", str(HELD_TIMEOUT_MS)], timeout=60)
    end(pid)
    screen.reap_strays()
    presses, shown = {}, {}
    for line in rest:
        key, _, value = line.partition(" ")
        if key in ("press", "shown"):
            number, at = value.split()
            (presses if key == "press" else shown)[int(number)] = float(at)
    if len(presses) != HELD_PRESSES:
        log(f"{prog.name}: the key was not held {rest[-3:]}")
        return
    latencies = held_latencies(presses, shown)
    for k in range(HELD_FROM, HELD_PRESSES + 1):
        record(f"E2E_Own/KeyHeld/24MP/{prog.name}", latencies[k])
    log(f"{prog.name}: key held, {len(shown)} of {HELD_PRESSES} photos shown, the last "
        f"{'after ' + str(round(shown[HELD_PRESSES] - presses[HELD_PRESSES])) + ' ms' if HELD_PRESSES in shown else 'never'}")


# The photos repeat their scenes every 14 (seven scenes in two palettes), which look alike at
# the watched patch; closer ones must differ. A program that jumped further at once would be
# taken to show a photo before the one it shows: its times would come out longer, never shorter.
HELD_APART = 14


def learn_held(prog, patch_at=None):
    """learn() for the held key: every photo told apart from those less than HELD_APART from it,
    not only from its neighbours, since the watch looks for any photo ahead."""
    pictures = HELD_PRESSES + 1
    screen.learn(prog, pictures, patch_at)
    for i in range(1, pictures + 1):
        for j in range(i + 2, min(i + HELD_APART, pictures + 1)):
            if screen.same(prog.refs[i], prog.refs[j], coarse=prog.coarse):
                raise RuntimeError(f"{prog.name}: photo {j} looks like photo {i}")


def small_pictures(name, count):
    """A folder of `count` small pictures (320x240 JPEGs of our album pictures, ten kinds by
    turns, each a file of its own), the same first picture in every such folder."""
    kinds = os.path.join(screen.WORK, "small-kinds")
    if not os.path.isdir(kinds):
        os.makedirs(kinds)
        sources = sorted(glob.glob(os.path.join(screen.BIN, "Blondyny", "*.jpm")))[:10]
        for i, src in enumerate(sources):
            screen.convert(src, os.path.join(kinds, f"{i}.jpg"), "320x240")
    made = sorted(os.listdir(kinds))
    folder = os.path.join(screen.WORK, name)
    os.makedirs(folder)
    for i in range(count):
        shutil.copyfile(os.path.join(kinds, made[i % len(made)]), os.path.join(folder, f"small-{i + 1:05d}.jpg"))
    return folder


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


FOLDER_PHOTOS = 20  # the folder given at start
SMALL_MANY = 10000   # pictures of the big folder of small pictures, against FOLDER_PHOTOS


def main():
    photos = sorted(glob.glob(os.path.join(PHOTOS, "photo-*.jpg")))
    if len(photos) < max(STEP_PHOTOS, FOLDER_PHOTOS, HELD_PRESSES + 1):
        raise SystemExit(f"own: too few photos in {PHOTOS}")
    # Each scenario runs with every program its goals compare, when a figure of it is chosen.
    chosen = screen.chosen
    firsts = chosen("E2E_Own/FirstPicture", *(f"{kind}{sharp}{name}" for kind in ("", "Cold/")
                                               for sharp in ("", "Sharp/") for name in ("prohlizec", "feh")))
    steps = chosen("E2E_Own/NextPicture/24MP", *(f"{kind}{name}" for kind in ("", "First/", "Sharp/")
                                                  for name in ("prohlizec", "qimgv")))
    held = chosen("E2E_Own/KeyHeld/24MP", "prohlizec", "qimgv")
    folder = chosen("E2E_Own/FolderFirstPicture", "24MP/prohlizec", "24MP/qimgv")
    small = chosen("E2E_Own/FolderFirstPicture", f"{FOLDER_PHOTOS}/prohlizec", f"{SMALL_MANY}/prohlizec")
    puzzle = chosen("E2E_Own/PuzzleOpen/24MP", "prohlizec")
    memory = chosen("E2E_Own/Memory", "prohlizec", "qimgv")
    if not (firsts or steps or held or folder or small or puzzle or memory):
        screen.write("own.json")
        return
    cold = firsts and drop_caches()
    if firsts and not cold:
        problems.append("the kernel's caches cannot be dropped here (root only): the cold starts are unmeasured")
    exe = os.path.join(screen.BIN, "prohlizec")
    photo = photos[0]
    step_dir = folder_of("step", photos[:STEP_PHOTOS])
    walk_dir = folder_of("walk", photos)
    folder_dir = folder_of("folder", photos[:FOLDER_PHOTOS])
    peer_env = screen.peers_home()

    # Without arguments the viewer shows its demo album: a viewer that ignores its arguments
    # would be timed on that, so its own photo's patch must differ from the demo's.
    # Pictures opened give the picture list the keyboard at once (Enter there would open the
    # promotional screen).
    demo = Program("prohlizec", [exe])
    viewer_file = photo_program("prohlizec", [exe, photo])
    viewer_step = photo_program("prohlizec", [exe, step_dir], "Down")
    viewer_walk = photo_program("prohlizec", [exe, walk_dir], "Down")
    viewer_folder = photo_program("prohlizec", [exe, folder_dir])
    smalls = {}
    if small:
        for count in (FOLDER_PHOTOS, SMALL_MANY):
            smalls[count] = Program("prohlizec", [exe, small_pictures(f"small-{count}", count)])
    log(f"learning the photos' patches ({len(photos)} photos in {PHOTOS})")
    screen.learn(demo, 1, screen.view_centre)
    w, h = demo.size
    # The peers in a window of the viewer's size, fitting the photo to it.
    feh = qimgv_step = qimgv_walk = qimgv_folder = None
    if firsts and shutil.which("feh"):
        feh = photo_program("feh", ["feh", "--geometry", f"{w}x{h}", "--scale-down", "--image-bg", "black", photo],
                            env=peer_env, wm_class="feh")
    elif firsts:
        problems.append("feh is not installed")
    if (steps or held or folder or memory) and shutil.which("qimgv"):
        geometry = ["-geometry", f"{w}x{h}"]
        qimgv = lambda *args: photo_program("qimgv", ["qimgv", *geometry, *args], "Right", peer_env)
        qimgv_step = qimgv(os.path.join(step_dir, os.path.basename(photo)))
        qimgv_walk = qimgv(os.path.join(walk_dir, os.path.basename(photo)))
        # Given a folder it opens a view of thumbnails, not a photo: it is given the folder's
        # first photo, and lists the folder around it as the viewer does.
        qimgv_folder = qimgv(os.path.join(folder_dir, os.path.basename(photo)))
    elif steps or held or folder or memory:
        problems.append("qimgv is not installed")

    centre = screen.view_centre
    walker = (lambda p, at=None: learn_held(p, at)) if held else (lambda p, at=None: screen.learn(p, 1, at))
    learning = [  # (program, how its patches are learned, where the viewer's patch is)
        (viewer_file, lambda p, at: screen.learn(p, 1, at), centre),
        (viewer_step if steps else None, lambda p, at: screen.learn(p, STEP_PHOTOS, at), centre),
        (viewer_walk if held or memory else None, walker, centre),
        (viewer_folder if folder else None, lambda p, at: screen.learn(p, 1, at), centre),
        *((prog, lambda p, at: screen.learn(p, 1, at), centre) for prog in smalls.values()),
        (feh, lambda p, at: screen.learn(p, 1), None),
        (qimgv_step if steps else None, lambda p, at: screen.learn(p, STEP_PHOTOS), None),
        (qimgv_walk if held or memory else None, walker, None),
        (qimgv_folder if folder else None, lambda p, at: screen.learn(p, 1), None),
    ]
    for prog, how, at in learning:
        if not prog:
            continue
        try:
            how(prog, at)
            if prog.name == "prohlizec" and screen.same(prog.refs[1], demo.refs[1]):
                raise RuntimeError("prohlizec shows its demo album, not the pictures it was given")
            if prog.size != (w, h):
                log(f"{prog.name}: window {prog.size[0]}x{prog.size[1]}, not the viewer's {w}x{h}")
        except RuntimeError as e:
            problems.append(str(e))
            prog.refs = {}
        screen.reap_strays()
    if viewer_folder.refs and viewer_file.refs and \
            not screen.same(viewer_folder.refs[1], viewer_file.refs[1], coarse=COARSE):
        problems.append("prohlizec FOLDER does not show the folder's first photo")
        viewer_folder.refs = {}
    learned = lambda prog: [prog] if prog and prog.refs else []
    smalls = {count: prog for count, prog in smalls.items() if prog.refs}
    if len(smalls) < 2:
        smalls = {}

    board = None
    if puzzle and viewer_file.refs:
        try:
            board = screen.learn_board(viewer_file, PHOTO_SIZE)
        except RuntimeError as e:
            problems.append(str(e))

    for r in range(screen.ROUNDS):
        log(f"round {r + 1}/{screen.ROUNDS}")
        if firsts:
            for prog in learned(viewer_file) + learned(feh):
                first_picture(prog, cold)
        if folder:
            for prog in learned(viewer_folder) + learned(qimgv_folder):
                folder_first_picture(prog, f"E2E_Own/FolderFirstPicture/24MP/{prog.name}")
        for count, prog in smalls.items():
            folder_first_picture(prog, f"E2E_Own/FolderFirstPicture/{count}/prohlizec")
        if steps:
            for prog in learned(viewer_step) + learned(qimgv_step):
                screen.next_pictures(
                    prog, lambda n, kind="": f"E2E_Own/NextPicture/24MP/{'First/' if n == 2 else ''}{kind}{prog.name}",
                    STEP_PHOTOS)
        if held:
            for prog in learned(viewer_walk) + learned(qimgv_walk):
                key_held(prog)
        if board:
            screen.puzzle_open(viewer_file, board, "E2E_Own/PuzzleOpen/24MP/prohlizec")
        if memory:
            for prog in learned(viewer_walk) + learned(qimgv_walk):
                walk(prog, len(photos))
    screen.write("own.json")


if __name__ == "__main__":
    screen.run(main)
