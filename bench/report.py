#!/usr/bin/python3
"""Turns the benchmarks' JSON lines into bench/README.md and its plots.

  report.py machine BIN_FOLDER            prints one JSON line about this machine and build
  report.py write DATA_FOLDER OUT_FOLDER  reads DATA_FOLDER/*.jsonl, writes
                                          OUT_FOLDER/README.md and OUT_FOLDER/plots/*.png

Every ratio is taken round by round (both sides of a round ran back to back)
and shown as median [min-max]; a target is judged on the median.
"""

import fnmatch
import json
import os
import platform
import statistics
import subprocess
import sys
from pathlib import Path

LOAD_LIMIT = 1.5

HOW_TO_RUN = """\
Written by `bench/run_all.sh` from the data in `data/` ({duration:.0f} s{quick}). Run it as
`bench/run_all.sh [BIN_FOLDER]` (default build/bin, a RelWithDebInfo build with Qt); it
builds nothing. `QUICK=1` uses fewer files and rounds and writes to a scratch folder, never
here; `ROUNDS=N` sets the rounds; `LOAD_LIMIT` (1.5) and `LOAD_WAIT` (180 s) say how busy a
machine may be and how long each benchmark waits for it to calm down before it runs anyway
and is marked *noisy*. Each script in bench/ also runs alone and prints its JSON lines.

Every time comparison is made of rounds: in each round every program runs once, in turns
(A B, then B A, ...), so a machine that gets busier weighs on all alike, and each round
gives one ratio; before the rounds each program runs once untimed. A run's clock covers
the program's whole process and nothing of the script's: its argument list and output
folder are made before the clock starts. Figures
are median [min-max] over the rounds; a target is judged on the median. A failing tool or
an output that differs stops the run; a missed target does not."""

# (title, bench, case, numerator, denominator, limit): numerator time ÷
# denominator time must stay at or below limit.
TARGETS = [
    ("converter ≤ 1.05 × safe loop's time, {case}", "convert", "{d}, {m}", "converter", "safe", 1.05),
    ("converter ≤ 1.3 × plain loop's time, {case}", "convert", "{d}, {m}", "converter", "plain", 1.3),
    ("--remap, palette shuffled ≤ 3 × to-texture", "remap", "to-texture and --remap", "shuffled", "texture", 3),
    ("--remap, 24-bit ≤ 3 × to-texture", "remap", "to-texture and --remap", "rgb24", "texture", 3),
    # A picture against Pillow as each meets it alone, its palette's set-up
    # included; against the table look-up, whose table is made before the
    # clock starts, with the matcher set up by the batch.
    ("--remap ≤ Pillow quantize's processor time, a picture, {case}", "remap", "processor time, *",
     "single", "quantize_single", 1),
    ("--remap ≤ 10 × one table load a pixel, {case}", "remap", "processor time, *", "batch", "floor", 10),
    ("check ≤ to-texture's time", "convert", "check vs to-texture", "check", "converter", 1),
    ("window batch ≤ 1.3 × converter, {case}", "window", "*", "window", "converter", 1.3),
    ("preview ≤ 1.3 × minimal Qt window, {case}", "preview", "*", "preview", "floor", 1.3),
]
DRAW_TARGET_MS = 2

PROGRAMS = {
    "converter": "quillmarsh-convert",
    "plain": "plain loop",
    "safe": "safe loop",
    "bare": "bare minimum",
    "pillow": "Pillow script",
    "check": "quillmarsh-convert check",
    "texture": "to-texture, 8-bit as written",
    "shuffled": "--remap, 8-bit, palette shuffled",
    "rgb24": "--remap, 24-bit",
    "window": "window batch",
    "batch": "quillmarsh, one matcher a batch",
    "single": "quillmarsh, a matcher a picture",
    "quantize": "Pillow quantize, one palette a batch",
    "quantize_single": "Pillow quantize, a palette a picture",
    "floor": "one table load a pixel",
}
# Labels whose meaning depends on the benchmark.
BENCH_PROGRAMS = {
    "preview": {"preview": "quillmarsh preview window", "floor": "minimal Qt window"},
}


def program_name(bench, label):
    names = BENCH_PROGRAMS.get(bench, {})
    return names[label] if label in names else PROGRAMS[label]


def machine(bin_folder):
    def run(*command):
        try:
            return subprocess.run(command, capture_output=True, text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            return "unknown"

    repo = Path(__file__).resolve().parent.parent
    cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")), "unknown")
    memory = next(int(line.split()[1]) for line in open("/proc/meminfo") if line.startswith("MemTotal"))
    commit = run("git", "-C", str(repo), "rev-parse", "--short", "HEAD")
    # The report's own outputs of an earlier run change nothing that is measured.
    if run("git", "-C", str(repo), "status", "--porcelain", "--untracked-files=no", "--", ".",
           ":!bench/README.md", ":!bench/data", ":!bench/plots"):
        commit += " (with uncommitted changes)"
    build = "unknown"
    cache = Path(bin_folder).resolve().parent / "CMakeCache.txt"
    if cache.exists():
        build = next((line.split("=", 1)[1].strip() for line in cache.read_text().splitlines()
                      if line.startswith("CMAKE_BUILD_TYPE:")), "unknown")
    print(json.dumps({
        "type": "machine", "cpu": cpu, "cores": os.cpu_count(), "memory_gib": round(memory / 1048576, 1),
        "kernel": f"{platform.system()} {platform.release()}", "commit": commit, "build": build,
        "compiler": run("c++", "-dumpfullversion"), "qt": run("dpkg-query", "-W", "-f", "${Version}", "libqt6core6"),
        "date": run("date", "-u", "+%Y-%m-%d %H:%M UTC"),
    }))


def spread(values, form="{:.2f}"):
    return f"{form.format(statistics.median(values))} [{form.format(min(values))}-{form.format(max(values))}]"


def loads(figures):
    return " ".join(f"{figure:.2f}" for figure in figures)


def load_records(folder):
    records = []
    for path in sorted(Path(folder).glob("*.jsonl")):
        for number, line in enumerate(path.read_text().splitlines(), 1):
            if line.strip():
                try:
                    records.append(json.loads(line))
                except json.JSONDecodeError as error:
                    sys.exit(f"{path}:{number}: {error}")
    return records


class Report:
    def __init__(self, records, out):
        self.records = records
        self.out = Path(out)
        self.plots = self.out / "plots"
        self.plots.mkdir(parents=True, exist_ok=True)
        self.begin = {r["bench"]: r for r in records if r["type"] == "begin"}
        self.end = {r["bench"]: r for r in records if r["type"] == "end"}
        self.times = {(r["bench"], r["case"]): r for r in records if r["type"] == "times"}
        self.lines = []
        self.verdicts = []  # (title, figure, verdict, noisy)

    def say(self, *lines):
        self.lines.extend(lines)

    def noisy(self, bench):
        return self.begin.get(bench, {}).get("noisy", False)

    def ratios(self, bench, case, numerator, denominator):
        seconds = self.times[(bench, case)]["seconds"]
        return [a / b for a, b in zip(seconds[numerator], seconds[denominator])]

    def judge(self):
        for title, bench, case, numerator, denominator, limit in TARGETS:
            if "*" in case:
                cases = [c for b, c in self.times if b == bench and fnmatch.fnmatchcase(c, case)]
            elif "{d}" in case:
                cases = [f"{d}, {m}" for d in ("to-bmp", "to-texture") for m in ("new files", "overwrite")]
            else:
                cases = [case]
            for name in cases:
                if (bench, name) not in self.times:
                    continue
                values = self.ratios(bench, name, numerator, denominator)
                label = title.format(case=name)
                passed = statistics.median(values) <= limit
                self.verdicts.append({"title": label, "values": values, "limit": limit,
                                      "verdict": "PASS" if passed else "MISS", "noisy": self.noisy(bench),
                                      "what": f"{program_name(bench, numerator)} ÷ {program_name(bench, denominator)}, time"})
        engine = {r["case"]: r["us_per_call"] for r in self.records if r["type"] == "engine"}
        if "DrawTwelvePreviewBoxes" in engine:
            ms = [us / 1000 for us in engine["DrawTwelvePreviewBoxes"]]
            self.verdicts.append({"title": f"twelve preview boxes drawn in ≤ {DRAW_TARGET_MS} ms",
                                  "values": ms, "limit": DRAW_TARGET_MS, "unit": "ms",
                                  "verdict": "PASS" if statistics.median(ms) <= DRAW_TARGET_MS else "MISS",
                                  "noisy": self.noisy("engine"), "what": "ms per pass"})

    # ------------------------------------------------------------ sections

    def header(self):
        started = [r["load"] for r in self.begin.values()]
        run = next((r for r in self.records if r["type"] == "run"), None)
        duration = run["seconds"] if run else sum(r.get("seconds", 0) for r in self.end.values())
        quick = any(r.get("quick") for r in self.begin.values())
        self.say("# Quillmarsh benchmarks", "",
                 HOW_TO_RUN.format(duration=duration, quick=", QUICK mode: not for committing" if quick else ""), "")
        if any(self.noisy(b) for b in self.begin):
            self.say(f"**Noisy:** a benchmark began with the 1-minute load above {LOAD_LIMIT} after waiting"
                     f" (highest at a start: {max(l[0] for l in started):.2f}); its figures are marked *noisy*"
                     " and say more about the machine than the code.", "")

    def summary(self):
        self.say("## Targets", "",
                 "Each limit is on a ratio of times, the first program's over the second's, so a speed of at"
                 " least 0.9 x another's is a time of at most 1 / 0.9 = 1.11 x its time.", "",
                 "![every round's ratio against its limit](plots/targets.png)", "",
                 "| target | measured | limit | result |", "| --- | --- | ---: | --- |")
        for v in self.verdicts:
            mark = " (noisy)" if v["noisy"] else ""
            self.say(f"| {v['title']} | {v['what']}: {spread(v['values'])} | {v['limit']:.2f} | **{v['verdict']}**{mark} |")
        self.say("")
        self.plot_targets()

    def machine_and_load(self):
        facts = next((r for r in self.records if r["type"] == "machine"), {})
        if facts:
            self.say("## Machine and load", "",
                     f"{facts['cpu']}, {facts['cores']} cores, {facts['memory_gib']} GiB, {facts['kernel']};"
                     f" commit {facts['commit']}, {facts['build']} build, g++ {facts['compiler']}, Qt {facts['qt']};"
                     f" {facts['date']}.", "")
        else:
            self.say("## Load", "")
        self.say("Load average (1, 5, 15 minutes) at each benchmark's start and end:", "",
                 "| benchmark | start | waited s | end | took s | noisy |", "| --- | --- | ---: | --- | ---: | --- |")
        for bench, begin in self.begin.items():
            end = self.end.get(bench, {})
            self.say(f"| {bench} | {loads(begin['load'])} | {begin['waited_s']} | {loads(end.get('load', []))} |"
                     f" {end.get('seconds', 0):.0f} |"
                     f" {'yes' if begin['noisy'] else 'no'} |")
        self.say("")

    def times_table(self, bench, note, per_file=True):
        cases = [(c, r) for (b, c), r in self.times.items() if b == bench]
        if not cases:
            return
        if note:
            self.say(note, "")
        if per_file:
            self.say("| case | program | ms per run | µs per file |", "| --- | --- | ---: | ---: |")
        else:
            self.say("| case | program | ms |", "| --- | --- | ---: |")
        for case, record in cases:
            for label, seconds in record["seconds"].items():
                row = f"| {case} | {program_name(bench, label)} | {spread([s * 1000 for s in seconds], '{:.1f}')} |"
                if per_file:
                    row += f" {spread([s * 1e6 / record['files'] for s in seconds], '{:.1f}')} |"
                self.say(row)
        self.say("")

    def converter(self):
        files = next((r["files"] for (b, _), r in self.times.items() if b == "convert"), 0)
        self.say("## Converter, safe loop, plain loop, bare minimum", "",
                 f"convert_bench.sh: {files:,} random textures and a random palette in /dev/shm. Three floors,"
                 " with bare POSIX calls and no engine: the *plain loop* does the converter's work the plainest"
                 " way (open, read, convert, write, close: no safety, an existing file truncated first); the"
                 " *safe loop* is the same loop with the converter's guarantees (a new file made unnamed with"
                 " O_TMPFILE and named by linkat, an existing one replaced by a hidden temporary file renamed"
                 " over it, owner and mode kept, a read-only target refused, and so is the very file read,"
                 " which only an existing target can be); the *bare minimum* only reads"
                 " each input and writes the output's size, nothing else. check reads the bitmaps to-texture"
                 " reads. The converter's outputs equal both loops', and to-texture gives back the textures,"
                 " or the run stops. The bare minimum has no target: it tells how much of every program's"
                 " time is unavoidable input and output.", "")
        self.times_table("convert", "")
        self.syscalls()

    def syscalls(self):
        rows = [r for r in self.records if r["type"] == "syscalls"]
        if not rows:
            return
        names = sorted({n for r in rows for n, c in r["calls"].items() if c >= 0.05},
                       key=lambda n: (-max(r["calls"].get(n, 0) for r in rows), n))
        self.say("System calls per file (`strace -f -c`, one run into new files, then one over them; calls"
                 " under 0.05 per file left out of the columns, not the total):", "",
                 "| case | program | total | " + " | ".join(names) + " |",
                 "| --- | --- | ---: | " + " | ".join("---:" for _ in names) + " |")
        for r in rows:
            self.say(f"| {r['case']} | {program_name(r['bench'], r['program'])} | {sum(r['calls'].values()):.1f} | "
                     + " | ".join(f"{r['calls'].get(n, 0):.1f}" for n in names) + " |")
        self.say("")

    def remap(self):
        if not any(b == "remap" for b, _ in self.times):
            return
        self.say("## --remap", "",
                 "remap_bench.sh: random textures written as bitmaps with a palette of 256 distinct colours,"
                 " saved again with the colour table shuffled and as 24-bit; every case gives back the"
                 " textures. Then 256 x 256 pictures painted near the sample palette (its colours only, with"
                 " noise of up to 3 levels, smooth gradients, JPEG at quality 75): processor time of"
                 " remapping alone, pictures decoded before the clock starts; µs per file is per picture."
                 " A picture is judged against Pillow as each meets it alone (a matcher, or a palette image,"
                 " a picture); over a batch Pillow's quantize is quicker still, answering from a cache it keeps"
                 " with the palette, and its choice is not always the nearest by --remap's distance (below);"
                 " --remap's always is.", "")
        self.times_table("remap", "")
        misses = [r for r in self.records if r["type"] == "misses" and r["bench"] == "remap"]
        if misses:
            self.say("Pixels where Pillow's quantize takes a colour farther, by --remap's distance, than the"
                     " nearest (the converter's own choice is never the farther):", "",
                     "| pictures | pixels | Pillow not nearest |", "| --- | ---: | ---: |")
            for r in misses:
                counts = r["counts"]
                share = 100 * counts["pillow_not_nearest"] / counts["pixels"]
                self.say(f"| {r['case']} | {counts['pixels']:,} | {counts['pillow_not_nearest']:,} ({share:.1f} %) |")
            self.say("")

    def window(self):
        cases = [(c, r) for (b, c), r in self.times.items() if b == "window"]
        if not cases:
            return
        self.say("## The window's batch", "",
                 "window_bench.sh: the main window's Convert to BMP (`quillmarsh_window_batch`, shown offscreen,"
                 " timed from the click until it has painted the result) against the converter's whole"
                 " process, new files, the same bitmaps.", "",
                 "![cost per file at both sizes](plots/window.png)", "")
        self.times_table("window", "")
        self.plot_window(cases)

    def preview(self):
        if not any(b == "preview" for b, _ in self.times):
            return
        self.say("## The preview as the user sees it", "",
                 "preview_bench.sh: the program and a minimal Qt window (`quillmarsh_preview_floor`: a View Plane"
                 " button opening a window that reads the palette and twelve textures on the first mouse"
                 " movement and draws them into 160 x 160 boxes) under a private Xvfb, twelve random textures."
                 " Each round starts each program afresh, in turns, and times its first opening with real"
                 " input from xdotool: from just before the click on View Plane until the preview's first"
                 " paint, and from just before the first mouse movement over its surface until the twelve"
                 " drawn boxes are painted and sent to the screen, as each program notes the moment itself.",
                 "")
        self.times_table("preview", "", per_file=False)

    def engine(self):
        rows = [r for r in self.records if r["type"] == "engine"]
        if not rows:
            return
        self.say("## Engine calls", "", "quillmarsh_engine_bench (Google Benchmark), repetitions' median [min-max]:", "",
                 "| benchmark | µs per call |", "| --- | ---: |")
        for r in rows:
            self.say(f"| {r['case']} | {spread(r['us_per_call'], '{:.1f}')} |")
        self.say("")

    def startup(self):
        record = next((r for r in self.records if r["type"] == "startup"), None)
        if not record:
            return
        self.say("## Start to main window", "",
                 f"startup_bench.sh, {len(record['seconds'])} starts under a private Xvfb with settings (no splash):"
                 f" {spread([s * 1000 for s in record['seconds']], '{:.0f}')} ms to the main window;"
                 f" peak memory {spread([k / 1024 for k in record['peak_kib']], '{:.1f}')} MiB. No target.", "")

    # --------------------------------------------------------------- plots

    def plot_targets(self):
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt

        rows = self.verdicts
        figure, axes = plt.subplots(figsize=(9, 0.45 * len(rows) + 1.2))
        for y, v in enumerate(reversed(rows)):
            relative = [value / v["limit"] for value in v["values"]]
            colour = "tab:green" if v["verdict"] == "PASS" else "tab:red"
            axes.scatter(relative, [y] * len(relative), s=14, color=colour, alpha=0.5)
            axes.scatter([statistics.median(relative)], [y], marker="D", s=40, color=colour, edgecolor="black")
        axes.axvline(1, color="black", linewidth=1)
        axes.set_yticks(range(len(rows)), [v["title"] for v in reversed(rows)], fontsize=8)
        axes.set_xscale("log")
        ticks = [t for t in (0.125, 0.25, 0.5, 1, 2, 4, 8) if axes.get_xlim()[0] <= t <= axes.get_xlim()[1]]
        axes.set_xticks(ticks, [f"{t:g}" for t in ticks])
        axes.minorticks_off()
        axes.set_xlabel("measured ÷ limit, left of the line passes (dots: rounds, diamond: median)")
        figure.tight_layout()
        figure.savefig(self.plots / "targets.png", dpi=100)
        plt.close(figure)

    def plot_window(self, cases):
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt

        figure, axes = plt.subplots(figsize=(6, 3.2))
        for x, (case, record) in enumerate(cases):
            for offset, (label, colour) in ((-0.15, ("converter", "tab:blue")), (0.15, ("window", "tab:orange"))):
                per_file = [s * 1e6 / record["files"] for s in record["seconds"][label]]
                axes.scatter([x + offset] * len(per_file), per_file, s=14, color=colour, alpha=0.6,
                             label=PROGRAMS[label] if x == 0 else None)
                axes.hlines(statistics.median(per_file), x + offset - 0.1, x + offset + 0.1, color=colour)
        axes.set_xticks(range(len(cases)), [f"{r['files']:,} files" for _, r in cases])
        axes.set_ylabel("µs per file")
        axes.set_ylim(bottom=0)
        axes.legend()
        figure.tight_layout()
        figure.savefig(self.plots / "window.png", dpi=100)
        plt.close(figure)

    def write(self):
        self.judge()
        self.header()
        self.summary()
        self.machine_and_load()
        self.converter()
        self.remap()
        self.window()
        self.preview()
        self.engine()
        self.startup()
        while self.lines and not self.lines[-1]:
            self.lines.pop()
        (self.out / "README.md").write_text("\n".join(self.lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "machine":
        machine(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "write":
        Report(load_records(sys.argv[2]), sys.argv[3]).write()
    else:
        sys.exit(__doc__)
