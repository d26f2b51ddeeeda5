#!/usr/bin/env python3
"""Paired benchmark runs: ours, the peers and cp in turn, round after round.

  pair.py step OP SIZE [options]     runs one step, prints its figures, appends a row to $BENCH_TABLE
  pair.py table FILE                 prints the rows of FILE as one table
  pair.py times OP SIZE GOAL SECONDS...
                                     a row of times measured elsewhere (median, range, goal met
                                     when the median is at most GOAL seconds)

Options of a step:
  --ours NAME CMD        our command, [cd DIR &&] PROGRAM ARG... [< FILE] [> FILE], run without
                         a shell (its output must check, or the step fails)
  --peer NAME CMD        a peer (repeatable); a peer whose output fails its check is named wrong
  --cp CMD               a plain copy of the same input, the floor of every figure
  --check NAME CMD       a bash command line run after every run of NAME, untimed (exported shell
                         functions may be used): verifies the output and removes it;
                         BENCH_RUN is 0 after the warm-up run and counts up after each timed run
  --size NAME FILE       the size of the file NAME wrote (an archive), taken before its check and
                         shown beside its time
  --goal-peer X          our median at most X times the fastest right peer's
  --goal-cp X            our median at most X times cp's
  --goal-mem MIB         our peak memory at most MIB

One warm-up run of each, then BENCH_PAIRS rounds (default 5). Each round runs every command once,
the order turning from round to round; a figure is the median of the per-round ratios with their
range. Times come from a monotonic clock with nanosecond resolution; peak memory is the largest
resident set of the process (wait4, in
bench/runner.c).
"""
import os
import shlex
import statistics
import subprocess
import sys
import time


RUNNER = os.path.join(os.environ.get("BENCH_BIN", "."), "bench_runner")


def runner_args(cmd):
    """The runner's arguments for a command line of the form [cd DIR &&] [exec] PROGRAM ARG...
    [< FILE] [> FILE]; the command runs without a shell, so that its start and memory are its own."""
    words = shlex.split(cmd)
    opts = []
    if len(words) >= 3 and words[0] == "cd" and words[2] == "&&":
        opts += ["-C", words[1]]
        words = words[3:]
    if words and words[0] == "exec":
        words = words[1:]
    argv = []
    it = iter(words)
    for w in it:
        if w in ("<", ">"):
            opts += ["-i" if w == "<" else "-o", next(it)]
        elif w in ("|", ";", "&&", "||", "&"):
            sys.exit("pair.py: a command runs without a shell: " + cmd)
        else:
            argv.append(w)
    return [RUNNER] + opts + ["--"] + argv


def run_once(cmd):
    """Runs a command; returns (seconds, peak KiB, exit status, the end of its error output)."""
    p = subprocess.run(runner_args(cmd), stdin=subprocess.DEVNULL, capture_output=True)
    fields = p.stdout.split()
    if p.returncode != 0 or len(fields) != 3:
        sys.exit("pair.py: the runner failed on: " + cmd)
    return float(fields[0]), int(fields[1]), int(fields[2]), p.stderr.decode(errors="replace")[-400:]


def check(cmd, index):
    if not cmd:
        return True, ""
    env = dict(os.environ, BENCH_RUN=str(index))
    p = subprocess.run(["bash", "-c", cmd], env=env, stdin=subprocess.DEVNULL, capture_output=True)
    return p.returncode == 0, (p.stdout + p.stderr).decode(errors="replace").strip()[-300:]


def fmt_ratio(values):
    if not values:
        return "-"
    return "%.2f [%.2f-%.2f]" % (statistics.median(values), min(values), max(values))


def step(argv):
    op, size = argv[0], argv[1]
    members, checks, goals, outputs = [], {}, {}, {}
    i = 2
    while i < len(argv):
        a = argv[i]
        if a in ("--ours", "--peer", "--check", "--size"):
            name, cmd = argv[i + 1], argv[i + 2]
            if a == "--check":
                checks[name] = cmd
            elif a == "--size":
                outputs[name] = cmd
            else:
                members.append({"role": a[2:], "name": name, "cmd": cmd})
            i += 3
        elif a == "--cp":
            members.append({"role": "cp", "name": "cp", "cmd": argv[i + 1]})
            i += 2
        elif a in ("--goal-peer", "--goal-cp", "--goal-mem"):
            goals[a[7:]] = float(argv[i + 1])
            i += 2
        else:
            sys.exit("pair.py: unknown option " + a)
    pairs = int(os.environ.get("BENCH_PAIRS", "5"))
    for m in members:
        m.update(times=[], mem=0, wrong="", size=None)

    def run_member(m, index):
        secs, kib, rc, err = run_once(m["cmd"])
        m["mem"] = max(m["mem"], kib)
        if m["name"] in outputs and os.path.exists(outputs[m["name"]]):
            m["size"] = os.path.getsize(outputs[m["name"]])
        if rc != 0 and not m["wrong"]:
            m["wrong"] = "exit %d%s" % (rc, (": " + err.strip()) if err.strip() else "")
        ok, why = check(checks.get(m["name"], ""), index)
        if not ok and not m["wrong"]:
            m["wrong"] = "wrong output" + (": " + why if why else "")
        return secs

    for m in members:  # warm-up
        run_member(m, 0)
    for r in range(pairs):
        order = members[r % len(members):] + members[:r % len(members)]
        for m in order:
            m["times"].append(run_member(m, r + 1))

    ours = [m for m in members if m["role"] == "ours"][0]
    print("  %s, %s" % (op, size))
    for m in members:
        t = m["times"]
        note = "  WRONG: " + m["wrong"] if m["wrong"] else ""
        made = "  archive %.1f MiB" % (m["size"] / 1048576) if m["size"] is not None else ""
        print("    %-22s %8.3f s [%.3f-%.3f] %8.1f MiB%s%s" % (
            m["name"], statistics.median(t), min(t), max(t), m["mem"] / 1024, made, note))
    right_peers = [m for m in members if m["role"] == "peer" and not m["wrong"]]
    wrong_peers = [m for m in members if m["role"] == "peer" and m["wrong"]]
    best = min(right_peers, key=lambda m: statistics.median(m["times"])) if right_peers else None
    per_pair = lambda other: [a / b for a, b in zip(ours["times"], other["times"]) if b > 0]
    peer_ratio = per_pair(best) if best else []
    cp = [m for m in members if m["role"] == "cp"]
    cp_ratio = per_pair(cp[0]) if cp else []
    for m in right_peers:
        print("    ours / %-15s %s" % (m["name"], fmt_ratio(per_pair(m))))
    if cp:
        print("    ours / cp              %s" % fmt_ratio(cp_ratio))

    missed = []
    if "peer" in goals and peer_ratio and statistics.median(peer_ratio) > goals["peer"]:
        missed.append("peer>%g" % goals["peer"])
    if "cp" in goals and cp_ratio and statistics.median(cp_ratio) > goals["cp"]:
        missed.append("cp>%g" % goals["cp"])
    if "mem" in goals and ours["mem"] > goals["mem"] * 1024:
        missed.append("mem>%g" % goals["mem"])
    if goals:
        print("    goals: " + ("missed " + ", ".join(missed) if missed else "met"))

    peer_text = best["name"] if best else "-"
    if wrong_peers:
        peer_text += " (" + ", ".join(m["name"] + " wrong" for m in wrong_peers) + ")"
    mib = lambda m: "%.1f" % (m["size"] / 1048576) if m and m["size"] is not None else "-"
    sizes = "%s / %s" % (mib(ours), mib(best)) if ours["size"] is not None else ""
    row = [op, size, "%.3f" % statistics.median(ours["times"]),
           peer_text + ((" %.3f" % statistics.median(best["times"])) if best else ""),
           fmt_ratio(peer_ratio), "%.1f" % (ours["mem"] / 1024), fmt_ratio(cp_ratio),
           ("MISSED " + ",".join(missed)) if missed else ("met" if goals else ""), sizes]
    table = os.environ.get("BENCH_TABLE")
    if table:
        with open(table, "a") as f:
            f.write("\t".join(row) + "\n")
    if ours["wrong"]:
        print("    our output is wrong: " + ours["wrong"], file=sys.stderr)
        return 1
    return 0


def table(path):
    head = ["operation", "size", "ours s", "peer s", "ours/peer", "peak MiB", "ours/cp", "goals",
            "archive MiB ours / peer"]
    rows = [head]
    if os.path.exists(path):
        with open(path) as f:
            rows += [line.rstrip("\n").split("\t") for line in f if line.strip()]
    widths = [max(len(r[c]) if c < len(r) else 0 for r in rows) for c in range(len(head))]
    for r in rows:
        print("  ".join((r[c] if c < len(r) else "").ljust(widths[c]) for c in range(len(head))).rstrip())
    print("ours/cp: against cp of a file: a decoder's decoded output, an encoder's source, a ZIP row's tree of files")
    return 0


def times(argv):
    op, size, goal = argv[0], argv[1], float(argv[2])
    t = [float(x) for x in argv[3:]]
    if not t:
        sys.exit("pair.py: no times for " + op)
    med = statistics.median(t)
    print("  %s: median %.3f s [%.3f-%.3f] of %d" % (op, med, min(t), max(t), len(t)))
    row = [op, size, "%.3f [%.3f-%.3f]" % (med, min(t), max(t)), "-", "-", "-", "-",
           "met" if med <= goal else "MISSED >%g s" % goal]
    table = os.environ.get("BENCH_TABLE")
    if table:
        with open(table, "a") as f:
            f.write("\t".join(row) + "\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) >= 6 and sys.argv[1] == "times":
        sys.exit(times(sys.argv[2:]))
    if len(sys.argv) >= 4 and sys.argv[1] == "step":
        sys.exit(step(sys.argv[2:]))
    if len(sys.argv) == 3 and sys.argv[1] == "table":
        sys.exit(table(sys.argv[2]))
    sys.exit(__doc__)
