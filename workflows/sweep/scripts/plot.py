"""Draws a sweep's plots from runs.tsv, as PNG and SVG, without a window.

Each point is the mean over seeds, its error bar one standard deviation over
seeds. A curve is drawn for every value of the curve's own parameter (the
error rate) and of every other parameter the sweep varies, except those a plot
averages over (it says which on its axis).
"""

import math
import os
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import MaxNLocator  # noqa: E402

from gather import read_tsv  # noqa: E402

PARAMETERS = ["error_rate", "key_size", "target_coverage", "read_size", "read_has_errors"]
LABELS = {"error_rate": "error rate", "key_size": "key size", "target_coverage": "coverage",
          "read_size": "read size", "read_has_errors": "read errors"}


def describe(key, value):
    if key == "read_has_errors":
        return f"read errors {'yes' if value else 'no'}"
    return f"{LABELS[key]} {value:g}" if isinstance(value, float) else f"{LABELS[key]} {value}"


def curves(runs, x, y, series, pooled):
    """{curve: [(x, mean, sd)]}: per seed the mean of y over the pooled
    parameters, then mean and sd of those over the seeds."""
    varying = [p for p in PARAMETERS if len({r[p] for r in runs}) > 1]
    keys = series + [p for p in varying if p not in series and p != x and p not in pooled]
    per_seed = {}
    for r in runs:
        value = y(r)
        if value is not None:
            per_seed.setdefault((tuple(r[k] for k in keys), r[x], r["seed"]), []).append(value)
    points = {}
    for (curve, xv, _), values in per_seed.items():
        points.setdefault(curve, {}).setdefault(xv, []).append(statistics.fmean(values))
    out = {}
    for curve, by_x in sorted(points.items()):
        label = ", ".join(describe(k, v) for k, v in zip(keys, curve))
        out[label] = [(xv, statistics.fmean(v), statistics.stdev(v) if len(v) > 1 else 0.0)
                      for xv, v in sorted(by_x.items())]
    return out


def draw(ax, data, colours=None):
    for i, (label, pts) in enumerate(data.items()):
        xs, means, sds = zip(*pts)
        colour = (colours or {}).get(label, f"C{i % 10}")
        ax.errorbar(xs, means, yerr=sds, marker="o", capsize=3, label=label, color=colour)


def finish(fig, ax, xlabel, ylabel, title, folder, name):
    ax.set_xlabel(xlabel)
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    ax.grid(alpha=0.3)
    ax.legend(fontsize="small")
    fig.tight_layout()
    for ext in ("png", "svg"):
        fig.savefig(os.path.join(folder, f"{name}.{ext}"), dpi=120)
    plt.close(fig)


def accuracy_plot(runs, genome, folder):
    fig, ax = plt.subplots(figsize=(7, 4.5))
    data = curves(runs, "target_coverage", lambda r: r["accuracy"], ["error_rate"], [])
    draw(ax, data)
    # The run model: a position no read covers keeps the scaffold's base, wrong
    # at the error rate; depth 0 has the share e^-c at mean depth c.
    if any(not r["read_has_errors"] for r in runs):
        cs = sorted({r["target_coverage"] for r in runs})
        grid = [cs[0] + (cs[-1] - cs[0]) * i / 200 for i in range(201)]
        for i, e in enumerate(sorted({r["error_rate"] for r in runs})):
            ax.plot(grid, [100.0 * (1.0 - math.exp(-c) * e) for c in grid], "--", color=f"C{i % 10}",
                    alpha=0.8, label=rf"model $1 - e^{{-c}} \cdot e$, error-free reads (e = {e:g})")
    finish(fig, ax, "target coverage c (X)", "consensus accuracy (%)", f"Accuracy against coverage: {genome}",
           folder, f"accuracy_vs_coverage_{genome}")


def mapped_plot(runs, genome, folder):
    fig, ax = plt.subplots(figsize=(7, 4.5))
    data = curves(runs, "key_size", lambda r: 100.0 * r["reads_mapped"] / r["reads_read"] if r["reads_read"]
                  else None, ["error_rate"], ["target_coverage"])
    draw(ax, data)
    ax.xaxis.set_major_locator(MaxNLocator(integer=True))
    finish(fig, ax, "key size k", "reads mapped (%), mean over target coverages",
           f"Reads mapped against key size: {genome}", folder, f"mapped_vs_key_size_{genome}")


def seconds_plot(runs, genomes, folder):
    fig, ax = plt.subplots(figsize=(7, 4.5))
    data = curves(runs, "genome_length", lambda r: r["seconds"], ["error_rate", "read_has_errors"],
                  ["target_coverage", "key_size", "read_size"])
    draw(ax, data)
    lengths = [r["genome_length"] for r in runs]
    if max(lengths) > 10 * min(lengths):
        ax.set_xscale("log")
    finish(fig, ax, "genome length (bases)", "run seconds, mean over coverages, key and read sizes",
           f"Run time against genome length: {', '.join(genomes)}", folder, "seconds_vs_genome_length")


def main(runs_tsv, folder):
    os.makedirs(folder, exist_ok=True)
    runs = read_tsv(runs_tsv)
    genomes = list(dict.fromkeys(r["genome"] for r in runs))
    for g in genomes:
        subset = [r for r in runs if r["genome"] == g]
        accuracy_plot(subset, g, folder)
        mapped_plot(subset, g, folder)
    seconds_plot(runs, genomes, folder)


if "snakemake" in globals():
    main(snakemake.input.runs, snakemake.params.folder)  # noqa: F821
elif __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: plot.py RUNS.tsv FOLDER")
    main(sys.argv[1], sys.argv[2])
