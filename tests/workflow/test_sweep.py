"""The sweep workflow as a user meets it: Snakemake on workflows/sweep with a
small grid on the sample genome.

    test_sweep.py CASE RUNNER WORKDIR      CASE: run, failing-job, bad-config, cluster-dry-run

Exits 77 (skipped) when Snakemake is not installed, and only then.
"""

import json
import os
import re
import shutil
import statistics
import subprocess
import sys

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WORKFLOW = os.path.join(REPO, "workflows", "sweep")
GENOME = os.path.join(REPO, "data", "lambda_virus.fa")
sys.path.insert(0, os.path.join(WORKFLOW, "scripts"))
from gather import read_tsv  # noqa: E402
from sweepconfig import ConfigError, read_sweep_config, run_memory_mb  # noqa: E402

# A 2×2 grid (error rate × target coverage) with two seeds.
SMALL = {
    "name": "small",
    "genomes": [GENOME],
    "error_rate": [0.1, 0.3],
    "key_size": [10],
    "coverage": [2, 5],
    "read_size": [500],
    "errors": ["no"],
    "seeds": [1, 2],
    "threads": 1,
}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def snakemake(work, config, *args, profile="local"):
    path = os.path.join(work, "sweep.yaml")
    with open(path, "w") as f:
        json.dump(config, f)  # JSON is YAML
    cmd = ["snakemake", "-s", os.path.join(WORKFLOW, "Snakefile"),
           "--profile", os.path.join(WORKFLOW, "profiles", profile),
           "--configfile", path, "--directory", work, *args]
    done = subprocess.run(cmd, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def wrapper(work, runner, body):
    """A runner in the work folder: logs each run, then runs body (sh). The
    workflow's question for the runner's limits is answered, not logged."""
    path = os.path.join(work, "bin", "sequencer-cli")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(f'#!/bin/sh\n[ "$*" = --limits ] && exec "{runner}" --limits\n'
                f'echo "$*" >> "{work}/calls.log"\n{body.replace("RUNNER", runner)}\n')
    os.chmod(path, 0o755)
    return path


def case_run(runner, work):
    runner_copy = wrapper(work, runner, 'exec RUNNER "$@"')
    code, out = snakemake(work, dict(SMALL, runner=runner_copy), "--cores", "2")
    check(code == 0, f"the sweep failed:\n{out}")
    base = os.path.join(work, "results", "small")

    rows = read_tsv(os.path.join(base, "runs.tsv"))
    grid = {(e, c, s) for e in SMALL["error_rate"] for c in SMALL["coverage"] for s in SMALL["seeds"]}
    got = {(r["error_rate"], r["target_coverage"], r["seed"]) for r in rows}
    check(len(rows) == 8 and got == grid, f"runs.tsv holds {sorted(got)}, not the grid {sorted(grid)}")

    # Every value equals the runner's own report for the same parameters and seed.
    for row in rows:
        check(row["genome"] == "lambda_virus", f"genome column {row['genome']!r}")
        p = {k: v for k, v in row.items() if k != "genome"}
        done = subprocess.run(
            [runner, GENOME, "--error-rate", str(p["error_rate"]), "--key-size", str(p["key_size"]),
             "--coverage", str(p["target_coverage"]), "--read-size", str(p["read_size"]), "--errors", "no",
             "--seed", str(p["seed"]), "--threads", "1", "--json"], capture_output=True, text=True, check=True)
        report = json.loads(done.stdout)
        hist = report.pop("histogram")
        report.update(histogram_depth0=hist[0], histogram_max_depth=len(hist) - 1)
        check(set(report) == set(p), f"columns {sorted(p)} differ from the report's keys {sorted(report)}")
        for key, value in report.items():
            if key != "seconds":
                check(p[key] == value, f"{key}: runs.tsv has {p[key]}, the runner {value} (seed {p['seed']})")
        check(report["completed"] and p["accuracy"] is not None, "a run did not complete")

    summary = read_tsv(os.path.join(base, "summary.tsv"))
    check(len(summary) == 4, f"summary.tsv has {len(summary)} rows, not one per combination (4)")
    for s in summary:
        same = [r["accuracy"] for r in rows
                if r["error_rate"] == s["error_rate"] and r["target_coverage"] == s["target_coverage"]]
        check(s["runs"] == 2, f"summary row counts {s['runs']} runs, not 2")
        want = (statistics.fmean(same), statistics.stdev(same), min(same), max(same))
        have = tuple(s[f"accuracy_{m}"] for m in ("mean", "sd", "min", "max"))
        check(all(abs(a - b) < 1e-9 for a, b in zip(have, want)),
              f"accuracy mean/sd/min/max {have}, expected {want}")

    for name in ("accuracy_vs_coverage_lambda_virus", "mapped_vs_key_size_lambda_virus", "seconds_vs_genome_length"):
        with open(os.path.join(base, "plots", name + ".png"), "rb") as f:
            check(f.read(8) == b"\x89PNG\r\n\x1a\n", f"{name}.png is not a PNG")
        with open(os.path.join(base, "plots", name + ".svg")) as f:
            check("<svg" in f.read(), f"{name}.svg is not an SVG")

    # Each run's log holds the runner's text report.
    log = os.path.join(base, "logs", "lambda_virus", "e0.1_k10_c2_r500_xno_s1.txt")
    check("Accurate" in open(log).read(), f"the log {log} holds no report")

    # The memory a job asks for covers the runner's peak, with the index's
    # keys whole (key size 5) and split (key size 15). Sanitizer runtimes
    # take memory of their own, so only a plain build's runner is measured.
    if not os.environ.get("SEQ_SANITIZER"):
        for k in (5, 15):
            peak_kb = int(subprocess.run(
                [sys.executable, "-c",
                 "import resource, subprocess, sys; subprocess.run(sys.argv[1:], check=True,"
                 " stdout=subprocess.DEVNULL); print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)",
                 runner, GENOME, "--key-size", str(k), "--seed", "1", "--threads", "1"],
                capture_output=True, text=True, check=True).stdout)
            asked = run_memory_mb(k, 48502)
            check(peak_kb / 1024 <= asked, f"key size {k}: the runner peaked at {peak_kb} kB, the job asks {asked} MB")

    # Finished runs are never rerun, not even after the runner is rebuilt.
    calls = open(os.path.join(work, "calls.log")).read().count("\n")
    check(calls == 8, f"the runner ran {calls} times for 8 runs")
    os.utime(runner_copy)
    code, out = snakemake(work, dict(SMALL, runner=runner_copy), "--cores", "2")
    check(code == 0 and "Nothing to be done" in out, f"a second sweep did work:\n{out}")
    check(open(os.path.join(work, "calls.log")).read().count("\n") == 8, "a second sweep ran the runner")


def case_failing_job(runner, work):
    # The runner refuses every seed-2 run; the seed-1 runs still finish.
    failing = wrapper(work, runner, 'case "$*" in *"--seed 2 "*) echo "sequencer-cli: refused for the test" >&2;'
                                    ' exit 1;; esac\nexec RUNNER "$@"')
    code, out = snakemake(work, dict(SMALL, runner=failing), "--cores", "2")
    check(code != 0, "a sweep with failed runs succeeded")
    check("sequencer-cli: refused for the test" in out, f"the runner's message is not shown:\n{out}")
    failed_log = os.path.join(work, "results", "small", "logs", "lambda_virus", "e0.1_k10_c2_r500_xno_s2.txt")
    check(os.path.exists(failed_log) and "refused for the test" in open(failed_log).read(),
          "the runner's message is not in the failed job's log")
    runs = os.path.join(work, "results", "small", "runs", "lambda_virus")
    left = sorted(os.listdir(runs))
    check(left == sorted(f"e{e}_k10_c{c}_r500_xno_s1.json" for e in (0.1, 0.3) for c in (2, 5)),
          f"after the failures the runs folder holds {left}")
    check(not os.path.exists(os.path.join(work, "results", "small", "runs.tsv")), "runs.tsv made from a part")

    # A run stopped at the read limit (exit status 4) is a result, not a
    # failure. The runner's limit is checked while reads go on, so whether a
    # short run stops is left open; the wrapper returns 4 after every run.
    os.remove(os.path.join(work, "calls.log"))
    limited = wrapper(work, runner, 'RUNNER "$@" || exit $?\nexit 4')
    code, out = snakemake(work, dict(SMALL, name="capped", runner=limited, seeds=[1], max_reads=50), "--cores", "2")
    check(code == 0, f"a sweep whose runs stopped at the read limit failed:\n{out}")
    calls = open(os.path.join(work, "calls.log")).read().splitlines()
    check(len(calls) == 4 and all("--max-reads 50 " in c for c in calls), f"runner calls {calls}")
    rows = read_tsv(os.path.join(work, "results", "capped", "runs.tsv"))
    check(len(rows) == 4, f"runs.tsv of the capped sweep has {len(rows)} rows")
    for r in rows:
        check(r["completed"] is (r["stopped"] is None) and (r["accuracy"] is None) is (not r["completed"]),
              f"a row's completed, stopped and accuracy disagree: {r}")


BAD_CONFIGS = [
    # (what, change to the small config, key the message names); the first
    # four go through Snakemake, the rest straight to the checker it calls.
    ("unknown key", {"colour": "red"}, "colour"),
    ("empty list", {"coverage": []}, "coverage"),
    ("error rate above 1", {"error_rate": [0.1, 1.5]}, "error_rate"),
    ("missing genome", {"genomes": ["data/no-such-genome.fa"]}, "genomes"),
    ("key size above 15", {"key_size": [16]}, "key_size"),
    ("key size not a number", {"key_size": ["ten"]}, "key_size"),
    ("negative coverage", {"coverage": [-1]}, "coverage"),
    ("read size not above the key size", {"read_size": [10]}, "read_size"),
    ("read size above the genome length", {"read_size": [48503]}, "read_size"),
    ("errors neither yes nor no", {"errors": ["maybe"]}, "errors"),
    ("seed out of range", {"seeds": [2**32]}, "seeds"),
    ("no seeds", {"seeds": 0}, "seeds"),
    ("seeds past the last", {"seeds": 2, "first_seed": 2**32 - 1}, "seeds"),
    ("a value twice", {"error_rate": [0.1, 0.10]}, "error_rate"),
    ("no threads", {"threads": 0}, "threads"),
    ("read limit 0", {"max_reads": 0}, "max_reads"),
    ("runner missing", {"runner": "build/no-such-runner"}, "runner"),
]
THROUGH_SNAKEMAKE = 4


def case_bad_config(runner, work):
    logging_runner = wrapper(work, runner, 'exec RUNNER "$@"')
    # The read size limit is the genome's length, counted as the runner counts.
    done = subprocess.run([runner, GENOME, "--coverage", "0", "--json"], capture_output=True, text=True, check=True)
    check(json.loads(done.stdout)["genome_length"] == 48502, "the sample genome is not 48502 bases long")
    failures = []
    for i, (what, change, key) in enumerate(BAD_CONFIGS):
        config = {**SMALL, "runner": logging_runner, **change}
        if i < THROUGH_SNAKEMAKE:
            code, out = snakemake(work, config, "--cores", "1")
            message = [line for line in out.splitlines() if line.startswith("sweep configuration:")]
            if code == 0 or not message or f"'{key}'" not in message[0]:
                failures.append(f"{what}: exit {code}, output:\n{out}")
            if os.path.exists(os.path.join(work, "calls.log")) or os.path.exists(os.path.join(work, "results")):
                failures.append(f"{what}: a job ran")
                shutil.rmtree(os.path.join(work, "results"), ignore_errors=True)
                if os.path.exists(os.path.join(work, "calls.log")):
                    os.remove(os.path.join(work, "calls.log"))
        else:
            try:
                read_sweep_config(config, REPO)
                failures.append(f"{what}: accepted")
            except ConfigError as e:
                if f"'{key}'" not in str(e):
                    failures.append(f"{what}: the message does not name '{key}': {e}")
    check(not failures, "\n".join(failures))
    # The boundary values themselves are accepted.
    read_sweep_config(dict(SMALL, runner=logging_runner, error_rate=[0, 1], read_size=[48502]), REPO)
    read_sweep_config(dict(SMALL, runner=logging_runner, key_size=["15"], coverage=[0], seeds=[0, 2**32 - 1]), REPO)
    seeds = read_sweep_config(dict(SMALL, runner=logging_runner, seeds=3, first_seed=7), REPO).seeds
    check(seeds == [7, 8, 9], f"3 seeds from 7 gave {seeds}")


def case_cluster_dry_run(runner, work):
    # The cluster profile parses and plans every run; nothing is submitted.
    code, out = snakemake(work, dict(SMALL, runner=runner), "-n", profile="slurm")
    check(code == 0, f"the dry run failed:\n{out}")
    planned = re.search(r"^run\s+(\d+)", out, re.M)
    check(planned and int(planned.group(1)) == 8, f"the dry run does not plan 8 runs:\n{out}")
    # Every run asks for its memory, from its key size and the genome's length.
    asked = re.findall(r"mem_mb=(\d+)", out)
    check(len(asked) >= 8 and {int(m) for m in asked} >= {run_memory_mb(10, 48502)},
          f"the runs do not ask for {run_memory_mb(10, 48502)} MB:\n{out}")
    check(not os.path.exists(os.path.join(work, "results")), "the dry run wrote results")


CASES = {"run": case_run, "failing-job": case_failing_job, "bad-config": case_bad_config,
         "cluster-dry-run": case_cluster_dry_run}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        sys.exit(f"usage: test_sweep.py {'|'.join(CASES)} RUNNER WORKDIR")
    case, runner, work = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    if shutil.which("snakemake") is None:
        print("snakemake is not installed: skipped")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        CASES[case](runner, work)
    except Failure as e:
        print(f"FAILED {case}: {e}")
        return 1
    print(f"passed {case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
