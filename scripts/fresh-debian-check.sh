#!/usr/bin/env bash
# Follows the README on a fresh Debian 12: a minimal root made by debootstrap, the README's
# first lines run in it as they are written, a clone of this tree's last commit, then every step
# a new player or engineer takes first: `make build` twice (the second must find the folder as
# the first left it), `make package` twice, the program's --help and the manual, and `make play`
# without a display (it must say so and stop). With --test it then runs `make test` there too,
# every test the project has (both builds, the fuzzers, the browser's), as CI does: it adds the
# test packages, the browser libraries built from source and npm's modules (npm must reach its
# registry from the new root), and most of an hour (35 minutes with JOBS=2 up to the browser's
# tests), and about 11 GB in ROOT.
# Needs root (debootstrap, chroot) and Debian's mirror; about 1.5 GB in ROOT and a few minutes
# without --test.
#   scripts/fresh-debian-check.sh [--test] [ROOT]   (default /tmp/tovrel-fresh-root; JOBS=4)
set -euo pipefail
cd "$(dirname "$0")/.."
with_tests=false
if [ "${1:-}" = --test ]; then
  with_tests=true
  shift
fi
root=${1:-/tmp/tovrel-fresh-root}
jobs=${JOBS:-4}
[ "$(id -u)" -eq 0 ] || { echo "fresh-debian-check: run as root (debootstrap, chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || {
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends debootstrap
}

step() { printf '\n== %s (%ss)\n' "$1" "$SECONDS"; }

rm -rf "$root"
step "debootstrap --variant=minbase bookworm"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log" >&2; exit 1; }
mounted=()
cleanup() { for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done; }
trap cleanup EXIT
for fs in proc sys dev dev/pts; do
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
git bundle create "$root/tmp/tovrel-tales.bundle" HEAD >/dev/null 2>&1
in_root() { chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  JOBS="$jobs" bash -euo pipefail -c "$1"; }

step "make, git and sudo are not there yet"
in_root '! command -v make && ! command -v git && ! command -v sudo' >/dev/null

# The README's block of commands for a bare system, exactly as a reader would paste it.
first=$(awk '/^\*\*On a bare Debian 12\*\*/ { on = 1 } on && /^```sh$/ { inside = 1; next }
             inside && /^```$/ { exit } inside { print }' README.md)
[ -n "$first" ] || { echo "fresh-debian-check: the README has no first lines for a bare system" >&2; exit 1; }
step "the README's first lines: $first"
in_root "export DEBIAN_FRONTEND=noninteractive; $first" >"$root.first.log" 2>&1 ||
  { tail -20 "$root.first.log" >&2; exit 1; }

step "clone"
in_root 'git clone -q /tmp/tovrel-tales.bundle /root/tovrel-tales'
for run in first second; do
  step "make build, $run run"
  in_root 'cd /root/tovrel-tales && make build JOBS=$JOBS' >"$root.build-$run.log" 2>&1 ||
    { tail -30 "$root.build-$run.log" >&2; exit 1; }
done
for run in first second; do
  step "make package, $run run"
  in_root 'cd /root/tovrel-tales && make package JOBS=$JOBS' >"$root.package-$run.log" 2>&1 ||
    { tail -30 "$root.package-$run.log" >&2; exit 1; }
done
step "the program and its manual"
in_root 'cd /root/tovrel-tales && build/release/app/tovrel-tales --help && ls build/package/*.deb &&
  dpkg-deb -c build/package/*.deb | grep man6/tovrel-tales.6.gz'
step "make play without a display"
if in_root 'cd /root/tovrel-tales && make play' >"$root.play.log" 2>&1; then
  echo "fresh-debian-check: make play went on without a display" >&2
  exit 1
fi
grep -q "no display" "$root.play.log" || { cat "$root.play.log" >&2; exit 1; }
cat "$root.play.log"
if $with_tests; then
  step "make test"
  in_root 'cd /root/tovrel-tales && CI=true make test JOBS=$JOBS' >"$root.test.log" 2>&1 ||
    { tail -40 "$root.test.log" >&2; exit 1; }
  grep -E "tests passed|passed, .* failed|e2e passed" "$root.test.log" || true
fi
step "done: the README alone set up a fresh Debian 12"
