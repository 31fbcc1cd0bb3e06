#!/usr/bin/env python3
"""What a user sees, timed from outside on a real X server, the viewer beside its peers.

Runs inside tests/e2e/xvfb-run.sh (DISPLAY set, a window manager running). Every time is read
by bench/pixelwatch from the screen's pixels: from a program's exec, a key press or a click
until a known patch of a picture shows. Each program runs alone, the programs take turns round
by round, and every figure is the median of the rounds. Writes screen.json (Google Benchmark's
shape) for bench/goals.py; a peer that is not installed or cannot be driven is left out, and
its goals read "unmeasured".

Usage: measure_screen.py BIN_DIR TOOLS_DIR OUT_DIR   (SCREEN_ROUNDS, default 5)
BENCH_FILTER (a regular expression) runs only the scenarios with a figure whose name it matches,
each with every program its goals compare.
"""
import ctypes
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tarfile
import tempfile
import time

BIN, TOOLS, OUT = sys.argv[1], sys.argv[2], sys.argv[3]
ROUNDS = int(os.environ.get("SCREEN_ROUNDS", "5"))
FILTER = re.compile(os.environ.get("BENCH_FILTER") or ".")
WATCH = os.path.join(TOOLS, "pixelwatch")
# The watched patch: a band across the centre of the picture, wide enough that a calm stretch of
# sky still carries some detail, small enough to read every millisecond.
PW, PH = 160, 32
WORK = tempfile.mkdtemp(prefix="prohlizec-screen-")
# Programs started by pixelwatch outlive it; as their subreaper this script can wait for them.
ctypes.CDLL(None).prctl(36, 1)  # PR_SET_CHILD_SUBREAPER

started = set()  # programs started and not yet ended, by pid
results = {}    # name -> list of values
counters = {}   # name -> {counter: list of values}
problems = []   # why a peer's figures are missing


def log(msg):
    print(f"screen: {msg}", file=sys.stderr, flush=True)


def chosen(kind, *programs):
    """Whether BENCH_FILTER chose the figures kind/program of any of the programs."""
    return any(FILTER.search(f"{kind}/{p}") for p in programs)


def runtime_dir():
    """A private runtime folder for each copy: single-instance guards never meet."""
    return tempfile.mkdtemp(prefix="rt-", dir=WORK)


class Program:
    """One peer: how to start it on the first bench picture and how to step to the next."""

    made = 0  # programs made so far: each keeps its references under a name of its own

    def __init__(self, name, argv, next_key=None, env=None, prepare=(), wm_class=None):
        self.name, self.argv, self.next_key, self.env = name, argv, next_key, env or {}
        Program.made += 1
        self.tag = f"{name}{Program.made}"
        # A program that does not name its process on its window is found by its class.
        self.find = ["--class", wm_class] if wm_class else []
        self.prepare = prepare  # keys that give the picture list the keyboard, untimed
        self.refs = {}  # picture number -> reference patch file
        self.patch = None  # (x, y) of the watched patch in the window's client area
        self.size = None  # (w, h) of the window's client area, once learned
        # >1: a picture counts as shown once its patch matches the reference in the means of
        # coarse x coarse squares (a rough first rendering counts), and its figures get a
        # Sharp/ twin: until the pixels match too.
        self.coarse = 1


def env_for(prog):
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime_dir(), **prog.env)
    env.pop("PROHLIZEC_E2E", None)  # the program's own reports play no part here
    return env


def watch(args, env=None, timeout=30):
    """Runs pixelwatch; returns (pid, ms, other output lines). ms is None on a timeout."""
    try:
        p = subprocess.run([WATCH, *args], capture_output=True, text=True, env=env, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, None, []
    pid = ms = None
    rest = []
    for line in p.stdout.splitlines():
        key, _, value = line.partition(" ")
        if key == "pid":
            pid = int(value)
            started.add(pid)
        elif key == "ms":
            ms = float(value)
        else:
            rest.append(line)
    if p.returncode not in (0, 1):
        rest.append(p.stderr.strip())
    return pid, ms, rest


def end(pid):
    """Ends a program this script started, by its process group, and reaps it."""
    if not pid:
        return
    started.discard(pid)
    for sig, wait in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 3.0)):
        try:
            os.killpg(pid, sig)
        except ProcessLookupError:
            pass
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            try:
                done, _ = os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                return
            if done:
                return
            time.sleep(0.02)


def reap_strays():
    """Helpers a peer forked into its group and left behind end with the group; reap them."""
    while True:
        try:
            done, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if not done:
            return


def rss_mb(pid, field="VmRSS"):
    """Resident memory now (VmRSS) or at its peak so far (VmHWM), in MB; None once it is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


# What a coarse match allows: a few squares off (a pointer, a caret), and in the pixel match
# that follows it as many pixels.
COARSE_OUTLIERS = 0.05


def match_args(prog, number):
    args = ["--match", prog.refs[number]]
    return args + (["--coarse", str(prog.coarse), "--outliers", str(COARSE_OUTLIERS)] if prog.coarse > 1 else [])


def patch_args(prog, number):
    return [*prog.find, "--rect", f"{prog.patch[0]},{prog.patch[1]},{PW},{PH}", *match_args(prog, number)]


def sharp_ms(rest):
    """The time to the sharp rendering, from the lines watch() left (coarse matches only)."""
    for line in rest:
        key, _, value = line.partition(" ")
        if key == "sharp":
            return float(value)
    return None


def start_showing(prog, number=1):
    """Starts the program and waits until its first picture shows; returns (pid, ms, ms until
    it is sharp or None)."""
    pid, ms, rest = watch(["--spawn", *patch_args(prog, number), "--", *prog.argv], env=env_for(prog))
    if ms is None:
        log(f"{prog.name}: the first picture did not show {rest}")
    return pid, ms, sharp_ms(rest)


def record(name, value):
    if value is not None:
        results.setdefault(name, []).append(value)


def count(name, counter, value):
    if value is not None:
        counters.setdefault(name, {}).setdefault(counter, []).append(value)


# --- the pictures -------------------------------------------------------------------------

def convert(src, dst, size=None):
    args = ["convert", src]
    if size:
        args += ["-resize", f"{size}!"]
    subprocess.run(args + ["-quality", "92", dst], check=True)


def make_album():
    """Nine pictures of our own media: the usual first picture, then 800x600 and 1600x1200 by
    turns, no two neighbours alike. The viewer reads them as its first album (.jpm beside a copy
    of the executable), the peers as .jpg files of one folder: the same pixels for all."""
    b = lambda n: os.path.join(BIN, "Blondyny", f"Blondyna{n:02d}.jpm")
    d = lambda n: os.path.join(BIN, "Brunety", f"Bruneta{n:02d}.jpm")
    plan = [(b(1), None), (b(2), None), (b(9), None), (d(7), None), (d(6), None),
            (d(1), "800x600"), (b(1), "1600x1200"), (b(9), "800x600"), (d(1), "1600x1200")]
    sizes = {}
    prog = os.path.join(WORK, "prohlizec")
    album = os.path.join(WORK, "album")
    os.makedirs(os.path.join(prog, "Blondyny"))
    os.makedirs(album)
    for i, (src, size) in enumerate(plan, 1):
        jpg = os.path.join(album, f"{i:02d}.jpg")
        convert(src, jpg, size)
        shutil.copy(jpg, os.path.join(prog, "Blondyny", f"Blondyna{i:02d}.jpm"))
        w, h = subprocess.run(["identify", "-format", "%w %h", jpg], capture_output=True, text=True,
                              check=True).stdout.split()
        sizes[i] = f"{w}x{h}"
    # The program finds its albums and skins beside its own executable, so it is copied.
    shutil.copy(os.path.join(BIN, "prohlizec"), prog)
    for name in ("data", "Brunety"):
        os.symlink(os.path.join(BIN, name), os.path.join(prog, name))
    return os.path.join(prog, "prohlizec"), album, sizes


def make_tiny_album():
    """The viewer again, its first album of nine 8x8 pictures: what it holds at rest when its
    pictures take next to nothing."""
    prog = os.path.join(WORK, "prohlizec-tiny")
    os.makedirs(os.path.join(prog, "Blondyny"))
    tiny = os.path.join(WORK, "tiny.jpg")
    subprocess.run(["convert", "-size", "8x8", "xc:rgb(120,90,60)", "-quality", "92", tiny], check=True)
    for i in range(1, 10):
        shutil.copy(tiny, os.path.join(prog, "Blondyny", f"Blondyna{i:02d}.jpm"))
    shutil.copy(os.path.join(BIN, "prohlizec"), prog)
    for name in ("data", "Brunety"):
        os.symlink(os.path.join(BIN, name), os.path.join(prog, name))
    return os.path.join(prog, "prohlizec")


def memory_without_pictures(prog):
    """Resident memory of the viewer on the tiny album two seconds after its first picture."""
    pid, ms, _ = watch(["--spawn", "--strip", "--painted", "--", *prog.argv], env=env_for(prog))
    if ms is not None:
        time.sleep(0.5 + 2.0)  # the tree's delay, then the same rest as the others
        count(f"E2E_Memory/{prog.name}", "rss_mb", rss_mb(pid))
    end(pid)
    reap_strays()


def peers_home():
    """The peers' settings, in a home of their own kept from round to round."""
    home = os.path.join(WORK, "home")
    os.makedirs(home, exist_ok=True)
    return {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"), "XDG_CACHE_HOME": os.path.join(home, ".cache")}


# --- references -----------------------------------------------------------------------------

def capture(name, rect, path_stem):
    """The patch the screen shows now at rect (x, y, w, h), kept as a reference."""
    path = os.path.join(WORK, f"{path_stem}.ppm")
    _, _, rest = watch(["--rect", ",".join(map(str, rect)), "--capture", path])
    if not os.path.exists(path):
        raise RuntimeError(f"{name}: no reference {path_stem}: {rest}")
    return path


def same(a, b, outliers=0.02, coarse=1):
    if coarse > 1:
        outliers = max(outliers, COARSE_OUTLIERS)
    return subprocess.run([WATCH, "--compare", a, b, "16", str(outliers), str(coarse)]).returncode == 0


# Every game cuts its pieces anew, at random: the thin cut lines on the assembled picture differ
# from game to game (about a tenth of the board's patch), the picture under them does not.
BOARD_OUTLIERS = 0.25


def window_of(pid, find=()):
    """The client area (x, y, w, h) of the program's window, once it shows."""
    for _ in range(100):
        _, _, rest = watch(["--pid", str(pid), *find, "--center", "8,8", "--capture", os.devnull])
        for line in rest:
            if line.startswith("window "):
                return tuple(int(v) for v in line.split()[1:])
        time.sleep(0.2)
    raise RuntimeError(f"no window of process {pid}")


def press(*keys):
    subprocess.run(["xdotool", "key", *keys], check=True)
    time.sleep(0.3)


def settled(name, rect, stem, limit=30.0):
    """The patch at rect once it shows a picture (not one colour) and holds still for half a
    second; waits for that rather than for a fixed time, so a loaded machine only slows it."""
    deadline = time.monotonic() + limit
    rect_arg = ",".join(map(str, rect))
    while time.monotonic() < deadline:
        _, ms, _ = watch(["--rect", rect_arg, "--painted", "--stable", "500", "--timeout", "1000"])
        path = os.path.join(WORK, f"{stem}.ppm")
        if os.path.exists(path):
            os.remove(path)
        watch(["--rect", rect_arg, "--capture", path])
        if os.path.exists(path):
            time.sleep(0.5)
            again = os.path.join(WORK, f"{stem}-again.ppm")
            watch(["--rect", rect_arg, "--capture", again])
            if os.path.exists(again) and same(path, again):
                return path
        time.sleep(0.2)
    raise RuntimeError(f"{name}: the patch {stem} did not settle")


def view_box(w, h):
    """The size of the viewer's picture view in a w x h window: the window less the left panel
    (185) and the splitter (3), the title panel (33) and the status panel (32), and the sizing
    frame (4) all round. Pictures are fitted to it."""
    return w - 8 - 188, h - 8 - 65


def view_centre(w, h):
    """The centre of the viewer's picture view in a w x h window."""
    box_w, box_h = view_box(w, h)
    return 4 + 188 + box_w // 2, 4 + 33 + box_h // 2


def learn(prog, pictures, patch_at=None):
    """An untimed run: starts the program, finds its window and, picture by picture, keeps the
    patch at the centre of the shown picture as that picture's reference. A patch that does not
    tell a picture from the one before it stops the run: it would time nothing."""
    pid, _, rest = watch(["--spawn", *prog.find, "--strip", "--painted", "--", *prog.argv], env=env_for(prog))
    if not pid:
        raise RuntimeError(f"{prog.name} did not start: {rest}")
    try:
        x, y, w, h = window_of(pid, prog.find)
        prog.size = (w, h)
        cx, cy = patch_at(w, h) if patch_at else (w // 2, h // 2)
        prog.patch = (cx - PW // 2, cy - PH // 2)
        rect = (x + prog.patch[0], y + prog.patch[1], PW, PH)
        prog.refs[1] = settled(prog.name, rect, f"{prog.tag}-1")
        if pictures > 1 and prog.prepare:
            time.sleep(1.0)
            press(*prog.prepare)
        for number in range(2, pictures + 1):
            watch(["--key", prog.next_key, "--rect", ",".join(map(str, rect)), "--painted", "--timeout", "10000"])
            prog.refs[number] = settled(prog.name, rect, f"{prog.tag}-{number}")
            if same(prog.refs[number], prog.refs[number - 1], coarse=prog.coarse):
                raise RuntimeError(f"{prog.name}: picture {number} looks like picture {number - 1}")
    finally:
        end(pid)


def learn_board(viewer, picture_size=(1024, 768)):
    """The viewer's board as the puzzle button opens it on its first picture (of picture_size):
    the patch at the board's centre, which must differ from what the browser showed there
    before the click. Returns (click point, board rect, reference)."""
    pid, ms, _ = start_showing(viewer)
    try:
        if ms is None:
            raise RuntimeError("prohlizec: no first picture")
        time.sleep(1.0)
        x, y, w, h = window_of(pid)
        # The puzzle button, 35x32 at (172, 1) on the title panel, inside the sizing frame.
        click = (x + 4 + 172 + 17, y + 4 + 1 + 16)
        # The 800x600 game layout centred on the screen; its board is 590x577 at (190, 13) and
        # shows the picture scaled to fit (1024x768 to 590x442), centred. The patch straddles
        # the top edge of that picture: the board's own ground above, the picture below, so it
        # tells the board from the browser behind it and from a bare board.
        screen_w, screen_h = map(int, subprocess.run(
            ["xdotool", "getdisplaygeometry"], capture_output=True, text=True, check=True).stdout.split())
        pw, ph = picture_size
        scale = min(590 / pw, 577 / ph, 1.0)
        cx = (screen_w - 800) // 2 + 190 + 590 // 2
        top = (screen_h - 600) // 2 + 13 + (577 - int(ph * scale)) // 2
        rect = (cx - PW // 2, top - PH // 2, PW, PH)
        before = capture("prohlizec", rect, "browser-at-board")
        watch(["--click", f"{click[0]},{click[1]}", "--rect", ",".join(map(str, rect)), "--painted",
               "--outliers", str(BOARD_OUTLIERS), "--stable", "300", "--timeout", "20000"])
        board = settled("prohlizec", rect, "board")
        if same(board, before, 0.4):
            raise RuntimeError("prohlizec: the board's patch looks like the browser's")
        return click, rect, board
    finally:
        end(pid)


# --- scenarios -------------------------------------------------------------------------------

def start_measures(prog, painted=True, memory=True):
    """Start-up: to the window's first paint, and (another process) to the first picture, then
    the resident memory once the program rests."""
    if painted:
        pid, ms, _ = watch(["--spawn", *prog.find, "--strip", "--painted", "--", *prog.argv], env=env_for(prog))
        record(f"E2E_WindowPainted/{prog.name}", ms)
        end(pid)
    pid, ms, _ = start_showing(prog)
    record(f"E2E_PictureShown/{prog.name}", ms)
    if ms is not None and memory:
        time.sleep(2.0)
        count(f"E2E_Memory/{prog.name}", "rss_mb", rss_mb(pid))
    end(pid)
    reap_strays()


def next_pictures(prog, name_of, pictures):
    """One fresh process: the first picture, a rest, then one press a second to the last;
    name_of(number, kind="") names the figure of each press (kind "Sharp/": until it is sharp),
    so the first press of the process can be kept apart from the later ones."""
    pid, ms, _ = start_showing(prog)
    if ms is None:
        end(pid)
        return
    time.sleep(1.0)
    if prog.prepare:
        press(*prog.prepare)
        time.sleep(0.7)
    x, y, _, _ = window_of(pid, prog.find)
    for number in range(2, pictures + 1):
        pressed = time.monotonic()
        rect = f"{x + prog.patch[0]},{y + prog.patch[1]},{PW},{PH}"
        _, ms, rest = watch(["--key", prog.next_key, "--rect", rect, *match_args(prog, number),
                             "--timeout", "10000"])
        if ms is None:
            log(f"{prog.name}: picture {number} did not show {rest}")
            break
        record(name_of(number), ms)
        if prog.coarse > 1:
            record(name_of(number, "Sharp/"), sharp_ms(rest))
        time.sleep(max(0.0, 1.0 - (time.monotonic() - pressed)))
    end(pid)
    reap_strays()


def puzzle_open(viewer, board, name="E2E_PuzzleOpen/prohlizec"):
    click, rect, ref = board
    pid, ms, _ = start_showing(viewer)
    if ms is not None:
        time.sleep(1.0)
        _, ms, rest = watch(["--click", f"{click[0]},{click[1]}", "--rect", ",".join(map(str, rect)),
                             "--match", ref, "--outliers", str(BOARD_OUTLIERS), "--timeout", "10000"])
        if ms is None:
            log(f"prohlizec: the board did not show {rest}")
        record(name, ms)
    end(pid)


class FullScreenFloor:
    """The least a Qt program does to answer a click with a full-screen window showing the
    picture on the game's board (bench/startup/fullscreen_floor.cpp): a window manager maps and
    fills the screen, and the picture is scaled and painted. The viewer's puzzle opening does
    that and builds its board besides."""

    def __init__(self, picture, board_rect):
        self.prog = Program("floor", [os.path.join(TOOLS, "bench_fullscreen_floor"), picture])
        self.rect = board_rect
        self.ref = None
        try:
            self.ref = self.open(learn=True)
        except RuntimeError as e:
            problems.append(f"floor: {e}")

    def open(self, learn=False):
        pid, ms, rest = watch(["--spawn", "--strip", "--painted", "--", *self.prog.argv], env=env_for(self.prog))
        try:
            if ms is None:
                raise RuntimeError(f"its window did not show {rest}")
            time.sleep(1.0)
            x, y, w, h = window_of(pid)
            click = f"{x + w // 2},{y + h // 2}"
            rect = ",".join(map(str, self.rect))
            if learn:
                before = capture("floor", self.rect, "floor-before")
                watch(["--click", click, "--rect", rect, "--painted", "--stable", "300", "--timeout", "20000"])
                ref = settled("floor", self.rect, "floor-board")
                if same(ref, before, 0.4):
                    raise RuntimeError("its board's patch looks like its launcher")
                return ref
            _, ms, rest = watch(["--click", click, "--rect", rect, "--match", self.ref, "--timeout", "10000"])
            if ms is None:
                log(f"floor: the board did not show {rest}")
            return ms
        finally:
            end(pid)
            reap_strays()


class Palapeli:
    """The peer's open of an already generated 48-piece puzzle of our own first picture: it
    builds the puzzle from a description in its collection folder on its first start (its list
    then shows "Bench (48 pieces)"); each measured round starts it afresh, selects the puzzle in
    its collection view and times the Return key until the puzzle table shows the pieces where
    its first open put them (it saves their places)."""

    PIECES = 48

    ITEM = (150, 133)     # the first entry of the collection list, in the window
    TABLE = (150, 373)    # a patch of the puzzle table clear of the message box it shows

    def __init__(self, picture, peer_env):
        self.exe = shutil.which("palapeli") or ("/usr/games/palapeli" if os.path.exists("/usr/games/palapeli") else None)
        self.ref = None
        if not self.exe:
            problems.append("palapeli is not installed")
            return
        share = os.path.join(WORK, "share")
        collection = os.path.join(share, "palapeli", "collection")
        os.makedirs(collection)
        convert(picture, os.path.join(collection, "bench.jpg"))
        with open(os.path.join(collection, "bench.desktop"), "w") as f:
            f.write(PALAPELI_PUZZLE)
        config = peer_env["XDG_CONFIG_HOME"]
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "palapeli-collectionrc"), "w") as f:
            f.write("[Palapeli Collection]\ndummy=\n\n[Palapeli Collection][bench]\n"
                    "Location=palapeli:///collection/bench.puzzle\n")
        self.prog = Program("palapeli", [self.exe], env=dict(
            peer_env, XDG_DATA_DIRS=f"{share}:{os.environ.get('XDG_DATA_DIRS', '/usr/local/share:/usr/share')}"))
        try:
            self.ref = self.open(learn=True)
            self.check_pieces(os.path.join(peer_env["XDG_DATA_HOME"], "palapeli", "collection", "bench.puzzle"))
        except RuntimeError as e:
            self.ref = None
            problems.append(f"palapeli: {e}")

    def check_pieces(self, puzzle):
        """The puzzle it built has as many pieces as ours: the count its list shows comes from
        this file, an archive holding one place per piece."""
        try:
            with tarfile.open(puzzle) as archive:
                text = archive.extractfile("pala.desktop").read().decode()
        except (OSError, KeyError, tarfile.TarError) as e:
            raise RuntimeError(f"no puzzle built: {e}")
        places = re.search(r"^\[PieceOffsets\]\n(.*?)(^\[|\Z)", text, re.M | re.S)
        pieces = len(re.findall(r"^\d+=", places.group(1), re.M)) if places else 0
        if pieces != self.PIECES:
            raise RuntimeError(f"its puzzle has {pieces} pieces, not {self.PIECES}")

    def open(self, learn=False):
        """One start; returns the time from Return to the pieces (or, learning, the reference)."""
        pid, ms, rest = watch(["--spawn", "--strip", "--painted", "--timeout", "60000", "--", *self.prog.argv],
                              env=env_for(self.prog), timeout=90)
        try:
            if ms is None:
                raise RuntimeError(f"its window did not show {rest}")
            # Its first start builds the collection's puzzles: wait until the list rests.
            time.sleep(20.0 if learn else 3.0)
            x, y, _, _ = window_of(pid)
            subprocess.run(["xdotool", "mousemove", str(x + self.ITEM[0]), str(y + self.ITEM[1]), "click", "1"],
                           check=True)
            time.sleep(0.7)
            rect = (x + self.TABLE[0], y + self.TABLE[1], PW, PH)
            if learn:
                before = capture("palapeli", rect, "palapeli-list")
                press("Return")
                time.sleep(20.0)
                ref = capture("palapeli", rect, "palapeli-table")
                if same(ref, before):
                    raise RuntimeError("the puzzle table's patch looks like the collection list")
                return ref
            _, ms, rest = watch(["--key", "Return", "--rect", ",".join(map(str, rect)), "--match", self.ref,
                                 "--timeout", "30000"], timeout=40)
            if ms is None:
                log(f"palapeli: the pieces did not show {rest}")
            return ms
        finally:
            end(pid)
            reap_strays()


# As many pieces as our game's 8x6. The peer cuts no 8x6 of a 4:3 picture: its default cutter
# makes 7x6 or 9x6 (42 or 54); its classic jigsaw cutter, whose pieces are half as wide as tall,
# makes 12x4 = 48 when asked for 50.
PALAPELI_PUZZLE = """[Desktop Entry]
Name=Bench
Comment=
Type=X-Palapeli-Puzzle
X-KDE-PluginInfo-Author=bench

[Job]
Image=bench.jpg
Slicer=palapeli_jigsawslicer
PieceCount=50
"""


def main():
    peer_names = ("qimgv", "feh")
    # Each scenario runs with every program its goals compare, when a figure of it is chosen.
    starts = chosen("E2E_WindowPainted", "prohlizec", "minimal", *peer_names) or \
        chosen("E2E_PictureShown", "prohlizec", "minimal", *peer_names)
    memory = chosen("E2E_Memory", "prohlizec", "prohlizec-tiny", "minimal", "minimal-holding", *peer_names)
    steps = chosen("E2E_NextPicture", "First/prohlizec", "800/prohlizec", "1600/prohlizec",
                   *(f"{size}/{p}" for size in (800, 1600) for p in peer_names))
    puzzle = chosen("E2E_PuzzleOpen", "prohlizec", "palapeli", "floor")
    if not (starts or memory or steps or puzzle):
        write()
        return
    viewer_exe, album, sizes = make_album()
    first = os.path.join(album, "01.jpg")
    jpm = lambda n: os.path.join(os.path.dirname(viewer_exe), "Blondyny", f"Blondyna{n:02d}.jpm")
    peer_env = peers_home()

    # The tree has the keyboard at start; Enter on an album hands it to the picture list.
    viewer = Program("prohlizec", [viewer_exe], "Down", prepare=("Return",))
    tiny = Program("prohlizec-tiny", [make_tiny_album()])
    minimal_exe = os.path.join(TOOLS, "bench_minimal_viewer")
    minimal = Program("minimal", [minimal_exe, jpm(1)])
    peers = []
    if starts or memory or steps:
        if shutil.which("qimgv"):
            peers.append(Program("qimgv", ["qimgv", first], "Right", peer_env))
        else:
            problems.append("qimgv is not installed")
        if shutil.which("feh"):
            peers.append(Program("feh", ["feh", "--geometry", "1152x720", "--scale-down", "--image-bg", "black",
                                         "--start-at", first, album], "Right", peer_env, wm_class="feh"))
        else:
            problems.append("feh is not installed")

    log("learning the pictures' patches")
    learn(viewer, 9 if steps else 1, view_centre)
    holding = None
    if starts or memory:
        learn(minimal, 1)
    if memory:
        # The minimal viewer holding what the viewer holds at rest on its first album picture:
        # that picture in full and fitted to the viewer's view, the next one decoded ahead.
        w, h = viewer.size
        box_w, box_h = view_box(w, h)
        holding = Program("minimal-holding", [minimal_exe, "--hold", jpm(2), "--box", f"{box_w}x{box_h}",
                                              "--window", f"{w}x{h}", jpm(1)])
        learn(holding, 1)
    for peer in list(peers):
        try:
            learn(peer, 9 if steps else 1)
        except RuntimeError as e:
            problems.append(str(e))
            peers.remove(peer)
        reap_strays()
    board = palapeli = floor = None
    if puzzle:
        try:
            board = learn_board(viewer)
        except RuntimeError as e:
            problems.append(str(e))
        palapeli = Palapeli(jpm(1), peer_env)
        floor = FullScreenFloor(jpm(1), board[1]) if board else None

    for r in range(ROUNDS):
        log(f"round {r + 1}/{ROUNDS}")
        if starts or memory:
            for prog in (minimal, viewer, *peers):
                start_measures(prog, painted=starts, memory=memory)
        if memory:
            start_measures(holding, painted=False)
            memory_without_pictures(tiny)
        if steps:
            for prog in [viewer, *peers]:
                next_pictures(prog, lambda n, kind="": f"E2E_NextPicture/{'First' if n == 2 else sizes[n].split('x')[0]}/{prog.name}", 9)
        if board:
            puzzle_open(viewer, board)
        if palapeli and palapeli.ref:
            record("E2E_PuzzleOpen/palapeli", palapeli.open())
        if floor and floor.ref:
            record("E2E_PuzzleOpen/floor", floor.open())
    write()


def write(file_name="screen.json"):
    """The medians of the rounds as Google Benchmark's JSON; a counter named max_* keeps the
    highest of its values instead (a ceiling holds only if every round kept under it)."""
    benchmarks = []
    for name, values in sorted(results.items()):
        median = statistics.median(values)
        benchmarks.append({"name": name, "run_type": "iteration", "real_time": median, "time_unit": "ms",
                           "rounds": len(values)})
        log(f"{name}: median {median:.1f} ms of {[round(v, 1) for v in values]}")
    for name, values in sorted(counters.items()):
        for counter, figures in sorted(values.items()):
            figure = max(figures) if counter.startswith("max_") else statistics.median(figures)
            benchmarks.append({"name": name, "run_type": "iteration", "real_time": 0, "time_unit": "ms",
                               counter: figure})
            log(f"{name}@{counter}: {figure:.1f} MB resident of {[round(v, 1) for v in figures]}")
    for p in problems:
        log(f"unmeasured: {p}")
    with open(os.path.join(OUT, file_name), "w") as f:
        json.dump({"benchmarks": benchmarks}, f, indent=1)


def run(measure):
    """Runs `measure`, then ends every program it left running and removes the work folder."""
    try:
        measure()
    finally:
        for pid in list(started):
            end(pid)
        shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    run(main)
