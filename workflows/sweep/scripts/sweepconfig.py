"""Reads and checks a sweep's configuration before any job is planned.

The ranges are the runner's own (sequencer-cli refuses the same values), so a
sweep never starts jobs that are bound to fail on a typing slip. The one check
left to the runner is memory: a key size whose index does not fit is refused by
that job, with the runner's message.
"""

import gzip
import itertools
import os
import re

KEY_SIZE_RANGE = (1, 15)
SEED_RANGE = (0, 2**32 - 1)
LIST_KEYS = ("genomes", "error_rate", "key_size", "coverage", "read_size", "errors")
KNOWN_KEYS = set(LIST_KEYS) | {"name", "seeds", "first_seed", "threads", "runner"}
GENOME_SUFFIXES = (".gz", ".fa", ".fasta", ".fna", ".fas")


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


def genome_stem(path):
    name = os.path.basename(path)
    changed = True
    while changed:
        changed = False
        for suffix in GENOME_SUFFIXES:
            if name.lower().endswith(suffix) and len(name) > len(suffix):
                name = name[: -len(suffix)]
                changed = True
    return re.sub(r"[^A-Za-z0-9._-]", "_", name)


def _number(value):
    """Snakemake's --config key=[1,2] gives the list's items as text."""
    if isinstance(value, str):
        for kind in (int, float):
            try:
                return kind(value.strip())
            except ValueError:
                pass
    return value


def _whole(key, value, lo, hi=None):
    value = _number(value)
    if isinstance(value, bool) or not isinstance(value, int):
        raise ConfigError(f"'{key}': {value!r} is not a whole number")
    if value < lo or (hi is not None and value > hi):
        allowed = f"{lo}..{hi}" if hi is not None else f"{lo} and above"
        raise ConfigError(f"'{key}': {value} is outside the allowed range {allowed}")
    return value


def _list(config, key):
    values = config.get(key)
    if values is None:
        raise ConfigError(f"'{key}' is missing")
    if not isinstance(values, list):
        values = [values]
    if not values:
        raise ConfigError(f"'{key}' is an empty list")
    return values


def _unique(key, texts):
    seen = set()
    for t in texts:
        if t in seen:
            raise ConfigError(f"'{key}': the value {t} is given twice")
        seen.add(t)
    return texts


class Sweep:
    def __init__(self, config, repo_root):
        unknown = sorted(set(config) - KNOWN_KEYS)
        if unknown:
            raise ConfigError(
                f"unknown key '{unknown[0]}' (known: {', '.join(sorted(KNOWN_KEYS))})")

        self.name = str(config.get("name", "sweep"))
        if not re.fullmatch(r"[A-Za-z0-9._-]+", self.name) or self.name in (".", ".."):
            raise ConfigError(f"'name': {self.name!r} is not a folder name (letters, digits, . _ -)")

        self.runner = self._path(config.get("runner", "build/release/cli/sequencer-cli"), repo_root)
        if not os.path.isfile(self.runner) or not os.access(self.runner, os.X_OK):
            raise ConfigError(
                f"'runner': no program at {self.runner} (build it with: cmake --preset release && "
                "cmake --build --preset release --target sequencer-cli)")

        self.genomes = {}
        self.lengths = {}
        for g in _list(config, "genomes"):
            if not isinstance(g, str) or not g:
                raise ConfigError(f"'genomes': {g!r} is not a file name")
            path = self._path(str(g), repo_root)
            if not os.path.isfile(path):
                raise ConfigError(f"'genomes': no file {path}")
            stem = genome_stem(path)
            if stem in self.genomes:
                raise ConfigError(f"'genomes': two files are named {stem}")
            n = genome_length(path)
            if n == 0:
                raise ConfigError(f"'genomes': {path} holds no base (A, C, G or T)")
            self.genomes[stem] = path
            self.lengths[stem] = n

        self.error_rates = []
        for e in _list(config, "error_rate"):
            e = _number(e)
            if isinstance(e, bool) or not isinstance(e, (int, float)):
                raise ConfigError(f"'error_rate': {e!r} is not a number")
            if not (0.0 <= e <= 1.0):
                raise ConfigError(f"'error_rate': {e} is outside the allowed range 0..1")
            self.error_rates.append(format(float(e), ".15g"))
        _unique("error_rate", self.error_rates)

        self.key_sizes = _unique("key_size", [_whole("key_size", k, *KEY_SIZE_RANGE)
                                              for k in _list(config, "key_size")])
        self.coverages = _unique("coverage", [_whole("coverage", c, 0) for c in _list(config, "coverage")])
        self.read_sizes = _unique("read_size", [_whole("read_size", r, 1) for r in _list(config, "read_size")])
        for r in self.read_sizes:
            k = max(self.key_sizes)
            if r <= k:
                raise ConfigError(f"'read_size': {r} is not above the key size {k}")
            for stem, n in self.lengths.items():
                if r > n:
                    raise ConfigError(f"'read_size': {r} is longer than genome {stem} ({n} bases)")

        self.errors = []
        for x in _list(config, "errors"):
            # YAML reads a bare yes/no as a boolean.
            if x in (True, "yes"):
                self.errors.append("yes")
            elif x in (False, "no"):
                self.errors.append("no")
            else:
                raise ConfigError(f"'errors': {x!r} is neither yes nor no")
        _unique("errors", self.errors)

        seeds = _number(config.get("seeds"))
        if isinstance(seeds, int) and not isinstance(seeds, bool):
            # A count: the seeds first_seed, first_seed + 1, ...
            count = _whole("seeds", seeds, 1)
            first = _whole("first_seed", config.get("first_seed", 1), *SEED_RANGE)
            if first + count - 1 > SEED_RANGE[1]:
                raise ConfigError(f"'seeds': {count} seeds from {first} would pass {SEED_RANGE[1]}")
            self.seeds = list(range(first, first + count))
        else:
            self.seeds = _unique("seeds", [_whole("seeds", s, *SEED_RANGE) for s in _list(config, "seeds")])

        self.threads = _whole("threads", config.get("threads", 1), 1)

    @staticmethod
    def _path(path, repo_root):
        path = os.path.expanduser(str(path))
        return path if os.path.isabs(path) else os.path.join(repo_root, path)

    def genome_path(self, stem):
        return self.genomes[stem]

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
