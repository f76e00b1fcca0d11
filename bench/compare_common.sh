# The side-by-side scripts' common start, sourced with their arguments: run from the repository,
# the CLI built into BUILD_DIR (the first argument, else $BUILD_DIR, else build), a 32 MiB image
# size and a scratch folder removed on exit. Sets build, size, cli and work.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-${BUILD_DIR:-build}}
size=$((32 << 20))

cli=$(bash scripts/build-cli.sh "$build")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
