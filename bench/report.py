#!/usr/bin/env python3
"""Writes the benchmark's report from the measurements bench/run.sh leaves.

    bench/report.py WORK OUT [--doc docs/performance.md]

WORK is run.sh's work folder: measurements.json (the single figures), and
the series wall.txt, rss.txt, scale.txt, marginal.txt and the start-up
profiles reference.profile and cgidemo.profile. OUT is the Markdown report;
with --doc, the report's tables also replace the Performance section of that
file.
"""
import json
import os
import re
import statistics
import sys

# The goals, each written here only.
GOALS = {
    "startup_instructions": 1.12,  # cgidemo / C reference, typical request
    "wall_time": 1.1,  # cgidemo / C reference, typical request
    "peak_memory": 1.1,  # cgidemo / C reference, typical request
    "per_body_byte": 6,  # instructions per body byte, marginal
    "body_memory_base_kib": 4 * 1024,  # peak memory for a large body:
    "body_memory_per_byte": 2.5,  # at most base + per_byte x body
    "linearity": 1.3,  # cost per unit at the large size / at the small one
}

# The posted bodies of the marginal figure, as run.sh's make_body makes them.
BODY_KINDS = {
    "form": "the realistic form body",
    "markup": "markup-heavy text, a quarter of its bytes references or escapes",
}


def verdict(ok):
    return "met" if ok else "**not met**"


def ms(seconds):
    return f"{seconds * 1000:.2f} ms"


def lines_of(work, name):
    return [line.split() for line in open(os.path.join(work, name)) if line.strip()]


def without_paths(line):
    """A profile line with each file named by its base name: the report
    shows no folder of the machine it was measured on."""
    line = re.sub(r"\[(/[^\]]*/)([^/\]]*)\]", r"[\2]", line)
    return re.sub(r"(?<![\w.])/(?:[^\s:/]+/)+([^\s:/]+):", r"\1:", line)


def phases(work, name):
    found = {}
    for line in open(os.path.join(work, f"{name}.profile")):
        m = re.match(r"\s*([\d,]+) \(.*?\)\s+\S*?:(\S+) \[(\S+)\]", line)
        if m:
            found.setdefault(m.group(2), int(m.group(1).replace(",", "")))
    return found


def report(work):
    m = json.load(open(os.path.join(work, "measurements.json")))
    ir_true, ir_ref, ir_cgi = m["instructions"]["true"], m["instructions"]["reference"], m["instructions"]["cgidemo"]
    rps_ref = statistics.mean(m["requests_per_second"]["reference"])
    rps_cgi = statistics.mean(m["requests_per_second"]["cgidemo"])
    typical_wall = m["typical_wall_with_feed"]

    wall = [list(map(float, r)) for r in lines_of(work, "wall.txt")]
    t_true = statistics.median(r[0] for r in wall)
    t_feed = statistics.median(r[1] - r[0] for r in wall)  # what feed itself adds
    t_ref = statistics.median(r[2] - (r[1] - r[0]) for r in wall)
    t_cgi = statistics.median(r[3] - (r[1] - r[0]) for r in wall)
    wall_ratio = statistics.median((r[3] - (r[1] - r[0])) / (r[2] - (r[1] - r[0])) for r in wall)
    wall_ratio_raw = statistics.median(r[3] / r[2] for r in wall)

    rss = [list(map(int, r)) for r in lines_of(work, "rss.txt")]
    m_true = statistics.median(r[0] for r in rss)
    m_ref = statistics.median(r[1] for r in rss)
    m_cgi = statistics.median(r[2] for r in rss)
    rss_ratio = statistics.median(r[2] / r[1] for r in rss)

    startup = ir_cgi / ir_ref
    startup_goal = f"≤ {GOALS['startup_instructions']:g}: {verdict(startup <= GOALS['startup_instructions'])}"

    out = []
    w = out.append
    w(f"Measured {m['date']} on {m['machine']}"
      + (" — **quick mode: too few runs to mean anything**" if m["quick"] else "") + ".")
    w("")
    load_start, load_end = m["load_average"]
    w(f"Load average (1 minute) at the start and the end of the run: {load_start:g} and {load_end:g} on "
      f"{m['cores']} cores; wall times and requests/s suffer under load, instruction counts do not.")
    w("")
    w("Typical request: POST, 27 CGI variables, 15-byte body, query string `a=1&b=2`, page to a pipe "
      f"(cgidemo {m['page_lines']} lines, reference {m['reference_lines']} lines).")
    w("")
    w("| | /bin/true | C reference | cgidemo | cgidemo / reference | goal |")
    w("|---|---:|---:|---:|---:|---|")
    w(f"| instructions (callgrind, with the loader) | {ir_true:,} | {ir_ref:,} | {ir_cgi:,} | "
      f"{startup:.3f} | {startup_goal} |")
    w(f"| wall time without the launcher, median ({m['rounds']} rounds × {m['runs']} runs) | {ms(t_true)} | "
      f"{ms(t_ref)} | {ms(t_cgi)} | {wall_ratio:.3f} | ≤ {GOALS['wall_time']:g}: "
      f"{verdict(wall_ratio <= GOALS['wall_time'])} |")
    w(f"| peak memory, median of {m['rss_runs']} (max RSS) | {m_true:,.0f} KiB | {m_ref:,.0f} KiB | "
      f"{m_cgi:,.0f} KiB | {rss_ratio:.3f} | ≤ {GOALS['peak_memory']:g}: {verdict(rss_ratio <= GOALS['peak_memory'])} |")
    w(f"| requests/s under lighttpd + wrk ({m['wrk_seconds']} s × 2, 4 connections) | | {rps_ref:,.0f} | "
      f"{rps_cgi:,.0f} | {rps_cgi / rps_ref:.3f} (higher is better) | |")
    w("")
    w(f"These wall times are net of the `feed` launcher that hands each program its body ({ms(t_feed)}, "
      f"measured as `feed body /bin/true` against `/bin/true`); with it left in, the ratio is {wall_ratio_raw:.3f}.")
    w("")

    scale = {}
    for kind, size, ir, t, mem in lines_of(work, "scale.txt"):
        scale.setdefault(kind, []).append((int(size), int(ir), float(t), None if mem == "-" else int(mem)))
    w("Scaling of cgidemo. The cost of a request of some size is what it costs beyond the typical request "
      f"({ir_cgi:,} instructions; {ms(typical_wall)} with the `feed` launcher, which every wall time of this "
      "table includes), divided by its size; the verdict is on instructions. Wall time is shown too, but at the "
      "small sizes its extra cost is within the machine's noise.")
    w("")
    w("| request | size | instructions | per unit | wall time | per unit | large / small (instructions) "
      "| large / small (wall) | goal |")
    w("|---|---:|---:|---:|---:|---:|---:|---:|---|")
    units = {"body": ("MiB", 1024 * 1024), "env": ("variable", 1), "query": ("entry", 1)}
    names = {"body": "posted body", "env": "environment variables", "query": "query entries"}
    linearity = GOALS["linearity"]
    for kind in ("body", "env", "query"):
        unit, div = units[kind]
        points = [((ir - ir_cgi) / (size / div), (t - typical_wall) / (size / div)) for size, ir, t, _ in scale[kind]]
        ir_ratio = points[1][0] / points[0][0] if points[0][0] > 0 else float("inf")
        wall_ratio_s = f"{points[1][1] / points[0][1]:.2f}" if points[0][1] > 0 else "n/a (noise)"
        for i, (size, ir, t, _) in enumerate(scale[kind]):
            label = f"{size / div:g} MiB" if kind == "body" else f"{size:,}"
            ir_per = f"{points[i][0]:,.0f}/{unit}"
            wall_per = (f"{points[i][1] * 1000:.2f} ms/MiB" if kind == "body"
                        else f"{points[i][1] * 1e6:.2f} µs/{unit}")
            tail = (f"{ir_ratio:.3f} | {wall_ratio_s} | ≤ {linearity:g}: {verdict(ir_ratio <= linearity)}"
                    if i == 1 else " | | ")
            w(f"| {names[kind] if i == 0 else ''} | {label} | {ir:,} | {ir_per} | {ms(t)} | {wall_per} | {tail} |")
    if scale["query"][1][0] > 32767:
        w("")
        w(f"At {scale['query'][1][0]:,} query entries the page lists none of them: the entry count passes 32,767, "
          "the program's 16-bit bounds end the listing before it starts, and the large size costs only splitting "
          "the query and releasing the list. Its cost per entry is therefore lower than at the small size, which "
          "lists every entry.")
    (s_small, ir_small, _, m_small), (s_big, ir_big, _, m_big) = scale["body"]
    limit = GOALS["body_memory_per_byte"] * s_big / 1024 + GOALS["body_memory_base_kib"]
    memory_goal = (f"{GOALS['body_memory_base_kib'] / 1024:g} MiB + {GOALS['body_memory_per_byte']:g} times "
                   f"the body = {limit:,.0f} KiB: "
                   f"{verdict(m_big <= limit)}")
    w("")
    w(f"Peak memory for the body: {m_small:,} KiB at {s_small / 1048576:g} MiB, {m_big:,} KiB at "
      f"{s_big / 1048576:g} MiB (its goal: the table below).")
    w("")

    marginal = {}
    for kind, locale, size, ir in lines_of(work, "marginal.txt"):
        marginal.setdefault((kind, locale), []).append((int(size), int(ir)))
    per_byte_small = (ir_small - ir_cgi) / s_small
    per_byte_big = (ir_big - ir_cgi) / s_big
    w("Large posted bodies (the realistic form body above, and for the marginal figure also "
      f"{BODY_KINDS['markup']}):")
    w("")
    w("| figure | value | goal |")
    w("|---|---:|---|")
    per_byte_goal = GOALS["per_body_byte"]
    for kind in BODY_KINDS:
        for locale in ("C", "UTF-8"):
            if (kind, locale) not in marginal:
                continue
            (a, ir_a), (b, ir_b) = sorted(marginal[(kind, locale)])
            per = (ir_b - ir_a) / (b - a)
            w(f"| instructions per body byte, marginal ({a // 1024:,} KiB to {b // 1024:,} KiB), {kind} body, "
              f"{locale} locale | {per:.2f} | ≤ {per_byte_goal:g}: {verdict(per <= per_byte_goal)} |")
    w(f"| peak memory, {s_big / 1048576:g} MiB body | {m_big:,} KiB ({m_big * 1024 / s_big:.2f} × body) | "
      f"≤ {memory_goal} |")
    w(f"| instructions per body byte at {s_big / 1048576:g} MiB / at {s_small / 1048576:g} MiB | "
      f"{per_byte_big:.2f} / {per_byte_small:.2f} = {per_byte_big / per_byte_small:.3f} | "
      f"≤ {linearity:g}: {verdict(per_byte_big / per_byte_small <= linearity)} |")
    w("")

    p_ref, p_cgi = phases(work, "reference"), phases(work, "cgidemo")
    w("Where the instructions of the typical request go (callgrind, inclusive; the parts overlap: "
      "lazy binding happens inside main, dlopen and dlsym inside main):")
    w("")
    w("| part | C reference | cgidemo | difference |")
    w("|---|---:|---:|---:|")
    for label, fn in [("loader start-up before main (`_dl_start`)", "_dl_start"),
                      ("main, all of the program's own work", "main"),
                      ("  of it: loading the library (`dlopen`)", "dlopen@@GLIBC_2.34"),
                      ("  of it: looking up its entries (`dlsym`)", "dlsym@@GLIBC_2.34"),
                      ("  of it: lazy binding of called functions", "_dl_runtime_resolve_xsave"),
                      ("  of it: `setlocale`", "setlocale"),
                      ("  of it: the date (`localtime_r`)", "localtime_r"),
                      ("exit and its handlers (`exit`)", "exit")]:
        a, b = p_ref.get(fn, 0), p_cgi.get(fn, 0)
        w(f"| {label} | {a:,} | {b:,} | {b - a:+,} |")
    w(f"| total | {ir_ref:,} | {ir_cgi:,} | {ir_cgi - ir_ref:+,} |")
    w("")
    w("cgidemo's start-up profile, inclusive, top entries:")
    w("")
    w("```")
    for line in list(open(os.path.join(work, "cgidemo.profile")))[:40]:
        w(without_paths(line.rstrip())[:160])
    w("```")
    return "\n".join(out) + "\n"


def update_doc(doc, results):
    """Replaces the Performance section of doc with the report's tables."""
    section = ("# Performance\n\n"
               "What one request costs `cgidemo` against the smallest C program of the same architecture\n"
               "(`bench/reference`: dynamically linked, its library loaded by `dlopen`, the page through stdio),\n"
               "measured side by side. Remade, with `bench/results.md`, by\n\n"
               "    bench/run.sh\n\n" + results.split("\ncgidemo's start-up profile")[0].rstrip() + "\n\n"
               "The start-up profile is in `bench/results.md`.\n")
    text = open(doc).read()
    pattern = re.compile(r"# Performance\n.*?(?=\n# |\Z)", re.S)
    if pattern.search(text):
        text = pattern.sub(lambda _: section.rstrip("\n") + "\n", text)
    else:
        text = text.rstrip("\n") + "\n\n" + section
    open(doc, "w").write(text)


def main(argv):
    args = argv[1:]
    doc = None
    if "--doc" in args:
        i = args.index("--doc")
        doc = args[i + 1]
        del args[i:i + 2]
    if len(args) != 2:
        sys.exit(__doc__)
    work, out = args
    results = report(work)
    open(out, "w").write(results)
    if doc:
        update_doc(doc, results)


if __name__ == "__main__":
    main(sys.argv)
