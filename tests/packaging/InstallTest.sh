#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR) outside the build tree and
# uses the installed copy as a user would: the runner on the installed sample,
# --version, a moved installation, and no fallback to the build's data.
# Usage: InstallTest.sh BUILD_DIR PACKAGE APP_ID VERSION WITH_GUI(ON|OFF)
set -euo pipefail
build=$1 package=$2 app_id=$3 version=$4 gui=$5
stage=$(mktemp -d /tmp/seq-install-test.XXXXXX)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" --prefix /usr/local >/dev/null
prefix="$stage/usr/local"

expected=(
  bin/sequencer-cli
  "share/$package/data/lambda_virus.fa"
  "share/$package/data/ecoli_NC_008253.fa.gz"
  share/man/man1/sequencer-cli.1.gz
  share/bash-completion/completions/sequencer-cli
)
if [ "$gui" = ON ]; then
  expected+=(
    bin/sequencer
    share/man/man1/sequencer.1.gz
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/mime/packages/$package.xml"
  )
  for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/$app_id.png")
  done
fi
for f in "${expected[@]}"; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/sequencer-cli" ] || fail "sequencer-cli is not executable"

# The installed runner on the installed sample (48,502 bases of phage lambda).
check_run() {
  local cli=$1 out
  out=$("$cli" --json --seed 1) || fail "$cli --json --seed 1 exited with $?"
  [[ $out == *'"genome_length":48502,'* ]] || fail "not the sample genome: $out"
  [[ $out == *'"completed":true,'* ]] || fail "run did not complete: $out"
}
check_run "$prefix/bin/sequencer-cli"

out=$("$prefix/bin/sequencer-cli" --version)
[[ $out =~ ^sequencer-cli\ ${version//./\\.}\ \(placement\ search:\ (portable|avx2|avx512)\)$ ]] ||
  fail "unexpected --version: $out"
out=$(SEQ_SIMD_PATH=portable "$prefix/bin/sequencer-cli" --version)
[[ $out == *"(placement search: portable)" ]] || fail "--version does not show the chosen path: $out"
if [ "$gui" = ON ]; then
  # Answered without a display.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/sequencer" --version) ||
    fail "sequencer --version exited with $?"
  [[ $out == "sequencer $version (placement search: "* ]] || fail "unexpected sequencer --version: $out"
fi

# A moved installation still finds its genomes.
mv "$stage/usr/local" "$stage/moved"
check_run "$stage/moved/bin/sequencer-cli"

# Without its data the installed copy says so; it never reaches into the build.
rm -r "$stage/moved/share/$package/data"
set +e
err=$("$stage/moved/bin/sequencer-cli" --seed 1 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 1 ] || fail "missing sample: exit status $status, expected 1"
[[ $err == *"sample genome"*"not found"* ]] || fail "missing sample: unexpected message: $err"
echo "installed copy works"
