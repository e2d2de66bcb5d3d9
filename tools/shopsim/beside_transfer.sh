#!/bin/sh
# Shops at work while the transfer runs, and the checks afterwards.
#
#   beside_transfer.sh BIN WORK CARDS STORES HOLD_MS PAUSE_MS SEED DAYS [RENAME_PCT [LONG_HOLD_MS]]
#
# Writes a demo chain of CARDS cards and STORES stores into WORK, each
# store's card index file with the shops' own tags NAC and EAN beside KAV.
# Each day other master cards get new names and prices and other variants
# new notes; then one shop simulator per store works on its store's files
# with the shops' own lock offsets (PAUSE_MS between its steps, records held
# for HOLD_MS now and then, RENAME_PCT of its steps renaming a card, half
# when not given; with LONG_HOLD_MS given and not 0 a second till beside it
# holds a card or a variant for LONG_HOLD_MS, then nothing for as long, and
# again) while tamorix-prenos transfers the catalogue. A transfer that ends by an error is run again while the shops
# work (up to three runs a day), as the operator would; it may end so only
# with its message for an index file locked too long. A record a shop holds
# never ends a run: the transfer waits for it and otherwise leaves that card
# for its next run (exit code 3, one line per card). After each day's shops
# stop the checker proves from the files and the shops' logs that every
# store index file is sound and no journal row, stock change, edit or rename
# of either side was lost or doubled, and, when that day's transfer finished
# (and got every journal and counter lock it retried), that every store
# equals the master except the cards it left. After the last day one more
# transfer, with the shops closed, must finish with exit code 0 and without
# a message, and the same checks must hold with every store equal to the
# master. Exit code 0 when all holds.
#
# The store list keeps each store's directory in 40 characters, so WORK must
# be short (the chain's store directories are WORK/chain/stores/PRODn/). A
# WORK ending in XXXXXX is made by mktemp and removed after a run that passed.
set -u
BIN=$1 WORK=$2 CARDS=$3 STORES=$4 HOLD=$5 PAUSE=$6 SEED=$7 DAYS=$8 RENAME=${9:-50} LONG_HOLD=${10:-0}
case $WORK in
  *XXXXXX) WORK=$(mktemp -d "$WORK") || exit 1; TEMPORARY=1 ;;
  *) rm -rf "$WORK"; mkdir -p "$WORK"; TEMPORARY=0 ;;
esac
CHAIN=$WORK/chain
fail() { echo "FAIL: $* (see $WORK)" >&2; exit 1; }
[ ${#CHAIN} -le 25 ] || fail "$WORK is too long for the store list's 40 characters of directory"
# However the script ends, the shops close.
trap 'touch "$WORK/stop" 2>/dev/null' EXIT

"$BIN/tamorix-shopsim" make "$CHAIN" --cards "$CARDS" --stores "$STORES" || fail "the chain was not written"
INI=$CHAIN/DataSor.ini

# The transfer's lines for a card whose record a shop held past the wait,
# under one heading line.
LEFT_HEADING='^Přenos doběhl, tyto karty zůstávají pro příští přenos:$'
LEFT_CARD='^Karta [0-9]\{6\} v prodejně [0-9]\{4\} \(ponechána pro příští přenos\|přenesena jen zčásti, zbytek při příštím přenosu\) (záznam drží jiný program)$'
# The transfer's standard error may hold only its progress lines, the
# message of the store without a card table, the messages of a lock held
# too long (the journal's and the counter's lock retries given up, an index
# file not locked in time) and the cards left for the next run.
unexpected() {
  grep -v -e '^Úpravy skladu .*%$' -e '^Soubor .* nebyl nalezen ! $' \
    -e '^Nelze zamknout zaznam v tabulce ' -e '^Chyba: Can not Lock file ' -e "$LEFT_HEADING" -e "$LEFT_CARD" "$1"
}
# A finished transfer beside closed shops prints nothing but its progress
# and the missing store.
unclean() { grep -v -e '^Úpravy skladu .*%$' -e '^Soubor .* nebyl nalezen ! $' "$1"; }

finished=0 stopped=0 partial=0 runs=0 logs=""
day=1
while [ "$day" -le "$DAYS" ]; do
  rm -f "$WORK/stop"
  "$BIN/tamorix-shopsim" change "$CHAIN" "$day" || fail "the master was not changed"
  pids=""
  s=1
  while [ "$s" -le "$STORES" ]; do
    code=$(printf '%04d' "$s")
    sim=$((day * 10 + s))
    log=$WORK/shop-$code-day$day.log
    logs="$logs $log"
    "$BIN/tamorix-shopsim" run "$CHAIN/stores/PROD$s/" "$code" --log "$log" \
      --seed $((SEED + sim)) --sim "$sim" --stop "$WORK/stop" --hold-ms "$HOLD" --pause-ms "$PAUSE" --hot 8 \
      --long-hold-ms "$LONG_HOLD" --rename "$RENAME" >"$WORK/shop-$code-day$day.out" 2>"$WORK/shop-$code-day$day.err" &
    pids="$pids $!"
    s=$((s + 1))
  done
  attempt=1 done_today=0 left=""
  while [ "$attempt" -le 3 ]; do
    runs=$((runs + 1))
    err=$WORK/prenos-day$day-$attempt.err
    "$BIN/tamorix-prenos" --ini "$INI" >"$WORK/prenos-day$day-$attempt.out" 2>"$err"
    rc=$?
    if unexpected "$err" >/dev/null; then
      touch "$WORK/stop"; unexpected "$err" >&2; fail "transfer run $runs printed other messages"
    fi
    # A run that left cards does not end as one that did everything, and
    # exit code 3 names the cards it left.
    if grep -q "$LEFT_CARD" "$err"; then
      [ "$rc" -ne 0 ] || { touch "$WORK/stop"; fail "transfer run $runs left cards but ended with exit code 0"; }
    elif [ "$rc" -eq 3 ]; then
      touch "$WORK/stop"; fail "transfer run $runs ended with exit code 3 but named no card it left"
    fi
    if [ "$rc" -eq 0 ] || [ "$rc" -eq 3 ]; then
      finished=$((finished + 1))
      [ "$rc" -eq 3 ] && partial=$((partial + 1)) && left="--left $err"
      # A card whose counter or journal lock stayed held keeps its old prices.
      grep -q '^Nelze zamknout' "$err" || done_today=1
      break
    fi
    [ "$rc" -eq 1 ] || { touch "$WORK/stop"; fail "transfer run $runs ended with exit code $rc"; }
    stopped=$((stopped + 1))
    echo "transfer run $runs stopped: $(grep '^Chyba' "$err" | head -1)"
    attempt=$((attempt + 1))
  done
  touch "$WORK/stop"
  for p in $pids; do wait "$p" || fail "a shop simulator failed (see $WORK/shop-*-day$day.err)"; done
  # Every day: sound index files, nothing of the shops lost. After a
  # transfer that finished while the shops worked (and got every counter and
  # journal lock it retried): nothing of it may have been overwritten by them
  # since, except on the cards it left.
  if [ "$done_today" = 1 ]; then
    # shellcheck disable=SC2086
    "$BIN/tamorix-shopsim" check "$CHAIN" --transfer-done $left $logs >"$WORK/check-day$day.out" ||
      fail "the checks after day $day found faults"
  else
    # shellcheck disable=SC2086
    "$BIN/tamorix-shopsim" check "$CHAIN" $logs >"$WORK/check-day$day.out" ||
      fail "the checks after day $day found faults"
  fi
  day=$((day + 1))
done

# The shops are closed: one more transfer finishes with everything.
"$BIN/tamorix-prenos" --ini "$INI" >"$WORK/prenos-final.out" 2>"$WORK/prenos-final.err"
rc=$?
[ "$rc" -eq 0 ] || { cat "$WORK/prenos-final.err" >&2; fail "the last transfer ended with exit code $rc"; }
if unclean "$WORK/prenos-final.err" >/dev/null; then unclean "$WORK/prenos-final.err" >&2; fail "the last transfer printed messages"; fi
s=1
while [ "$s" -le "$STORES" ]; do
  grep -q "^$(printf '%04d' "$s") .*: nové karty " "$WORK/prenos-final.out" || fail "the last transfer did not reach store $s"
  s=$((s + 1))
done

# shellcheck disable=SC2086
"$BIN/tamorix-shopsim" check "$CHAIN" --transfer-done $logs || fail "the checks found faults"
# shellcheck disable=SC2086
cat $logs | awk '/^H / {h++} /^J / {j++} /^R / {r++} /^X / {x++}
  END {printf "shop steps: journal rows %d, renames %d, records held %d, steps given up %d\n", j, r, h, x}'
echo "transfer runs beside the shops: $runs ($finished finished, $partial of them leaving cards for the next run;" \
  "$stopped ended by an index file locked too long)"
[ "$TEMPORARY" = 1 ] && rm -rf "$WORK"
exit 0
