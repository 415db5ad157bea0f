"""Summary of a strandix_bench JSON report: medians over the repetitions,
fast against plain self-collision pass, frame by frame."""
import json
import statistics
import sys


def main(path):
    with open(path) as f:
        report = json.load(f)
    runs = {}
    for b in report["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        # Benchmarks timed by the wall clock carry a "/real_time" suffix.
        runs.setdefault(b["run_name"].replace("/real_time", ""), []).append(b)
    if not runs:
        # A --benchmark_filter that matched nothing: no figure to print.
        sys.exit(f"{path}: no benchmark ran (does the filter match one?)")

    def median(name, key):
        values = [b[key] for b in runs.get(name, []) if key in b]
        return statistics.median(values) if values else None

    def to_us(name, key):
        value = median(name, key)
        if value is None:
            return None
        unit = runs[name][0]["time_unit"]
        return value * {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[unit]

    print()
    print("Medians of %d repetitions (CPU time; wall time in brackets)" % max(
        len(v) for v in runs.values()))
    ok = True
    for what in ("BM_FrameAtRest", "BM_FrameDragging", "BM_SelfCollisions"):
        fast, plain = what + "/fast", what + "/plain"
        if fast not in runs or plain not in runs:
            continue
        f_cpu, p_cpu = to_us(fast, "cpu_time"), to_us(plain, "cpu_time")
        f_wall, p_wall = to_us(fast, "real_time"), to_us(plain, "real_time")
        print("%-18s plain %8.1f us [%8.1f]   fast %7.2f us [%7.2f]   ratio %5.1f x [%5.1f x]" % (
            what[3:], p_cpu, p_wall, f_cpu, f_wall, p_cpu / f_cpu, p_wall / f_wall))
        print("%-18s per pair test: plain %.3f ns, fast %.3f ns" % (
            "", median(plain, "per_pair") * 1e9, median(fast, "per_pair") * 1e9))
        if what.startswith("BM_Frame") and p_cpu / f_cpu < 10.0:
            ok = False
    for name in ("BM_SatisfyConstraints/fast", "BM_SatisfyConstraints/plain",
                 "BM_CandidateScan/avx512", "BM_CandidateScan/avx2",
                 "BM_CandidateScan/portable", "BM_DisplayPass", "BM_LoadPng1024",
                 "BM_LoadJpeg1024"):
        if name in runs:
            line = "%-32s %9.1f us wall, %9.1f us CPU" % (
                name[3:], to_us(name, "real_time"), to_us(name, "cpu_time"))
            if median(name, "per_pair") is not None:
                line += ", %.3f ns per pair" % (median(name, "per_pair") * 1e9)
            print(line)
    if not ok:
        print("note: a frame ratio is below 10 in this run")


def markdown(path):
    """The same figures as a Markdown table, for the README."""
    with open(path) as f:
        report = json.load(f)
    runs = {}
    for b in report["benchmarks"]:
        if b.get("run_type") == "iteration" and not b.get("error_occurred"):
            runs.setdefault(b["run_name"].replace("/real_time", ""), []).append(b)

    def med(name, key, scale=1.0):
        unit = runs[name][0]["time_unit"]
        factor = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[unit] if key.endswith("time") else 1
        return statistics.median(b[key] for b in runs[name]) * factor * scale

    print("| Benchmark | plain | fast | ratio |")
    print("|---|---|---|---|")
    for what, label in (("BM_FrameAtRest", "frame at rest"), ("BM_FrameDragging", "frame dragging"),
                        ("BM_SelfCollisions", "self-collision pass alone"),
                        ("BM_SatisfyConstraints", "segment pass alone")):
        fast, plain = what + "/fast", what + "/plain"
        if fast in runs and plain in runs:
            p, f = med(plain, "cpu_time"), med(fast, "cpu_time")
            print("| %s | %.1f us | %.2f us | %.1f x |" % (label, p, f, p / f))
            if "per_pair" in runs[fast][0]:
                print("| %s, per pair test | %.2f ns | %.3f ns | |" % (
                    label, med(plain, "per_pair", 1e9), med(fast, "per_pair", 1e9)))
    for name, label in (("BM_CandidateScan/avx512", "candidate scan, AVX-512"),
                        ("BM_CandidateScan/avx2", "candidate scan, AVX2"),
                        ("BM_CandidateScan/portable", "candidate scan, portable")):
        if name in runs:
            print("| %s | | %.2f us (%.3f ns per pair) | |" % (
                label, med(name, "cpu_time"), med(name, "per_pair", 1e9)))
    for name, label in (("BM_DisplayPass", "display pass (wall)"),
                        ("BM_LoadPng1024", "PNG 1024 x 1024 load (wall)"),
                        ("BM_LoadJpeg1024", "JPEG 1024 x 1024 load (wall)")):
        if name in runs:
            print("| %s | | %.2f ms | |" % (label, med(name, "real_time") / 1e3))


if __name__ == "__main__":
    if sys.argv[1] == "--markdown":
        markdown(sys.argv[2])
    else:
        main(sys.argv[1])
