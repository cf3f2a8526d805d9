"""Reads and checks a sweep's configuration before any job is planned.

The shape of the configuration is config.schema.yaml's, checked with
Snakemake's validate(); the parameters' ranges and the genome file endings
are the runner's own answer to `sequencer-cli --limits`, so a sweep never
starts jobs that are bound to fail on a typing slip and keeps no copy of the
runner's rules. What neither can say is checked here: the runner and the
genomes exist, a read size is above every key size and fits every genome,
the seeds stay in range. The one check left to the runner is memory: a key
size whose index does not fit is refused by that job, with the runner's
message.
"""

import gzip
import itertools
import json
import math
import os
import re
import subprocess

from snakemake.exceptions import WorkflowError
from snakemake.utils import validate

SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "config.schema.yaml")
LIST_KEYS = ("genomes", "error_rate", "key_size", "coverage", "read_size", "errors")
NUMBER_KEYS = ("error_rate", "key_size", "coverage", "read_size", "seeds", "first_seed", "threads", "max_reads")

# A run's memory, an upper bound of the runner's (its README's "Memory and
# large genomes"): about 10.25 bytes a base, with split keys 2 more and at
# most 4 of key offsets, else 4 bytes for each of the 4^k keys; and the
# process itself. Checked against the runner's peak by the workflow's tests.
BYTES_PER_BASE = 10.25
SPLIT_KEY_BYTES_PER_BASE = 6.0
BYTES_PER_KEY = 4.0
PROCESS_MB = 64


class ConfigError(Exception):
    pass


def genome_length(path):
    """Counts the bases (A, C, G, T in either case) outside '>' header lines,
    as the runner's reader does; gzip is recognised by its magic bytes."""
    with open(path, "rb") as f:
        packed = f.read(2) == b"\x1f\x8b"
    with (gzip.open(path, "rb") if packed else open(path, "rb")) as f:
        n = 0
        for line in f:
            if not line.startswith(b">"):
                n += sum(line.count(b) for b in (b"A", b"C", b"G", b"T", b"a", b"c", b"g", b"t"))
        return n


def runner_limits(runner):
    """The runner's ranges, defaults and genome file endings (--limits)."""
    try:
        done = subprocess.run([runner, "--limits"], capture_output=True, text=True, timeout=60)
    except OSError as e:
        raise ConfigError(f"'runner': {runner} does not start: {e}") from None
    if done.returncode != 0:
        raise ConfigError(f"'runner': {runner} --limits failed: {done.stderr.strip()}")
    try:
        return json.loads(done.stdout)
    except ValueError:
        raise ConfigError(f"'runner': {runner} --limits printed no JSON object (an older runner?)") from None


def genome_stem(path, limits):
    """The file name without the compressed ending and then one genome
    ending, as the runner names a genome's files; characters outside
    letters, digits and . _ - become _."""
    name = os.path.basename(path)
    for endings in [limits["compressed_ending"]], limits["genome_endings"]:
        for e in endings:
            if name.endswith(e) and len(name) > len(e):
                name = name[: -len(e)]
                break
    return re.sub(r"[^A-Za-z0-9._-]", "_", name)


def run_memory_mb(key_size, length):
    """Megabytes a run of key size k on a genome of `length` bases may take."""
    keys = 4.0 ** key_size
    if keys > length:
        index = SPLIT_KEY_BYTES_PER_BASE * length
    else:
        index = BYTES_PER_KEY * keys
    return PROCESS_MB + math.ceil((BYTES_PER_BASE * length + index) / 2**20)


def _number(value):
    """Snakemake's --config key=[1,2] gives the list's items as text."""
    if isinstance(value, str):
        for kind in (int, float):
            try:
                return kind(value.strip())
            except ValueError:
                pass
    return value


def _normalised(config):
    """The configuration with a single value made a list of one and numbers
    given as text made numbers, ready for the schema."""
    config = dict(config)
    for key in LIST_KEYS:
        if key in config and not isinstance(config[key], list):
            config[key] = [config[key]]
    for key in NUMBER_KEYS:
        if key in config:
            value = config[key]
            config[key] = [_number(v) for v in value] if isinstance(value, list) else _number(value)
    return config


def _validated(config):
    try:
        validate(config, SCHEMA)
    except WorkflowError as e:
        # validate() raises its WorkflowError while handling jsonschema's
        # error, which names the key (its path) and the fault.
        cause = e.__context__
        if not (hasattr(cause, "path") and hasattr(cause, "message")):
            raise ConfigError(str(e)) from None
        where = [p for p in cause.path if isinstance(p, str)]
        raise ConfigError(f"'{where[0]}': {cause.message}" if where else cause.message) from None
    return config


def _in_range(key, value, limits, what):
    lo, hi = limits.get("min"), limits.get("max")
    if (lo is not None and value < lo) or (hi is not None and value > hi):
        allowed = f"{lo}..{hi}" if hi is not None else f"{lo} and above"
        raise ConfigError(f"'{key}': {value} is outside the {what} range {allowed}")
    return value


class Sweep:
    def __init__(self, config, repo_root):
        config = _validated(_normalised(config))
        self.name = config["name"]

        self.runner = self._path(config["runner"], repo_root)
        if not os.path.isfile(self.runner) or not os.access(self.runner, os.X_OK):
            raise ConfigError(
                f"'runner': no program at {self.runner} (build it with: cmake --preset release && "
                "cmake --build --preset release --target sequencer-cli)")
        limits = runner_limits(self.runner)

        self.genomes = {}
        self.lengths = {}
        for g in config["genomes"]:
            path = self._path(g, repo_root)
            if not os.path.isfile(path):
                raise ConfigError(f"'genomes': no file {path}")
            stem = genome_stem(path, limits)
            if stem in self.genomes:
                raise ConfigError(f"'genomes': two files are named {stem}")
            n = genome_length(path)
            if n == 0:
                raise ConfigError(f"'genomes': {path} holds no base (A, C, G or T)")
            self.genomes[stem] = path
            self.lengths[stem] = n

        self.error_rates = [format(float(_in_range("error_rate", e, limits["error_rate"], "allowed")), ".15g")
                            for e in config["error_rate"]]
        self.key_sizes = [_in_range("key_size", k, limits["key_size"], "allowed") for k in config["key_size"]]
        self.coverages = [_in_range("coverage", c, limits["coverage"], "allowed") for c in config["coverage"]]
        self.read_sizes = config["read_size"]
        for r in self.read_sizes:
            k = max(self.key_sizes)
            if r <= k:
                raise ConfigError(f"'read_size': {r} is not above the key size {k}")
            for stem, n in self.lengths.items():
                if r > n:
                    raise ConfigError(f"'read_size': {r} is longer than genome {stem} ({n} bases)")
        self.errors = ["yes" if x in (True, "yes") else "no" for x in config["errors"]]
        if len(set(self.errors)) < len(self.errors):
            raise ConfigError(f"'errors': the value {self.errors[0]} is given twice")

        seed_range = limits["seed"]
        seeds = config["seeds"]
        if isinstance(seeds, int):
            # A count: the seeds first_seed, first_seed + 1, ...
            first = _in_range("first_seed", config["first_seed"], seed_range, "seed")
            if first + seeds - 1 > seed_range["max"]:
                raise ConfigError(f"'seeds': {seeds} seeds from {first} would pass {seed_range['max']}")
            self.seeds = list(range(first, first + seeds))
        else:
            self.seeds = [_in_range("seeds", s, seed_range, "seed") for s in seeds]

        self.threads = _in_range("threads", config["threads"], limits["threads"], "allowed")
        self.max_reads = config.get("max_reads")

    @staticmethod
    def _path(path, repo_root):
        path = os.path.expanduser(str(path))
        return path if os.path.isabs(path) else os.path.join(repo_root, path)

    def limit_option(self):
        return "" if self.max_reads is None else f"--max-reads {self.max_reads}"

    def genome_path(self, stem):
        return self.genomes[stem]

    def memory_mb(self, stem, key_size):
        return run_memory_mb(int(key_size), self.lengths[stem])

    def run_names(self):
        return [f"{g}/e{e}_k{k}_c{c}_r{r}_x{x}_s{s}"
                for g, e, k, c, r, x, s in itertools.product(
                    self.genomes, self.error_rates, self.key_sizes, self.coverages,
                    self.read_sizes, self.errors, self.seeds)]

    def plot_names(self):
        per_genome = [f"{what}_{g}" for g in self.genomes
                      for what in ("accuracy_vs_coverage", "mapped_vs_key_size")]
        return per_genome + ["seconds_vs_genome_length"]


def read_sweep_config(config, repo_root):
    return Sweep(config, repo_root)
