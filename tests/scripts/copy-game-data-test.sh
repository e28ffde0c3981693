#!/usr/bin/env bash
# The copy of the shipped game data into the assembled game, as a rebuild runs it: what the player
# changed in the game's folder survives, a changed shipped file still replaces a copy nobody
# touched, and a game assembled before the copies were recorded keeps the player's newer files.
#   copy-game-data-test.sh CMAKE SCRIPT
set -euo pipefail
cmake_program=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

copy() {
  "$cmake_program" -DSOURCE="$work/data" -DDEST="$work/game" -DRECORD="$work/record.txt" -P "$script" >"$work/said.txt"
}

expect() {
  local what=$1 file=$2 content=$3
  if [ "$(cat "$work/game/$file")" != "$content" ]; then
    echo "FAILED: $what: game/$file holds '$(cat "$work/game/$file")', not '$content'"
    failures=$((failures + 1))
  fi
}

mkdir -p "$work/data/scripts"
echo "Windowed 1" >"$work/data/qv.cfg"
echo "first texts" >"$work/data/scripts/text_keys.txt"
copy
expect "a first build copies the shipped file" qv.cfg "Windowed 1"
expect "a first build copies a file in a folder" scripts/text_keys.txt "first texts"

echo "Windowed 0" >"$work/game/qv.cfg"  # the launcher's choice
echo "second texts" >"$work/data/scripts/text_keys.txt"
copy
expect "the player's change survives a rebuild" qv.cfg "Windowed 0"
expect "a changed shipped file replaces a copy nobody touched" scripts/text_keys.txt "second texts"

echo -e "Windowed 1\nFOV 1.1" >"$work/data/qv.cfg"
copy
expect "the player's change survives a new shipped version" qv.cfg "Windowed 0"
if ! grep -q "Kept .*qv.cfg" "$work/said.txt"; then
  echo "FAILED: keeping the player's file over a new shipped one is not said"
  failures=$((failures + 1))
fi

rm "$work/game/scripts/text_keys.txt"
copy
expect "a file missing from the game is copied again" scripts/text_keys.txt "second texts"

# A game assembled before the copies were recorded: a copy older than the shipped file is the
# build's, one changed after it is the player's.
rm -f "$work/record.txt"
echo "old texts" >"$work/game/scripts/text_keys.txt"
touch -d "2020-01-01" "$work/game/scripts/text_keys.txt"
echo "Windowed 0" >"$work/game/qv.cfg"
touch -d "2030-01-01" "$work/game/qv.cfg"
copy
expect "without a record, an older copy is replaced" scripts/text_keys.txt "second texts"
expect "without a record, a newer player's file is kept" qv.cfg "Windowed 0"
echo "third texts" >"$work/data/scripts/text_keys.txt"
echo "Windowed 1" >"$work/data/qv.cfg"
touch -d "2031-01-01" "$work/data/qv.cfg"
copy
expect "once recorded, a copy nobody touched follows the shipped file" scripts/text_keys.txt "third texts"
expect "once recorded, the player's file is kept even behind a newer shipped one" qv.cfg "Windowed 0"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "The copies keep the player's changes."
