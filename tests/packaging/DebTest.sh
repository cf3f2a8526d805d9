#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its control fields and its
# contents, and runs the runner unpacked from it.
# Usage: DebTest.sh BUILD_DIR PACKAGE APP_ID VERSION WITH_GUI(ON|OFF)
set -euo pipefail
build=$1 package=$2 app_id=$3 version=$4 gui=$5
out=$(mktemp -d /tmp/seq-deb-test.XXXXXX)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; fail "cpack failed"; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $out"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$package" ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), project $version"
depends=$(field Depends)
echo "Depends: $depends"
needed=(libc6 libstdc++6 zlib1g)
[ "$gui" = ON ] && needed+=(libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation)
for dep in "${needed[@]}"; do
  [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep"
done

contents=$(dpkg-deb -c "$deb")
echo "$contents"
expected=(
  ./usr/bin/sequencer-cli
  "./usr/share/$package/data/lambda_virus.fa"
  "./usr/share/$package/data/ecoli_NC_008253.fa.gz"
  ./usr/share/man/man1/sequencer-cli.1.gz
  ./usr/share/bash-completion/completions/sequencer-cli
)
if [ "$gui" = ON ]; then
  expected+=(
    ./usr/bin/sequencer
    ./usr/share/man/man1/sequencer.1.gz
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    "./usr/share/icons/hicolor/48x48/apps/$app_id.png"
  )
fi
for f in "${expected[@]}"; do
  grep -qF " $f" <<<"$contents" || fail "not in the package: $f"
done
# Nothing outside /usr, owned by root.
if grep -v ' \./usr/\| \./$' <<<"$contents"; then fail "files outside /usr"; fi
if grep -v ' root/root ' <<<"$contents"; then fail "files not owned by root"; fi

# Unpacked anywhere, the packaged runner finds the packaged sample.
dpkg-deb -x "$deb" "$out/root"
json=$("$out/root/usr/bin/sequencer-cli" --json --seed 1) || fail "unpacked runner exited with $?"
[[ $json == *'"genome_length":48502,'* ]] || fail "unpacked runner: $json"
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, Installed-Size $(field Installed-Size) KiB"
