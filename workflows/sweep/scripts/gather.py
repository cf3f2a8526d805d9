"""Gathers a sweep's run reports into two tables.

runs.tsv: one row per run: the genome (the folder of its report), then every
key of the runner's JSON in the runner's order, each cell written as the JSON
wrote it (true/false/null included; text without its quotes when
that reads back the same). The histogram is summarised by its bin 0
(positions never covered) and its greatest depth.

summary.tsv: one row per combination of genome and parameters: the number of
runs (and of completed runs) and the genome's length, then mean, sd (sample, empty for one run), min
and max over the seeds of every measured figure and the mapped share.
"""

import json
import os
import statistics
import sys

PARAMETERS = ["genome", "error_rate", "key_size", "target_coverage", "read_size", "read_has_errors"]
MEASURES = ["reads_read", "reads_mapped", "mapped_percent", "cache_hits", "matches",
            "bases_placed", "coverage", "accuracy", "histogram_depth0", "histogram_max_depth", "seconds"]


def parse_cell(text):
    """A cell's value: JSON, or text as it stands."""
    try:
        return json.loads(text)
    except json.JSONDecodeError:
        return text


def cell(value):
    """A cell as the JSON wrote it; text without its quotes unless it would
    read back as a number or another JSON value ("0.1", "true")."""
    if isinstance(value, str) and parse_cell(value) == value and "\t" not in value:
        return value
    return json.dumps(value)


def read_tsv(path):
    """The rows of a table this script wrote, each a {column: value}."""
    with open(path) as f:
        header, *lines = f.read().splitlines()
    columns = header.split("\t")
    return [dict(zip(columns, map(parse_cell, line.split("\t")))) for line in lines]


def read_runs(paths):
    rows, columns = [], None
    for path in paths:
        with open(path) as f:
            try:
                report = json.load(f)
            except json.JSONDecodeError as e:
                sys.exit(f"gather: {path} is not one JSON object: {e}")
        row = {"genome": os.path.basename(os.path.dirname(path))}
        for key, value in report.items():
            if key == "histogram":
                row["histogram_depth0"] = value[0] if value else 0
                row["histogram_max_depth"] = len(value) - 1
            else:
                row[key] = value
        if columns is None:
            columns = list(row)
        elif set(row) != set(columns):
            sys.exit(f"gather: {path} has other keys than the first report")
        rows.append(row)
    rows.sort(key=lambda r: tuple(r[p] for p in PARAMETERS) + (r["seed"],))
    return rows, columns


def write_tsv(path, columns, rows):
    with open(path, "w") as f:
        f.write("\t".join(columns) + "\n")
        for row in rows:
            f.write("\t".join(cell(row[c]) for c in columns) + "\n")


def summarise(rows):
    groups = {}
    for row in rows:
        groups.setdefault(tuple(row[p] for p in PARAMETERS), []).append(row)
    columns = PARAMETERS + ["genome_length", "runs", "completed"]
    for m in MEASURES:
        columns += [f"{m}_mean", f"{m}_sd", f"{m}_min", f"{m}_max"]
    out = []
    for key, group in groups.items():
        row = dict(zip(PARAMETERS, key))
        row["genome_length"] = group[0]["genome_length"]
        row["runs"] = len(group)
        row["completed"] = sum(1 for r in group if r["completed"])
        for m in MEASURES:
            if m == "mapped_percent":
                values = [100.0 * r["reads_mapped"] / r["reads_read"] for r in group if r["reads_read"]]
            else:
                values = [r[m] for r in group if r.get(m) is not None]
            row[f"{m}_mean"] = statistics.fmean(values) if values else None
            row[f"{m}_sd"] = statistics.stdev(values) if len(values) > 1 else None
            row[f"{m}_min"] = min(values) if values else None
            row[f"{m}_max"] = max(values) if values else None
        out.append(row)
    return columns, out


def main(paths, runs_tsv, summary_tsv):
    rows, columns = read_runs(paths)
    write_tsv(runs_tsv, columns, rows)
    s_columns, s_rows = summarise(rows)
    write_tsv(summary_tsv, s_columns, s_rows)


if "snakemake" in globals():
    main(list(snakemake.input.runs), snakemake.output.runs, snakemake.output.summary)  # noqa: F821
elif __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit("usage: gather.py RUNS.tsv SUMMARY.tsv REPORT.json...")
    main(sys.argv[3:], sys.argv[1], sys.argv[2])
